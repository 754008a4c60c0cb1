#include "pipeline/ImportBudget.h"

#include <algorithm>

#include "Aspecta/Nodes.h"
#include "Renderer/FontFace.h"

namespace DwgImport {

ImportBudget::ImportBudget(std::uint64_t inputBytes, std::uint64_t objects) : m_inputBytes(inputBytes) {
  const std::uint64_t bySize = static_cast<std::uint64_t>(double(inputBytes) * kUnitsPerByte);
  const std::uint64_t byContent = SaturatingMultiply(objects, kUnitsPerObject);
  m_limit = SaturatingMultiply(SaturatingAdd(kFloorUnits, std::min(bySize, byContent)), 16);
}

ImportBudget ImportBudget::WithLimit(std::uint64_t limitUnits) {
  ImportBudget budget;
  budget.m_limit = SaturatingMultiply(limitUnits, 16);
  return budget;
}

std::uint64_t ImportBudget::Cost(Work kind, std::uint64_t count) {
  return SaturatingMultiply(count, kSixteenthsPerPiece[static_cast<std::size_t>(kind)]);
}

bool ImportBudget::CanPay(Work kind, std::uint64_t count) const { return Cost(kind, count) <= m_limit - m_spent; }

bool ImportBudget::Pay(Work kind, std::uint64_t count) {
  if (!CanPay(kind, count)) return false;
  m_spent += Cost(kind, count);
  Count(kind, count);
  return true;
}

bool ImportBudget::Pay(std::initializer_list<std::pair<Work, std::uint64_t>> work) {
  std::uint64_t cost = 0;
  for (const auto& [kind, count] : work) cost = SaturatingAdd(cost, Cost(kind, count));
  if (cost > m_limit - m_spent) return false;
  m_spent += cost;
  for (const auto& [kind, count] : work) Count(kind, count);
  return true;
}

std::uint64_t ImportBudget::Affordable(Work kind) const {
  return (m_limit - m_spent) / kSixteenthsPerPiece[static_cast<std::size_t>(kind)];
}

bool ImportBudget::PayFor(const NodeWork& work) {
  const std::uint64_t cost = SaturatingAdd(Cost(Work::Segments, work.segments), Cost(Work::Glyphs, work.glyphs));
  if (cost > m_limit - m_spent) return false;
  m_spent += cost;
  Count(Work::Segments, work.segments);
  Count(Work::Glyphs, work.glyphs);
  return true;
}

bool ImportBudget::PayForPicture(std::uint64_t pixels, std::uint64_t fileBytes) {
  const std::uint64_t cost = Cost(Work::Pixels, pixels);
  const std::uint64_t share = SaturatingMultiply(SaturatingMultiply(fileBytes, kPictureUnitsPerByte), 16);
  const std::uint64_t rest = cost > share ? cost - share : 0;
  if (rest > m_limit - m_spent) return false;
  m_spent += rest;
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
  std::string text = "The drawing asks for more work than a file of its size may (" + std::to_string(m_inputBytes) +
                     " bytes, a budget of " + std::to_string(LimitUnits()) + " units): ";
  if (!parts[0].empty()) text += "left out " + parts[0];
  if (!parts[0].empty() && !parts[1].empty()) text += "; ";
  if (!parts[1].empty()) text += "simplified " + parts[1];
  return text;
}

namespace {

void AddWork(const Node& node, ImportBudget::NodeWork& work) {
  if (const auto* curves = dynamic_cast<const PolyCurveNode*>(&node)) {
    if (const auto& polyCurve = curves->GetPolyCurve())
      work.segments = SaturatingAdd(work.segments, ImportBudget::Segments(*polyCurve));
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
