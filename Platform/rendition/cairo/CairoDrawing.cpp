#include "CairoDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <cairo.h>

#include "CairoPathSink.h"
#include "GlyphStamps.h"
#include "Renderer/DrawingRules.h"
#include "Renderer/ImageRenderTarget.h"
#include "Renderer/FontFace.h"

namespace Renderer {
namespace {

cairo_matrix_t ToCairo(const Raster::AffineTransform::Params& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.c, m.b, m.d, m.tx, m.ty);
  return c;
}

bool IsFiniteMatrix(const Raster::AffineTransform::Params& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) &&
         std::isfinite(m.ty);
}

double Channel(std::uint8_t v) { return v / 255.0; }

// A gradient as a cairo pattern in gradient space; stops whose midpoint bends the blend are sampled.
cairo_pattern_t* MakeGradientPattern(const FillGradient& fill) {
  cairo_pattern_t* pattern = fill.GetType() == FillGradient::Linear ? cairo_pattern_create_linear(-1, 0, 1, 0)
                                                                    : cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  const Gradient* gradient = fill.GetGradient().Get();
  if (!gradient || gradient->GetStops().empty()) return pattern;
  const auto& stops = gradient->GetStops();
  const bool bent = std::any_of(stops.begin(), stops.end(), [](const ColourPosition& s) { return s.midpoint != 0.5; });
  auto add = [pattern](double t, Pixel p) {
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp(t, 0.0, 1.0), Channel(PixelRed(p)), Channel(PixelGreen(p)),
                                      Channel(PixelBlue(p)), Channel(PixelAlpha(p)));
  };
  if (!bent) {
    for (const ColourPosition& s : stops) add(s.position, s.colour ? s.colour->GetRGBA8() : Pixel(0));
    return pattern;
  }
  constexpr int kSamples = 64;
  for (int i = 0; i <= kSamples; ++i) add(double(i) / kSamples, gradient->ColourAt(double(i) / kSamples));
  return pattern;
}

cairo_surface_t* MakeImageSurface(const ImagePixels& pixels) {
  const int w = pixels.GetWidth(), h = pixels.GetHeight();
  if (w <= 0 || h <= 0 || w > ImageRenderTarget::kMaxSide || h > ImageRenderTarget::kMaxSide) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    pixels.ReadRow(y, row.data());
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = row[4 * x + 3];
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      out[x] = (a << 24) | (pre(row[4 * x]) << 16) | (pre(row[4 * x + 1]) << 8) | pre(row[4 * x + 2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// One cairo font face per face read, opened by cairo from the same file, kept for the process.
cairo_font_face_t* CairoFace(const FontFace& face) {
  static std::mutex mutex;
  static auto* faces = new std::map<const FontFace*, cairo_font_face_t*>;
  std::lock_guard lock(mutex);
  auto it = faces->find(&face);
  if (it != faces->end()) return it->second;
  cairo_font_face_t* result = nullptr;
  // A single-stroke face has no font file to embed.
  if (face.IsSingleStroke()) return nullptr;
  if (FcPattern* pattern = FcPatternCreate()) {
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(face.GetFilePath().CStr()));
    FcPatternAddInteger(pattern, FC_INDEX, face.GetFaceIndex());
    FcPatternAddBool(pattern, FC_HINTING, FcFalse);
    result = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (result && cairo_font_face_status(result) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(result);
      result = nullptr;
    }
  }
  (*faces)[&face] = result;
  return result;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The stroke's width, caps, joins and dashes; pixelsPerUnit (the pixels one unit of the pen's space spans, 0 when
// unknown) decides whether the dashes show.
void ApplyStrokeStyle(cairo_t* cr, const LineStyle& style, double width, double pixelsPerUnit = 0.0) {
  cairo_set_line_width(cr, width);
  static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_SQUARE, CAIRO_LINE_CAP_ROUND};
  static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_BEVEL, CAIRO_LINE_JOIN_ROUND};
  const StrokeShape shape = DrawnStrokeShape(style);
  cairo_set_line_cap(cr, kCaps[shape.cap]);
  cairo_set_line_join(cr, kJoins[shape.join]);
  cairo_set_miter_limit(cr, shape.miterLimit);
  const std::vector<double> dashes = DrawnDashes(style, pixelsPerUnit);
  if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0.0);
}

} // namespace

