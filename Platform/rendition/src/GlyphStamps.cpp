#include "GlyphStamps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "BoxSink.h"
#include "Renderer/DrawingRules.h"

namespace Renderer {
namespace {

using Params = Raster::AffineTransform::Params;

// A shared object costs about as much as a few hundred outline nodes written out, so a glyph is stamped once its
// earlier uses have written that much.
constexpr std::size_t kNodesWrittenBeforeSharing = 300;
// Each placed stamp is analysed and written on its own by the outputs (a cairo surface replays each, a PDF reader
// draws each). Past the first few thousand glyphs placed one by one, the stamps of a run are made again as one,
// placed relative to its first glyph; runs that recur, such as labels and dimension values, are then written once
// (the generated 10 MB drawing: a PDF of 2.5 MB instead of 4.1, a quarter less time). Keyed by each glyph's stamp
// and its offset in 1/4096 device units.
constexpr std::size_t kGlyphsPlacedAlone = 4000;
constexpr double kSteps = 4096;

bool Invertible(const Params& m) {
  const double det = m.Determinant();
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) &&
         std::isfinite(m.ty) && det != 0.0 && std::isfinite(1.0 / det);
}

} // namespace

bool GlyphStamps::Key::operator==(const Key& o) const {
  return outline == o.outline && std::memcmp(map, o.map, sizeof map) == 0 && std::memcmp(pen, o.pen, sizeof pen) == 0 &&
         width == o.width && cap == o.cap && join == o.join && miterLimit == o.miterLimit && dashes == o.dashes &&
         colour == o.colour;
}

std::size_t GlyphStamps::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.outline);
  auto mix = [&h](double v) { h = h * 1000003u ^ std::hash<double>()(v); };
  for (double v : k.map) mix(v);
  for (double v : k.pen) mix(v);
  mix(k.width);
  return h ^ k.colour;
}

bool GlyphStamps::Stroke(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                         double opacity, const Params& ctm, const Params& penMatrix, StampWriter& writer,
                         GlyphRun& rest) {
  // Overlapping glyphs of a translucent pen would show their overlaps darker than one stroke of the whole run.
  Pixel colour = 0;
  if (!pen.GetSolidPixel(colour) || PixelAlpha(colour) != 255 || opacity < 1.0 || lineStyle.IsNone() ||
      lineStyle.GetStrokeAlignment() != LineStyleDescriptor::StrokeCentre)
    return false;
  const LineStyle& style = *lineStyle.GetLineStyle();
  const double width = style.GetWidth();
  Params linearPen = penMatrix;
  linearPen.tx = linearPen.ty = 0;
  if (!std::isfinite(width) || width <= 0.0 || !Invertible(linearPen)) return false;
  Key key{nullptr,
          {},
          {linearPen.a, linearPen.b, linearPen.c, linearPen.d},
          width,
          style.GetCap(),
          style.GetJoin(),
          style.GetMiterLimit(),
          style.GetDashKind() == DashKindDashed ? style.GetDashes() : std::vector<double>{},
          m_keepColour ? colour : 0};
  // How far a stroke reaches beyond its outline on the device: a square cap or a miter, and a unit for the edge.
  const double miter = DrawnStrokeShape(style).miterLimit;
  const double reach = 0.5 * width *
                           std::max(std::hypot(linearPen.a, linearPen.c), std::hypot(linearPen.b, linearPen.d)) *
                           std::max(1.5, miter) +
                       1.0;
  rest.matrix = run.matrix;
  std::vector<PlacedStamp> placed;
  for (const PlacedGlyph& g : run.glyphs) {
    const Params place = run.Placement(g);
    Params m = place;
    m.AddMatrix(ctm); // glyph to device
    if (g.glyph->outline->IsEmpty() || !Invertible(place) || !Invertible(m)) continue;
    key.outline = g.glyph->outline.Get();
    const double map[4] = {m.a, m.b, m.c, m.d};
    std::copy(map, map + 4, key.map);
    Stamp& stamp = m_stamps[key];
    if (stamp.uses++ == 0) {
      stamp.outline = g.glyph->outline;
      for (const auto& curve : *g.glyph->outline) stamp.nodes += curve->Nodes().size();
    }
    if (!stamp.made && (stamp.uses - 1) * stamp.nodes < kNodesWrittenBeforeSharing) {
      rest.glyphs.push_back(g);
      continue;
    }
    if (!stamp.made) {
      Params linear = m;
      linear.tx = linear.ty = 0;
      BoxSink ink(linear);
      g.glyph->outline->Walk(ink);
      stamp.stamp = writer.MakeStamp(*g.glyph->outline, linear, linearPen, style, colour, ink.box, reach);
      stamp.made = true;
      m_byHandle[stamp.stamp.stamp] = &stamp;
    }
    placed.push_back({stamp.stamp.stamp, {m.tx + stamp.stamp.corner.x, m.ty + stamp.stamp.corner.y}});
  }
  if (!placed.empty()) {
    writer.StartPlacing(colour);
    Place(placed, writer);
  }
  return true;
}

void GlyphStamps::Place(const std::vector<PlacedStamp>& placed, StampWriter& writer) {
  const Kernel::PointT<double> origin = placed.front().at;
  std::vector<std::int64_t> key;
  bool nearby = true;
  for (const PlacedStamp& p : placed) {
    const double dx = (p.at.x - origin.x) * kSteps, dy = (p.at.y - origin.y) * kSteps;
    nearby = nearby && std::abs(dx) < 1e15 && std::abs(dy) < 1e15;
    key.insert(key.end(), {p.stamp, nearby ? std::llround(dx) : 0, nearby ? std::llround(dy) : 0});
  }
  if (placed.size() < 2 || !nearby || m_placedAlone + placed.size() <= kGlyphsPlacedAlone) {
    m_placedAlone += placed.size();
    writer.PlaceStamps(placed);
    return;
  }
  auto [run, added] = m_runs.emplace(key, 0);
  if (added) {
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    std::vector<PlacedStamp> relative;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const Kernel::PointT<double> at{key[3 * i + 1] / kSteps, key[3 * i + 2] / kSteps};
      relative.push_back({placed[i].stamp, at});
      const double* glyph = m_byHandle.at(placed[i].stamp)->stamp.box;
      box[0] = std::min(box[0], glyph[0] + at.x), box[1] = std::min(box[1], glyph[1] + at.y);
      box[2] = std::max(box[2], glyph[2] + at.x), box[3] = std::max(box[3], glyph[3] + at.y);
    }
    run->second = writer.MakeRun(relative, box);
  }
  writer.PlaceRun(run->second, origin);
}

} // namespace Renderer
