#include "Story/Story.h"

#include <cmath>

#include "Kernel/Bounds.h"
#include "Renderer/FontFace.h"

namespace Story {
namespace {

constexpr double kLineSpacing = 1.2;
constexpr double kUnderlineOffset = 0.12; // below the baseline, in font sizes
constexpr double kBarThickness = 0.05;    // of underline and strike-through, in font sizes
// Sizes and scales beyond this are treated as broken input: the run is not drawn.
constexpr double kMaxMagnitude = 1e9;

bool Usable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxMagnitude; }

bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\u2029'; }

} // namespace

GlyphString::GlyphString(const char* utf8, long length) {
  if (!utf8) return;
  const std::string bytes = length < 0 ? std::string(utf8) : std::string(utf8, static_cast<std::size_t>(length));
  m_chars = Kernel::StringUtf8(bytes).ToUtf32();
}

void Story::AppendText(const GlyphString& text, Kernel::Counted<const GlyphAtts> atts,
                       Kernel::Counted<const ParagraphAtts> paragraph) {
  if (text.GetChars().empty()) return;
  if (!atts) atts = Kernel::Counted<const GlyphAtts>(new GlyphAtts(Default));
  m_runs.push_back({text.GetChars(), std::move(atts), std::move(paragraph)});
}

Kernel::StringUtf8 Story::GetText() const {
  std::u32string all;
  for (const Run& r : m_runs) all += r.chars;
  return Kernel::StringUtf8::FromUtf32(all);
}

bool Story::IsEmpty() const { return m_runs.empty(); }

std::vector<StoryShape> Story::Layout() const {
  std::vector<StoryShape> shapes;
  double penX = 0.0, penY = 0.0;
  char32_t previous = 0;
  for (const Run& run : m_runs) {
    const GlyphAtts& atts = *run.atts;
    const double size = atts.Get(GlyphAtt::Size);
    const double hs = atts.Get(GlyphAtt::HorizontalScale);
    const double vs = atts.Get(GlyphAtt::VerticalScale);
    const double skew = atts.Get(GlyphAtt::Skew);
    const double tracking = atts.Get(GlyphAtt::Tracking);
    auto face = Renderer::FontFace::ForFont(atts.GetDesiredFont());
    if (!face || !Usable(size) || !Usable(hs) || !Usable(vs) || !Usable(skew) || !Usable(tracking)) continue;
    const double shear = std::tan(skew);

    StoryShape shape;
    shape.curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
    shape.glyphs.matrix = Raster::AffineTransform::Params(size * hs, shear * size * vs, 0, 0, size * vs, 0);
    shape.strokes.matrix = shape.glyphs.matrix;
    if (const auto* f = atts.GetObject<Renderer::FillDescriptor>(GlyphAtt::GlyphFill))
      shape.fill = Kernel::Counted<const Renderer::FillDescriptor>(f);
    if (const auto* f = atts.GetObject<Renderer::FillDescriptor>(GlyphAtt::OutlineFill))
      shape.outlineFill = Kernel::Counted<const Renderer::FillDescriptor>(f);
    if (const auto* l = atts.GetObject<Renderer::LineStyleDescriptor>(GlyphAtt::OutlineLineStyle))
      shape.outlineStyle = Kernel::Counted<const Renderer::LineStyleDescriptor>(l);

    double lineStart = penX;
    auto addBars = [&](double from, double to) {
      if (to <= from) return;
      const double t = kBarThickness * size * vs;
      if (atts.Get(GlyphAtt::Underline)) {
        const double y = penY + kUnderlineOffset * size * vs;
        shape.curves->AddRectangle(Kernel::RectT<double>(from, y, to, y + t));
      }
      if (atts.Get(GlyphAtt::Strikethrough)) {
        const double y = penY - face->GetCapHeight() * size * vs * 0.5;
        shape.curves->AddRectangle(Kernel::RectT<double>(from, y - t / 2, to, y + t / 2));
      }
    };
    // A text node keeps its layout as long as it lives, and a drawing has many: the glyphs are held in vectors
    // of their own size.
    (face->IsSingleStroke() ? shape.strokes : shape.glyphs).glyphs.reserve(run.chars.size());
    for (char32_t ch : run.chars) {
      if (IsLineBreak(ch)) {
        addBars(lineStart, penX);
        penX = lineStart = 0.0;
        penY += kLineSpacing * size * vs;
        previous = 0;
        continue;
      }
      if (previous && atts.Get(GlyphAtt::AutoKern)) penX += face->GetKerning(previous, ch) * size * hs;
      const Renderer::Glyph* glyph = face->FindGlyph(ch);
      if (glyph && !glyph->outline->IsEmpty()) {
        Renderer::GlyphRun& into = glyph->face && glyph->face->IsSingleStroke() ? shape.strokes : shape.glyphs;
        into.glyphs.push_back({glyph, ch, {penX, penY}});
      }
      // A character no face has advances by nothing, as GetGlyph tells for it.
      penX += ((glyph ? glyph->advance : 0.0) * hs + tracking) * size;
      previous = ch;
    }
    addBars(lineStart, penX);
    shape.glyphs.glyphs.shrink_to_fit();
    shape.strokes.glyphs.shrink_to_fit();
    if (!shape.curves->IsEmpty() || !shape.glyphs.glyphs.empty() || !shape.strokes.glyphs.empty())
      shapes.push_back(std::move(shape));
  }
  shapes.shrink_to_fit();
  return shapes;
}

