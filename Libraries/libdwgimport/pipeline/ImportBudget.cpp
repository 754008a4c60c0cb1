#include "pipeline/ImportBudget.h"

#include <algorithm>
#include <cstdio>

#include "Aspecta/Nodes.h"
#include "Renderer/FontFace.h"

namespace DwgImport {

ImportBudget::ImportBudget(std::uint64_t inputBytes, std::uint64_t objects, std::uint64_t parts)
    : m_inputBytes(inputBytes), m_objects(objects) {
  const double bytes = double(inputBytes);
  const double rule = double(kRuleNanoseconds) + bytes * kRuleNanosecondsPerByte;
  const double reading = bytes * double(kWeights.readByte.nanoseconds) +
                         double(objects) * double(kWeights.readObject.nanoseconds) + double(kWeights.sheet.nanoseconds);
  // Beyond 2^63 nanoseconds (three centuries) every figure saturates.
  const auto clamp = [](double v) { return v >= 9.2e18 ? std::uint64_t(1) << 63 : static_cast<std::uint64_t>(v); };
  m_reading = clamp(reading);
  m_limit = clamp(std::max((rule - reading) / kMargin, rule * kLeastShare));
  const std::uint64_t memory = SaturatingAdd(kMemoryFloorBytes, SaturatingMultiply(inputBytes, kMemoryBytesPerByte));
  // Points and characters are read as objects are but kept in far fewer bytes.
  parts = std::min(parts, objects);
  const std::uint64_t reader = SaturatingAdd(SaturatingMultiply(objects - parts, kWeights.readObject.bytes),
                                             SaturatingMultiply(parts, kWeights.readPart.bytes));
  // A reader that kept more than the rule allows has stopped with its own note; the nodes still get a little.
  m_memoryLimit = std::max(memory > reader ? memory - reader : 0, kMemoryFloorBytes / 4);
}

ImportBudget ImportBudget::WithLimit(std::uint64_t limitNanoseconds, std::uint64_t memoryBytes) {
  ImportBudget budget;
  budget.m_limit = limitNanoseconds;
  budget.m_memoryLimit = memoryBytes;
  return budget;
}

ImportBudget ImportBudget::Unlimited(std::uint64_t inputBytes, std::uint64_t objects) {
  ImportBudget budget(inputBytes, objects);
  budget.m_limit = ~std::uint64_t(0);
  budget.m_unlimited = true;
  return budget;
}

void ImportBudget::StartSheet() {
  m_mostSpent = std::max(m_mostSpent, m_spent);
  m_spent = 0;
}

std::uint64_t ImportBudget::Cost(Work kind, std::uint64_t count) {
  return SaturatingMultiply(count, WeightOf(kind).nanoseconds);
}

std::uint64_t ImportBudget::Bytes(Work kind, std::uint64_t count) {
  return SaturatingMultiply(count, WeightOf(kind).bytes);
}

bool ImportBudget::Covers(std::uint64_t nanoseconds, std::uint64_t bytes) const {
  if (m_unlimited) return true;
  return nanoseconds <= m_limit - m_spent && bytes <= m_memoryLimit - m_memorySpent;
}

void ImportBudget::Charge(std::uint64_t nanoseconds, std::uint64_t bytes) {
  m_spent = SaturatingAdd(m_spent, nanoseconds);
  m_memorySpent = SaturatingAdd(m_memorySpent, bytes);
}

bool ImportBudget::CanPay(Work kind, std::uint64_t count) const {
  return Covers(Cost(kind, count), Bytes(kind, count));
}

bool ImportBudget::Pay(Work kind, std::uint64_t count) {
  if (!CanPay(kind, count)) return false;
  Charge(Cost(kind, count), Bytes(kind, count));
  Count(kind, count);
  return true;
}

bool ImportBudget::Pay(std::initializer_list<std::pair<Work, std::uint64_t>> work) {
  std::uint64_t cost = 0, bytes = 0;
  for (const auto& [kind, count] : work) {
    cost = SaturatingAdd(cost, Cost(kind, count));
    bytes = SaturatingAdd(bytes, Bytes(kind, count));
  }
  if (!Covers(cost, bytes)) return false;
  Charge(cost, bytes);
  for (const auto& [kind, count] : work) Count(kind, count);
  return true;
}

std::uint64_t ImportBudget::Affordable(Work kind) const {
  if (m_unlimited) return ~std::uint64_t(0);
  const Weight& weight = WeightOf(kind);
  std::uint64_t pieces = (m_limit - m_spent) / weight.nanoseconds;
  if (weight.bytes != 0) pieces = std::min(pieces, (m_memoryLimit - m_memorySpent) / weight.bytes);
  return pieces;
}

bool ImportBudget::PayFor(const NodeWork& work) {
  return Pay({{Work::Segments, work.segments}, {Work::Pieces, work.pieces}, {Work::Glyphs, work.glyphs}});
}

bool ImportBudget::PayForPicture(std::uint64_t pixels, std::uint64_t fileBytes) {
  // The picture's file pays for the time of decoding it; the pixels it leaves held are the import's memory.
  const std::uint64_t cost = Cost(Work::Pixels, pixels);
  const std::uint64_t share = Cost(Work::Pixels, SaturatingMultiply(fileBytes, kPicturePixelsPerByte));
  const std::uint64_t rest = cost > share ? cost - share : 0;
  if (!Covers(rest, Bytes(Work::Pixels, pixels))) return false;
  Charge(rest, Bytes(Work::Pixels, pixels));
  Count(Work::Pixels, pixels);
  return true;
}

void ImportBudget::Count(Work kind, std::uint64_t count) {
  auto& pieces = m_pieces[static_cast<std::size_t>(kind)];
  pieces = SaturatingAdd(pieces, count);
}

void ImportBudget::LeaveOut(Cut kind, std::uint64_t count) {
  auto& tally = m_leftOut[static_cast<std::size_t>(kind)];
  tally = SaturatingAdd(tally, count);
}

bool ImportBudget::WasExceeded() const {
  for (std::uint64_t count : m_leftOut)
    if (count != 0) return true;
  return false;
}

std::string ImportBudget::Describe() const {
  if (!WasExceeded()) return {};
  struct Name {
    const char* one;
    const char* many;
    bool simplified;
  };
  static constexpr Name kNames[kCutKinds] = {
      {"entity (with what it holds)", "entities (with what they hold)", false},
      {"hatch pattern", "hatch patterns", false},
      {"text", "texts", false},
      {"picture", "pictures", false},
      {"hatch fill (its boundaries' crossings)", "hatch fills (their boundaries' crossings)", false},
      {"entity not drawn (the pixels or dashes it would draw)",
       "entities not drawn (the pixels or dashes they would draw)", false},
      {"dashed line drawn solid", "dashed lines drawn solid", true},
      {"wide polyline's overlapping pieces not merged", "wide polylines' overlapping pieces not merged", true}};
  std::string parts[2];
  for (std::size_t kind = 0; kind < kCutKinds; ++kind) {
    const std::uint64_t count = m_leftOut[kind];
    if (count == 0) continue;
    std::string& list = parts[kNames[kind].simplified ? 1 : 0];
    if (!list.empty()) list += ", ";
    list += std::to_string(count) + " " + (count == 1 ? kNames[kind].one : kNames[kind].many);
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", double(m_limit) / 1e9);
  std::string text = "The drawing asks for more work than a file of its size may (" + std::to_string(m_inputBytes) +
                     " bytes, a budget of " + seconds + " s of processor time a sheet";
  if (m_memoryLimit != ~std::uint64_t(0)) text += " and " + std::to_string(m_memoryLimit >> 20) + " MB for all";
  text += "): ";
  if (!parts[0].empty()) text += "left out " + parts[0];
  if (!parts[0].empty() && !parts[1].empty()) text += "; ";
  if (!parts[1].empty()) text += "simplified " + parts[1];
  text +=
      ". A drawing you trust imports whole with the limits lifted: cadopen --unlimited, or in Folian the "
      "preference com.corvanehq.Preferences.UnlimitedImport";
  return text;
}

namespace {

void AddWork(const Node& node, ImportBudget::NodeWork& work) {
  if (const auto* curves = dynamic_cast<const PolyCurveNode*>(&node)) {
    if (const auto& polyCurve = curves->GetPolyCurve()) {
      work.segments = SaturatingAdd(work.segments, ImportBudget::Segments(*polyCurve));
      if (polyCurve->Curves().size() > 1) work.pieces = SaturatingAdd(work.pieces, polyCurve->Curves().size() - 1);
    }
  } else if (const auto* text = dynamic_cast<const ArtTextNode*>(&node)) {
    if (const auto& story = text->GetStory())
      for (const auto& run : story->GetRuns()) {
        work.glyphs = SaturatingAdd(work.glyphs, run.chars.size());
        // A single-stroke glyph drawn from a font file may hold thousands of points: those past what a real
        // font's glyphs hold are paid as drawn segments.
        const auto face = run.atts ? Renderer::FontFace::ForFont(run.atts->GetDesiredFont()) : nullptr;
        if (!face || !face->IsSingleStroke()) continue;
        for (const char32_t ch : run.chars)
          if (const Renderer::Glyph* glyph = face->FindGlyph(ch); glyph && glyph->face == face.Get()) {
            const std::uint64_t segments = ImportBudget::Segments(*glyph->outline);
            if (segments > ImportBudget::kSegmentsInAGlyph)
              work.segments = SaturatingAdd(work.segments, segments - ImportBudget::kSegmentsInAGlyph);
          }
      }
  }
  // Nodes nest as deep as the blocks and explosions that made them, both bounded.
  for (int list = 0; list < StructureInterface::kChildListCount; ++list)
    for (const auto& child : node.GetChildren(list)) AddWork(*child, work);
}

} // namespace

std::uint64_t ImportBudget::Segments(const Geometry::PolyCurveDbl& curves) {
  std::uint64_t segments = 0;
  for (const auto& curve : curves.Curves()) {
    const std::size_t points = curve->GetNodeCount();
    segments = SaturatingAdd(segments, points > 1 ? points - 1 : 1);
  }
  return segments;
}

ImportBudget::NodeWork ImportBudget::Measure(const Node& root) {
  NodeWork work;
  AddWork(root, work);
  return work;
}

} // namespace DwgImport