// Stamps as cairo recordings, placed by a translation. Recordings start at (0, 0): the SVG surface clips a
// recording to the rectangle from there to its extents.
class CairoDrawing::Stamps : public StampWriter {
public:
  explicit Stamps(CairoDrawing& drawing) : m_drawing(drawing) {}
  ~Stamps() override {
    for (const Recording& r : m_recordings) cairo_surface_destroy(r.surface);
  }
  GlyphStamps glyphs{true};

  Made MakeStamp(const Geometry::PolyCurveDbl& outline, const Raster::AffineTransform::Params& map,
                 const Raster::AffineTransform::Params& pen, const LineStyle& style, Pixel colour,
                 const double (&ink)[4], double reach) override {
    const double* b = ink;
    const cairo_rectangle_t area =
        b[0] > b[2] ? cairo_rectangle_t{0, 0, 0, 0}
                    : cairo_rectangle_t{b[0] - reach, b[1] - reach, b[2] - b[0] + 2 * reach, b[3] - b[1] + 2 * reach};
    // (cairo keeps a recording of unknown extents alive once it has measured its ink for a PDF.)
    const cairo_rectangle_t extents{0, 0, area.width, area.height};
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(recording);
    cairo_matrix_t shifted = ToCairo(map);
    shifted.x0 = -area.x;
    shifted.y0 = -area.y;
    cairo_set_matrix(cr, &shifted);
    CairoPathSink sink(cr);
    outline.Walk(sink);
    ApplyStrokeStyle(cr, style, style.GetWidth(), m_drawing.PixelsPerPenUnit());
    const cairo_matrix_t penMatrix = ToCairo(pen);
    cairo_set_matrix(cr, &penMatrix);
    cairo_set_source_rgb(cr, Channel(PixelRed(colour)), Channel(PixelGreen(colour)), Channel(PixelBlue(colour)));
    cairo_stroke(cr);
    cairo_destroy(cr);
    m_recordings.push_back({recording, 0, 0});
    return {static_cast<int>(m_recordings.size()) - 1, {0, 0, area.width, area.height}, {area.x, area.y}};
  }
  void StartPlacing(Pixel) override {}
  void PlaceStamps(const std::vector<PlacedStamp>& placed) override {
    cairo_t* cr = m_drawing.m_cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    for (const PlacedStamp& p : placed) {
      cairo_set_source_surface(cr, m_recordings[p.stamp].surface, p.at.x, p.at.y);
      cairo_paint(cr);
    }
    cairo_restore(cr);
  }
  int MakeRun(const std::vector<PlacedStamp>& relative, const double (&box)[4]) override {
    const cairo_rectangle_t extents{0, 0, box[2] - box[0], box[3] - box[1]};
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* rc = cairo_create(recording);
    for (const PlacedStamp& p : relative) {
      cairo_set_source_surface(rc, m_recordings[p.stamp].surface, p.at.x - box[0], p.at.y - box[1]);
      cairo_paint(rc);
    }
    cairo_destroy(rc);
    m_recordings.push_back({recording, box[0], box[1]});
    return static_cast<int>(m_recordings.size()) - 1;
  }
  void PlaceRun(int run, Kernel::PointT<double> at) override {
    const Recording& r = m_recordings[run];
    PlaceStamps({{run, {at.x + r.cornerX, at.y + r.cornerY}}});
  }

private:
  struct Recording {
    cairo_surface_t* surface = nullptr;
    double cornerX = 0, cornerY = 0; // where a run's (0, 0) lies from its first glyph
  };
  CairoDrawing& m_drawing;
  std::vector<Recording> m_recordings;
};

CairoDrawing::CairoDrawing(cairo_surface_t* surface) { Reset(surface); }