double Story::GetAdvanceWidth() const {
  double penX = 0.0, widest = 0.0;
  char32_t previous = 0;
  for (const Run& run : m_runs) {
    const GlyphAtts& atts = *run.atts;
    const double size = atts.Get(GlyphAtt::Size), hs = atts.Get(GlyphAtt::HorizontalScale);
    const double tracking = atts.Get(GlyphAtt::Tracking);
    auto face = Renderer::FontFace::ForFont(atts.GetDesiredFont());
    if (!face || !Usable(size) || !Usable(hs) || !Usable(tracking)) continue;
    for (char32_t ch : run.chars) {
      if (IsLineBreak(ch)) {
        widest = std::fmax(widest, penX);
        penX = 0.0;
        previous = 0;
        continue;
      }
      if (previous && atts.Get(GlyphAtt::AutoKern)) penX += face->GetKerning(previous, ch) * size * hs;
      penX += (face->GetGlyph(ch).advance * hs + tracking) * size;
      previous = ch;
    }
  }
  return std::fmax(widest, penX);
}

Kernel::RectT<double> Story::GetInkBounds() const {
  Kernel::RectT<double> box = Kernel::EmptyRectDbl();
  for (const StoryShape& s : Layout()) Kernel::ExtendBounds(box, s.GetBounds());
  return box;
}

Kernel::Counted<Geometry::PolyCurveDbl> StoryShape::GetCurves() const {
  auto all = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  glyphs.AppendCurves(*all);
  strokes.AppendCurves(*all);
  if (curves)
    for (const auto& c : *curves) all->AddCurve(c->Clone());
  return all;
}

Kernel::RectT<double> StoryShape::GetBounds() const {
  Kernel::RectT<double> box = glyphs.GetBounds();
  Kernel::ExtendBounds(box, strokes.GetBounds());
  if (curves && !curves->IsEmpty()) Kernel::ExtendBounds(box, curves->GetExactBBox());
  return box;
}

Kernel::PointT<double> StoryShape::GetStrokeCapHeight() const {
  if (strokes.glyphs.empty() || !strokes.glyphs.front().glyph->face) return {};
  const double cap = strokes.glyphs.front().glyph->face->GetCapHeight();
  return {strokes.matrix.b * cap, strokes.matrix.d * cap};
}

double StoryShape::StrokeWidth(double penWidth, double capHeight) {
  const double widest = kMaxStrokePerCapHeight * std::fabs(capHeight);
  if (!(penWidth > 0.0)) penWidth = kDefaultStrokePerCapHeight * std::fabs(capHeight);
  return std::fmin(penWidth, widest);
}

} // namespace Story