void CairoDrawing::Reset(cairo_surface_t* surface) {
  m_stamps.reset();
  if (m_cr) cairo_destroy(m_cr);
  // After the context, which may still refer to them; the document surface keeps what it needs of them.
  for (auto& [key, image] : m_images) cairo_surface_destroy(image.surface);
  m_images.clear();
  if (m_surface) cairo_surface_destroy(m_surface);
  m_surface = surface;
  m_cr = surface ? cairo_create(surface) : nullptr;
}

CairoDrawing::~CairoDrawing() { Reset(nullptr); }

bool CairoDrawing::IsValid() const {
  return m_cr && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS && cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

bool CairoDrawing::RanOutOfMemory() const {
  return (m_surface && cairo_surface_status(m_surface) == CAIRO_STATUS_NO_MEMORY) ||
         (m_cr && cairo_status(m_cr) == CAIRO_STATUS_NO_MEMORY);
}

void CairoDrawing::Save() {
  if (m_cr) cairo_save(m_cr);
}

void CairoDrawing::Restore() {
  if (m_cr) cairo_restore(m_cr);
}

namespace {

// A node's transform as cairo takes it. A singular or non-finite transform would put cairo into a permanent error
// state; such a node draws nothing visible anyway, so the transform collapses everything to a point instead.
cairo_matrix_t NodeMatrix(const Raster::AffineTransform::Params& m) {
  if (!IsFiniteMatrix(m) || m.Determinant() == 0.0)
    return ToCairo(Raster::AffineTransform::Params::Scale(1e-12, 1e-12));
  return ToCairo(m);
}

// The pen matrix (xx, yx, xy, yy, x0, y0) as cairo takes it.
cairo_matrix_t PenMatrix(const double (&m)[6]) { return cairo_matrix_t{m[0], m[1], m[2], m[3], m[4], m[5]}; }

} // namespace

void CairoDrawing::Transform(const Raster::AffineTransform::Params& m) {
  if (!m_cr) return;
  const cairo_matrix_t c = NodeMatrix(m);
  cairo_transform(m_cr, &c);
}

void CairoDrawing::SetTransform(const Raster::AffineTransform::Params& m) {
  if (!m_cr) return;
  cairo_identity_matrix(m_cr);
  Transform(m);
  cairo_matrix_t pen;
  cairo_get_matrix(m_cr, &pen);
  const double values[6] = {pen.xx, pen.yx, pen.xy, pen.yy, pen.x0, pen.y0};
  std::copy(values, values + 6, m_penMatrix);
  m_hasPenMatrix = true;
}

double CairoDrawing::GetPenLength(Kernel::PointT<double> v) const {
  if (!m_cr) return std::hypot(v.x, v.y);
  cairo_matrix_t ctm;
  cairo_get_matrix(m_cr, &ctm);
  double x = v.x, y = v.y;
  cairo_matrix_transform_distance(&ctm, &x, &y);
  if (m_hasPenMatrix) {
    cairo_matrix_t pen;
    cairo_matrix_init(&pen, m_penMatrix[0], m_penMatrix[1], m_penMatrix[2], m_penMatrix[3], 0, 0);
    if (cairo_matrix_invert(&pen) == CAIRO_STATUS_SUCCESS) cairo_matrix_transform_distance(&pen, &x, &y);
  }
  return std::hypot(x, y);
}

void CairoDrawing::AddPath(const Geometry::PolyCurveDbl& curves) {
  cairo_new_path(m_cr);
  CairoPathSink sink(m_cr, PixelsPerDeviceUnit());
  curves.Walk(sink);
}

void CairoDrawing::AddPath(const PathSource& source) {
  if (source.curves) {
    AddPath(*source.curves);
    return;
  }
  cairo_new_path(m_cr);
  if (!source.glyphs) return;
  // The path is kept in device space, so each glyph's outline is added under its own placement.
  cairo_matrix_t saved;
  cairo_get_matrix(m_cr, &saved);
  CairoPathSink sink(m_cr);
  for (const PlacedGlyph& g : source.glyphs->glyphs) {
    const Raster::AffineTransform::Params place = source.glyphs->Placement(g);
    if (g.glyph->outline->IsEmpty() || !IsFiniteMatrix(place) || place.Determinant() == 0.0) continue;
    cairo_matrix_t m = ToCairo(place);
    cairo_transform(m_cr, &m);
    g.glyph->outline->Walk(sink);
    cairo_set_matrix(m_cr, &saved);
  }
}

void CairoDrawing::ClipToCurves(const Geometry::PolyCurveDbl& curves, FillRule rule) {
  if (!m_cr) return;
  AddPath(curves);
  cairo_set_fill_rule(m_cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(m_cr);
}

void CairoDrawing::ClipToUnion(const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas) {
  if (!m_cr) return;
  cairo_new_path(m_cr);
  CairoPathSink sink(m_cr, PixelsPerDeviceUnit());
  PositivelyWound(areas).Walk(sink);
  sink.Flush();
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(m_cr);
}

bool CairoDrawing::SetSource(const FillDescriptor& fill, double opacity) {
  const Fill* f = fill.GetFill().Get();
  if (!f) return false;
  if (const auto* solid = dynamic_cast<const FillSolid*>(f)) {
    const Pixel p = solid->GetPixel();
    cairo_set_source_rgba(m_cr, Channel(PixelRed(p)), Channel(PixelGreen(p)), Channel(PixelBlue(p)),
                          Channel(PixelAlpha(p)) * opacity);
    return true;
  }
  const auto* gradient = dynamic_cast<const FillGradient*>(f);
  if (!gradient) return false;
  cairo_pattern_t* pattern = MakeGradientPattern(*gradient);
  cairo_matrix_t m = ToCairo(fill.GetTransform());
  // The pattern matrix maps user space to gradient space: the inverse of the placement. A placement that cannot
  // be inverted shows the gradient's first colour.
  if (!IsFiniteMatrix(fill.GetTransform()) || cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(pattern);
    const auto& stops = gradient->GetGradient() ? gradient->GetGradient()->GetStops() : std::vector<ColourPosition>{};
    const Pixel p = stops.empty() || !stops.front().colour ? Pixel(0) : stops.front().colour->GetRGBA8();
    cairo_set_source_rgba(m_cr, Channel(PixelRed(p)), Channel(PixelGreen(p)), Channel(PixelBlue(p)),
                          Channel(PixelAlpha(p)) * opacity);
    return true;
  }
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(m_cr, pattern);
  cairo_pattern_destroy(pattern);
  return true;
}

void CairoDrawing::FillCurves(const Geometry::PolyCurveDbl& curves, const FillDescriptor& fill, double opacity,
                              FillRule rule) {
  BeforeDrawing();
  FillPath({&curves, nullptr}, fill, opacity, rule);
}

void CairoDrawing::FillGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity) {
  BeforeDrawing();
  if (!m_cr || fill.IsNone() || opacity <= 0.0 || run.glyphs.empty()) return;
  if (KeepsText() && ShowGlyphs(run, fill, opacity)) return;
  FillPath({nullptr, &run}, fill, opacity, FillRule::NonZero);
}

void CairoDrawing::StrokeGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                                double opacity) {
  BeforeDrawing();
  if (run.glyphs.empty()) return;
  GlyphRun rest;
  if (!KeepsText() || !StampGlyphs(run, lineStyle, pen, opacity, rest)) {
    StrokePath({nullptr, &run}, lineStyle, pen, opacity);
  } else if (!rest.glyphs.empty()) {
    StrokePath({nullptr, &rest}, lineStyle, pen, opacity);
  }
}

bool CairoDrawing::StampGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                               double opacity, GlyphRun& rest) {
  if (!m_cr) return false;
  if (!m_stamps) m_stamps = std::make_unique<Stamps>(*this);
  cairo_matrix_t c;
  cairo_get_matrix(m_cr, &c);
  const Raster::AffineTransform::Params ctm(c.xx, c.xy, c.x0, c.yx, c.yy, c.y0);
  const Raster::AffineTransform::Params penMatrix =
      m_hasPenMatrix
          ? Raster::AffineTransform::Params(m_penMatrix[0], m_penMatrix[2], 0, m_penMatrix[1], m_penMatrix[3], 0)
          : ctm;
  return m_stamps->glyphs.Stroke(run, lineStyle, pen, opacity, ctm, penMatrix, *m_stamps, rest);
}

bool CairoDrawing::ShowGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity) {
  if (!dynamic_cast<const FillSolid*>(fill.GetFill().Get())) return false;
  return ShowText(run, &fill, opacity, CairoFace);
}

bool CairoDrawing::ShowText(const GlyphRun& run, const FillDescriptor* fill, double opacity,
                            cairo_font_face_t* (*faceOf)(const FontFace&)) {
  if (!m_cr || run.glyphs.empty()) return true;
  const Raster::AffineTransform::Params& m = run.matrix;
  if (!IsFiniteMatrix(m) || m.Determinant() == 0.0) return true; // collapsed: nothing to see
  for (const PlacedGlyph& g : run.glyphs)
    if (!g.glyph->face || !faceOf(*g.glyph->face)) return false;
  cairo_save(m_cr);
  // Text that shows nothing still needs a source that is not clear, or cairo leaves it out.
  if (fill)
    SetSource(*fill, opacity);
  else
    cairo_set_source_rgb(m_cr, 0, 0, 0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(m_cr, options);
  cairo_font_options_destroy(options);
  cairo_matrix_t fontMatrix;
  cairo_matrix_init(&fontMatrix, m.a, m.c, m.b, m.d, 0, 0);
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  // One call per face: each glyph one cluster of its character, so the text can be searched and copied.
  for (std::size_t i = 0; i < run.glyphs.size();) {
    const FontFace* face = run.glyphs[i].glyph->face;
    glyphs.clear();
    clusters.clear();
    utf8.clear();
    for (; i < run.glyphs.size() && run.glyphs[i].glyph->face == face; ++i) {
      const PlacedGlyph& g = run.glyphs[i];
      glyphs.push_back({g.glyph->index, g.origin.x, g.origin.y});
      const std::size_t before = utf8.size();
      AppendUtf8(utf8, g.character);
      clusters.push_back({static_cast<int>(utf8.size() - before), 1});
    }
    cairo_set_font_face(m_cr, faceOf(*face));
    cairo_set_font_matrix(m_cr, &fontMatrix);
    cairo_show_text_glyphs(m_cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
  }
  cairo_restore(m_cr);
  return true;
}

void CairoDrawing::FillPath(const PathSource& source, const FillDescriptor& fill, double opacity, FillRule rule) {
  if (!m_cr || fill.IsNone() || opacity <= 0.0) return;
  cairo_save(m_cr);
  AddPath(source);
  cairo_set_fill_rule(m_cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  const bool gradientWithOpacity = opacity < 1.0 && !dynamic_cast<const FillSolid*>(fill.GetFill().Get());
  if (gradientWithOpacity) {
    cairo_clip(m_cr);
    SetSource(fill, 1.0);
    cairo_paint_with_alpha(m_cr, opacity);
  } else if (SetSource(fill, opacity)) {
    cairo_fill(m_cr);
  }
  cairo_restore(m_cr);
}

void CairoDrawing::StrokeCurves(const Geometry::PolyCurveDbl& curves, const LineStyleDescriptor& lineStyle,
                                const FillDescriptor& pen, double opacity) {
  BeforeDrawing();
  StrokePath({&curves, nullptr}, lineStyle, pen, opacity);
}

void CairoDrawing::StrokePath(const PathSource& curves, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                              double opacity) {
  if (!m_cr || lineStyle.IsNone() || pen.IsNone() || opacity <= 0.0) return;
  const LineStyle& style = *lineStyle.GetLineStyle();
  double width = style.GetWidth();
  if (!std::isfinite(width) || width <= 0.0) return;
  const StrokePlacement placement = PlaceStroke(lineStyle.GetStrokeAlignment());
  width *= placement.widthFactor;
  cairo_save(m_cr);
  if (placement.clip != StrokePlacement::NoClip) {
    if (placement.clip == StrokePlacement::ClipInside) {
      AddPath(curves);
      cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
    } else {
      // All that is shown lies within the clip's extents.
      double x0, y0, x1, y1;
      cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
      AddPath(curves);
      cairo_rectangle(m_cr, x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2);
      cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    }
    cairo_clip(m_cr);
  }
  ApplyStrokeStyle(m_cr, style, width, PixelsPerPenUnit());
  AddPath(curves);
  // The path and the pen's source are fixed in the node's space; width and dashes are read in the matrix current
  // at the stroke.
  if (SetSource(pen, opacity)) {
    if (m_hasPenMatrix) {
      const cairo_matrix_t pen = PenMatrix(m_penMatrix);
      cairo_set_matrix(m_cr, &pen);
    }
    cairo_stroke(m_cr);
  }
  cairo_restore(m_cr);
}

void CairoDrawing::StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                                   const FillDescriptor& pen) {
  BeforeDrawing();
  if (!m_cr || parts.empty()) return;
  const LineStyle& style = *lineStyle.GetLineStyle();
  const double width = style.GetWidth();
  if (!std::isfinite(width) || width <= 0.0) return;
  cairo_save(m_cr);
  ApplyStrokeStyle(m_cr, style, width, PixelsPerPenUnit());
  cairo_matrix_t base;
  cairo_get_matrix(m_cr, &base);
  // The path is kept in device space: each part's curves are added under their own placement.
  cairo_new_path(m_cr);
  CairoPathSink sink(m_cr, PixelsPerDeviceUnit());
  for (const StrokePart& part : parts) {
    cairo_matrix_t placed;
    const cairo_matrix_t own = NodeMatrix(part.transform);
    cairo_matrix_multiply(&placed, &own, &base);
    cairo_set_matrix(m_cr, &placed);
    part.curves->Walk(sink);
    sink.Flush(); // in the part's own space
  }
  SetSource(pen, 1.0);
  const cairo_matrix_t penMatrix = PenMatrix(m_penMatrix);
  cairo_set_matrix(m_cr, &penMatrix);
  cairo_stroke(m_cr);
  cairo_restore(m_cr);
}

void CairoDrawing::DrawImage(const ImagePixels& pixels, double opacity) {
  BeforeDrawing();
  if (!m_cr || opacity <= 0.0) return;
  cairo_surface_t* image = MakeImageSurface(pixels);
  if (!image) return;
  PaintImage(image, pixels.GetWidth(), pixels.GetHeight(), opacity);
  cairo_surface_destroy(image);
}

void CairoDrawing::DrawImage(const Kernel::Counted<const ImagePixels>& pixels, double opacity) {
  BeforeDrawing();
  if (!pixels || !m_cr || opacity <= 0.0) return;
  auto found = m_images.find(pixels->Source());
  if (found == m_images.end()) {
    cairo_surface_t* surface = MakeImageSurface(*pixels);
    if (!surface) return;
    found = m_images.emplace(pixels->Source(), SharedImage{pixels, surface}).first;
  }
  PaintImage(found->second.surface, pixels->GetWidth(), pixels->GetHeight(), opacity);
}

// An image gains nothing: its strokes are drawn as they come, each only over its own small area, and one path across
// the whole picture costs the rasteriser more time and memory than the separate ones.
bool CairoDrawing::JoinsStrokeRuns() const { return m_cr && !DrawsPixels(); }

bool CairoDrawing::DrawsPixels() const { return cairo_surface_get_type(m_surface) == CAIRO_SURFACE_TYPE_IMAGE; }

double CairoDrawing::PixelsPerDeviceUnit() const {
  if (!m_cr) return 0.0;
  return DrawsPixels() ? 1.0 : FilePixelsPerUnit();
}

double CairoDrawing::PixelsPerPenUnit() const {
  const double pixelsPerDeviceUnit = PixelsPerDeviceUnit();
  if (!(pixelsPerDeviceUnit > 0.0)) return 0.0;
  cairo_matrix_t m;
  if (m_hasPenMatrix)
    m = PenMatrix(m_penMatrix);
  else
    cairo_get_matrix(m_cr, &m);
  // The longer axis: a pattern too fine in one direction may still show along the other.
  return pixelsPerDeviceUnit * std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
}

void CairoDrawing::PaintImage(cairo_surface_t* image, int width, int height, double opacity) {
  cairo_save(m_cr);
  cairo_set_source_surface(m_cr, image, 0, 0);
  // Padding keeps the edge pixels opaque when the picture is scaled; the clip below ends it at its border. A PDF
  // or SVG reader scales the picture itself, where cairo would write a padded copy of it for every placement.
  if (DrawsPixels()) cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(m_cr, 0, 0, width, height);
  cairo_clip(m_cr);
  cairo_paint_with_alpha(m_cr, std::min(opacity, 1.0));
  cairo_restore(m_cr);
}

void CairoDrawing::Clear(Pixel pixel) {
  BeforeDrawing();
  if (!m_cr) return;
  cairo_save(m_cr);
  cairo_identity_matrix(m_cr);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(m_cr, Channel(PixelRed(pixel)), Channel(PixelGreen(pixel)), Channel(PixelBlue(pixel)),
                        Channel(PixelAlpha(pixel)));
  cairo_paint(m_cr);
  cairo_restore(m_cr);
}

void CairoDrawing::FillBackground(const Kernel::RectT<double>& page, Pixel colour) {
  BeforeDrawing();
  if (!m_cr) return;
  auto plain = [&] {
    Geometry::PolyCurveDbl rect;
    rect.AddRectangle(page);
    FillCurves(rect, *FillDescriptor::CreateSolid(colour));
  };
  // Before a PDF or SVG surface writes a page, it replays the page to find what it can write as vector drawing,
  // keeping the union of the areas drawn as rectangles. A recording placed on the page has its area moved by
  // its placement a second time there, out to twice its distance from the surface's corner: every recording at a
  // new spot adds rectangles outside the page, and with them the time each further one takes (the square of the
  // number of labels and symbols on a page). A background that covers those areas keeps the union one
  // rectangle. It is recorded, a third of its size, and placed three times larger, over (x0 - w, y0 - h) to
  // (x0 + 2w, y0 + 2h) in that union: it shows as the page's fill.
  if (DrawsPixels() || PixelAlpha(colour) == 0) return plain();
  cairo_matrix_t ctm;
  cairo_get_matrix(m_cr, &ctm);
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (const auto& [px, py] :
       {std::pair{page.left, page.top}, {page.right, page.top}, {page.left, page.bottom}, {page.right, page.bottom}}) {
    double x = px, y = py;
    cairo_matrix_transform_point(&ctm, &x, &y);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  const double w = x1 - x0, h = y1 - y0;
  // A rotated page, or one far up or left of the surface's corner, is filled as it is.
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) || ctm.xy != 0 || ctm.yx != 0 || 2 * x0 + w < 0 ||
      2 * y0 + h < 0)
    return plain();
  // Pattern space to the surface: p -> 3p - (x0 + w, y0 + h); the page is (2 x0 + w, 2 y0 + h) / 3 in it.
  const cairo_rectangle_t extents{0, 0, (2 * x0 + 2 * w) / 3, (2 * y0 + 2 * h) / 3};
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  cairo_t* rc = cairo_create(recording);
  cairo_rectangle(rc, (2 * x0 + w) / 3, (2 * y0 + h) / 3, w / 3, h / 3);
  cairo_set_source_rgba(rc, Channel(PixelRed(colour)), Channel(PixelGreen(colour)), Channel(PixelBlue(colour)),
                        Channel(PixelAlpha(colour)));
  cairo_fill(rc);
  cairo_destroy(rc);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(recording);
  cairo_surface_destroy(recording);
  cairo_matrix_t toPattern;
  cairo_matrix_init(&toPattern, 1.0 / 3, 0, 0, 1.0 / 3, (x0 + w) / 3, (y0 + h) / 3);
  cairo_pattern_set_matrix(pattern, &toPattern);
  cairo_save(m_cr);
  cairo_identity_matrix(m_cr);
  cairo_set_source(m_cr, pattern);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
  cairo_pattern_destroy(pattern);
}

} // namespace Renderer
