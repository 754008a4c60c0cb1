#include "Aspecta/DocumentRenderer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "Kernel/Bounds.h"
#include "Kernel/Log.h"
#include "Renderer/DrawingRules.h"
#include "Renderer/PdfRenderTarget.h"
#include "Renderer/SvgRenderTarget.h"

namespace {

using Kernel::RectT;
using Params = Raster::AffineTransform::Params;

// Deeper trees are not drawn further: a malformed tree cannot exhaust the stack.
constexpr int kMaxDepth = 256;
// The largest image drawn in memory (64 megapixels, 256 MiB).
constexpr double kMaxImagePixels = double(1 << 26);
// cairo's own limit for the side of an image surface.
constexpr int kMaxImageSide = 32767;

std::vector<const SpreadNode*> SpreadsOf(const Node& node) {
  if (const auto* spread = dynamic_cast<const SpreadNode*>(&node)) return {spread};
  std::vector<const SpreadNode*> spreads;
  for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren))
    if (const auto* spread = dynamic_cast<const SpreadNode*>(child.Get())) spreads.push_back(spread);
  return spreads;
}

// The page of a spread: its rectangle, or the box of its content when the rectangle is empty.
RectT<double> PageRect(const SpreadNode& spread) {
  RectT<double> r = spread.GetSpreadRect();
  r = RectT<double>(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                    std::max(r.top, r.bottom));
  if (r.Width() > 0 && r.Height() > 0) return r;
  const RectT<double> content = spread.GetBoundingBox(false);
  if (Kernel::IsEmptyRectValue(content)) return RectT<double>();
  return content;
}

Kernel::Counted<Geometry::PolyCurveDbl> OwnCurves(const Node& node) {
  if (const auto* poly = dynamic_cast<const PolyCurveNode*>(&node))
    return poly->GetPolyCurve() ? poly->GetPolyCurve()->Clone() : Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  if (const auto* shape = dynamic_cast<const ShapeNode*>(&node)) return shape->GetShapeCurves();
  auto curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  if (const auto* text = dynamic_cast<const ArtTextNode*>(&node)) {
    for (const auto& shape : text->GetShapes())
      for (const auto& c : *shape.GetCurves()) curves->AddCurve(c);
    return curves;
  }
  const RectT<double> box = node.GetBoundingBox(false);
  if (!Kernel::IsEmptyRectValue(box)) curves->AddRectangle(box);
  return curves;
}

// A clip mask's area in the space of the node it clips (the mask's own transform applied).
Kernel::Counted<const Geometry::PolyCurveDbl> MaskArea(const Node& mask) {
  auto curves = OwnCurves(mask);
  curves->Transform(mask.GetTransform());
  return curves;
}

void DrawStroke(Renderer::RenderTarget& target, const Geometry::PolyCurveDbl& curves, const LineStyleInterface& style) {
  if (style.GetLineStyleDescriptor() && style.GetPenFillDescriptor())
    target.StrokeCurves(curves, *style.GetLineStyleDescriptor(), *style.GetPenFillDescriptor());
}

void DrawFill(Renderer::RenderTarget& target, const Geometry::PolyCurveDbl& curves, const BrushFillInterface& brush) {
  if (brush.GetBrushFillDescriptor()) target.FillCurves(curves, *brush.GetBrushFillDescriptor());
}

void DrawTextShape(Renderer::RenderTarget& target, const Story::StoryShape& shape) {
  const bool filled = shape.fill && !shape.fill->IsNone();
  const bool pen =
      shape.outlineFill && !shape.outlineFill->IsNone() && shape.outlineStyle && !shape.outlineStyle->IsNone();
  if (filled) {
    target.FillGlyphs(shape.glyphs, *shape.fill);
    target.FillCurves(*shape.curves, *shape.fill);
  } else if (pen) {
    target.StrokeGlyphs(shape.glyphs, *shape.outlineStyle, *shape.outlineFill);
    target.StrokeCurves(*shape.curves, *shape.outlineStyle, *shape.outlineFill);
  }
  if (shape.strokes.glyphs.empty() || (!pen && !filled)) return;
  // The pen, narrowed to the glyphs' capital height as it lands on the page.
  const double capHeight = target.GetPenLength(shape.GetStrokeCapHeight());
  Kernel::Counted<Renderer::LineStyle> style;
  if (pen) {
    style = shape.outlineStyle->GetLineStyle()->CloneMutable();
  } else {
    style = Kernel::MakeCounted<Renderer::LineStyle>(0.0);
    style->SetCap(Renderer::LineCapRound);
    style->SetJoin(Renderer::LineJoinRound);
  }
  const double width = Story::StoryShape::StrokeWidth(pen ? style->GetWidth() : 0.0, capHeight);
  if (!(width > 0.0)) return;
  style->SetWidth(width);
  Renderer::LineStyleDescriptor narrowed(Kernel::ConsolidateObjectSacrifice(std::move(style)));
  if (pen) narrowed.SetStrokeAlignment(shape.outlineStyle->GetStrokeAlignment());
  target.StrokeGlyphs(shape.strokes, narrowed, pen ? *shape.outlineFill : *shape.fill);
}

// What a part drawn by a spread painter leaves out: the nodes that do not reach into the target's area. It also
// asks, now and then, whether to stop.
class Culling {
public:
  using Reaches = std::unordered_map<const Node*, std::vector<SpreadPainter::Reach>>;
  Culling(const Reaches& reaches, double width, double height, double scale, const std::function<bool()>& stop,
          double thinBelow = 0)
      : m_reaches(reaches), m_width(width), m_height(height), m_scale(scale), m_thinBelow(thinBelow), m_stop(stop) {}

  // The reach of each of the node's children; null when it has none.
  const std::vector<SpreadPainter::Reach>* ChildrenOf(const Node& node, std::size_t count) const {
    auto it = m_reaches.find(&node);
    return it == m_reaches.end() || it->second.size() != count ? nullptr : &it->second;
  }

  // Whether a node reaching so far in the space that `device` maps onto the target stays off it.
  bool Misses(const SpreadPainter::Reach& reach, const Params& device) const {
    if (reach.everywhere) return false;
    if (Kernel::IsEmptyRectValue(reach.box)) return true;
    const RectT<double> box = TransformRect(reach.box, device);
    // Anti-aliasing touches the pixel beside an edge.
    const double pad = reach.stroke * m_scale + 2.0;
    if (box.right + pad < 0.0 || box.bottom + pad < 0.0 || box.left - pad > m_width || box.top - pad > m_height)
      return true;
    // A sketch draws one in so many of the small nodes: the picture's shape and tone at a fraction of the work.
    const double ink = 2 * reach.stroke * m_scale;
    const bool small =
        m_thinBelow > 0 && box.right - box.left + ink < m_thinBelow && box.bottom - box.top + ink < m_thinBelow;
    return small && m_small++ % SpreadPainter::kSketchThinning != 0;
  }

  bool Stopped() const {
    if (!m_stopped && m_stop && ++m_sinceAsked % 256 == 0) m_stopped = m_stop();
    return m_stopped;
  }
  bool WasStopped() const noexcept { return m_stopped; }

private:
  const Reaches& m_reaches;
  double m_width, m_height, m_scale, m_thinBelow;
  const std::function<bool()>& m_stop;
  mutable std::uint64_t m_small = 0;
  mutable unsigned m_sinceAsked = 0;
  mutable bool m_stopped = false;
};

void Draw(Renderer::RenderTarget& target, const Node& node, int depth, const Culling* culling = nullptr,
          const Params& parent = {});

// A node that draws nothing but a stroke of its curves, which consecutive nodes of the same stroke can share:
// a plain PolyCurveNode without fill, children or clip, with a centred stroke and an opaque solid pen.
const PolyCurveNode* PlainStroke(const Node& node) {
  if (typeid(node) != typeid(PolyCurveNode) || !node.IsVisible()) return nullptr;
  const auto& poly = static_cast<const PolyCurveNode&>(node);
  if (!poly.GetPolyCurve() || !node.GetChildren(StructureInterface::ChildListChildren).empty() ||
      !node.GetChildren(StructureInterface::ChildListClipMasks).empty())
    return nullptr;
  if (poly.GetBrushFillDescriptor() && !poly.GetBrushFillDescriptor()->IsNone()) return nullptr;
  const auto& style = poly.GetLineStyleDescriptor();
  const auto& pen = poly.GetPenFillDescriptor();
  return style && pen && Renderer::RenderTarget::CanRunStrokes(*style, *pen) ? &poly : nullptr;
}

bool SameStroke(const PolyCurveNode& a, const PolyCurveNode& b) {
  Renderer::Pixel pa = 0, pb = 0;
  return a.GetLineStyleDescriptor()->GetLineStyle() == b.GetLineStyleDescriptor()->GetLineStyle() &&
         a.GetPenFillDescriptor()->GetSolidPixel(pa) && b.GetPenFillDescriptor()->GetSolidPixel(pb) && pa == pb;
}

// The children of a node (or a page) at `depth`, in order. Consecutive plain strokes of one style go to the
// target as one run, so that a surface records and draws one path for them rather than one for each.
void DrawChildren(Renderer::RenderTarget& target, const std::vector<Kernel::Counted<Node>>& children, int depth,
                  const Culling* culling, const Params& device, const std::vector<SpreadPainter::Reach>* reaches) {
  // A run's path is held whole by the surface: runs are kept to a bounded length.
  constexpr std::size_t kLongestRun = 4096;
  std::vector<Renderer::RenderTarget::StrokePart> run;
  const PolyCurveNode* first = nullptr;
  auto flush = [&] {
    if (run.size() == 1)
      Draw(target, *first, depth, culling, device);
    else if (!run.empty())
      target.StrokeCurvesRun(run, *first->GetLineStyleDescriptor(), *first->GetPenFillDescriptor());
    run.clear();
    first = nullptr;
  };
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (reaches && culling->Misses((*reaches)[i], device)) continue;
    const Node& child = *children[i];
    const PolyCurveNode* stroke = depth <= kMaxDepth ? PlainStroke(child) : nullptr;
    if (!(stroke && first && SameStroke(*first, *stroke) && run.size() < kLongestRun)) flush();
    if (!stroke) {
      Draw(target, child, depth, culling, device);
      continue;
    }
    if (culling && culling->Stopped()) return;
    if (!first) first = stroke;
    run.push_back({stroke->GetPolyCurve().Get(), child.GetTransform()});
  }
  flush();
}

void Draw(Renderer::RenderTarget& target, const Node& node, int depth, const Culling* culling, const Params& parent) {
  if (depth > kMaxDepth || !node.IsVisible()) return;
  if (culling && culling->Stopped()) return;
  target.Save();
  const auto& masks = node.GetChildren(StructureInterface::ChildListClipMasks);
  if (!masks.empty()) {
    std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> areas;
    for (const auto& mask : masks) areas.push_back(MaskArea(*mask));
    target.ClipToUnion(areas);
  }
  target.Transform(node.GetTransform());

  if (const auto* shape = dynamic_cast<const ShapeNode*>(&node)) {
    auto curves = shape->GetShapeCurves();
    DrawFill(target, *curves, *shape);
    DrawStroke(target, *curves, *shape);
    if (shape->IsArtboardEnabled() || shape->GetShapeType() == Geometry::ShapeTypeArtboard)
      target.ClipToCurves(*curves);
  } else if (const auto* poly = dynamic_cast<const PolyCurveNode*>(&node)) {
    if (poly->GetPolyCurve()) {
      DrawFill(target, *poly->GetPolyCurve(), *poly);
      DrawStroke(target, *poly->GetPolyCurve(), *poly);
    }
  } else if (const auto* image = dynamic_cast<const ImageNode*>(&node)) {
    if (image->GetImagePixels()) target.DrawImage(image->GetImagePixels());
  } else if (const auto* text = dynamic_cast<const ArtTextNode*>(&node)) {
    for (const auto& shape : text->GetShapes()) DrawTextShape(target, shape);
  }

  // A drawing's layer stays a group of its own where the target keeps groups.
  const bool group = dynamic_cast<const SelectionGroupNode*>(&node) != nullptr;
  if (group) target.BeginGroup(node.GetUserDescription().Bytes());
  const auto& children = node.GetChildren(StructureInterface::ChildListChildren);
  if (!culling) {
    DrawChildren(target, children, depth + 1, nullptr, {}, nullptr);
  } else {
    Params device = node.GetTransform();
    device.AddMatrix(parent);
    DrawChildren(target, children, depth + 1, culling, device, culling->ChildrenOf(node, children.size()));
  }
  if (group) target.EndGroup();
  target.Restore();
}

// Draws a spread's page scaled, its top-left corner at (offsetX, offsetY) of the target.
void DrawPage(Renderer::RenderTarget& target, const SpreadNode& spread, const RectT<double>& page, double scale,
              double offsetX, double offsetY, Renderer::Pixel background, const Culling* culling = nullptr) {
  target.Save();
  const Params device(scale, 0, offsetX - page.left * scale, 0, scale, offsetY - page.top * scale);
  target.SetTransform(device);
  if (background) target.FillBackground(page, background);
  // The spread's own transform does not move its page; its content is drawn in the page's space, limited by
  // the spread's clip masks.
  const auto& masks = spread.GetChildren(StructureInterface::ChildListClipMasks);
  if (!masks.empty()) {
    std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> areas;
    for (const auto& mask : masks) areas.push_back(MaskArea(*mask));
    target.ClipToUnion(areas);
  }
  const auto& children = spread.GetChildren(StructureInterface::ChildListChildren);
  const std::vector<SpreadPainter::Reach>* reaches = culling ? culling->ChildrenOf(spread, children.size()) : nullptr;
  DrawChildren(target, children, 1, culling, device, reaches);
  target.Restore();
}

struct PageLayout {
  std::vector<std::pair<const SpreadNode*, RectT<double>>> pages;
  double width = 0; // document units
  double height = 0;
};

PageLayout LayOutPages(const Node& node) {
  PageLayout layout;
  for (const SpreadNode* spread : SpreadsOf(node)) {
    const RectT<double> page = PageRect(*spread);
    if (!(page.Width() > 0 && page.Height() > 0)) continue;
    layout.pages.emplace_back(spread, page);
    layout.width = std::max(layout.width, page.Width());
    layout.height += page.Height();
  }
  return layout;
}

// Why the pages cannot be drawn in one image at the output resolution; empty when they can.
std::string WhyNoImage(const PageLayout& layout, const RenderOptions& options) {
  const double scale = options.outputDpi / options.documentDpi;
  if (layout.pages.empty()) return "there is nothing to draw";
  if (!(scale > 0) || !std::isfinite(scale)) return "the resolution is not usable";
  const double w = std::ceil(layout.width * scale), h = std::ceil(layout.height * scale);
  if (!(w * h <= kMaxImagePixels) || !(w <= kMaxImageSide) || !(h <= kMaxImageSide)) {
    char reason[160];
    std::snprintf(reason, sizeof reason,
                  "the image would be %.0f x %.0f pixels, more than the %d megapixels or %d pixels a side drawn in "
                  "memory (choose a lower --dpi)",
                  w, h, int(kMaxImagePixels) >> 20, kMaxImageSide);
    return reason;
  }
  return {};
}

std::unique_ptr<Renderer::ImageRenderTarget> RenderPages(const PageLayout& layout, const RenderOptions& options) {
  const std::string problem = WhyNoImage(layout, options);
  if (!problem.empty()) {
    Kernel::Log().WriteLine("Render: %1", problem);
    return std::make_unique<Renderer::ImageRenderTarget>(0, 0);
  }
  const double scale = options.outputDpi / options.documentDpi;
  const double w = std::ceil(layout.width * scale), h = std::ceil(layout.height * scale);
  auto image = std::make_unique<Renderer::ImageRenderTarget>(static_cast<int>(w), static_cast<int>(h));
  double y = 0;
  for (const auto& [spread, page] : layout.pages) {
    DrawPage(*image, *spread, page, scale, 0, y, options.background);
    y += page.Height() * scale;
  }
  return image;
}

} // namespace

void DocumentRenderer::DrawNode(Renderer::RenderTarget& target, const Node& node) { Draw(target, node, 0); }

std::unique_ptr<Renderer::ImageRenderTarget> DocumentRenderer::RenderSpread(const SpreadNode& spread,
                                                                            const RenderOptions& options) {
  return RenderPages(LayOutPages(spread), options);
}

std::unique_ptr<Renderer::ImageRenderTarget> DocumentRenderer::RenderDocument(const DocumentNode& document,
                                                                              const RenderOptions& options) {
  return RenderPages(LayOutPages(document), options);
}

namespace {

bool Failed(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

// What ran out when a target ran out of memory ("out of memory drawing a PDF"), or empty when it did not.
std::string MemoryFailure(const Renderer::RenderTarget& target, const char* what, bool* outOfMemory) {
  if (!target.RanOutOfMemory()) return {};
  if (outOfMemory) *outOfMemory = true;
  return std::string("out of memory drawing ") + what;
}

} // namespace

bool DocumentRenderer::WritePng(const Node& node, const Kernel::StringUtf8& path, const RenderOptions& options,
                                std::string* error, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  const PageLayout layout = LayOutPages(node);
  const std::string problem = WhyNoImage(layout, options);
  if (!problem.empty()) return Failed(error, problem);
  auto image = RenderPages(layout, options);
  char what[96];
  std::snprintf(what, sizeof what, "an image of %d x %d pixels (%.0f MB)", image->GetWidth(), image->GetHeight(),
                double(image->GetWidth()) * image->GetHeight() * 4 / (1 << 20));
  if (const std::string memory = MemoryFailure(*image, what, outOfMemory); !memory.empty())
    return Failed(error, memory);
  if (!image->IsValid())
    return Failed(error, image->GetLoadProblem().empty() ? "the image could not be made" : image->GetLoadProblem());
  return image->WritePng(path, error, options.outputDpi);
}

bool DocumentRenderer::WritePdf(const Node& node, const Kernel::StringUtf8& path, const RenderOptions& options,
                                std::string* error, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  const PageLayout layout = LayOutPages(node);
  const double scale = 72.0 / options.documentDpi;
  if (layout.pages.empty()) return Failed(error, "there is nothing to draw");
  if (!(scale > 0) || !std::isfinite(scale)) return Failed(error, "the resolution is not usable");
  const RectT<double>& first = layout.pages.front().second;
  Renderer::PdfRenderTarget pdf(path, first.Width() * scale, first.Height() * scale);
  pdf.SetResolution(1.0 / scale);
  pdf.SetMetadata(options.title, options.creator);
  bool firstPage = true;
  for (const auto& [spread, page] : layout.pages) {
    if (!pdf.IsValid()) break;
    if (!firstPage) pdf.NewPage(page.Width() * scale, page.Height() * scale);
    firstPage = false;
    DrawPage(pdf, *spread, page, scale, 0, 0, options.background);
  }
  if (pdf.Finish()) return true;
  const std::string memory = MemoryFailure(pdf, "a PDF", outOfMemory);
  return Failed(error, memory.empty() ? pdf.Error() : memory);
}

bool DocumentRenderer::WriteSvg(const Node& node, const Kernel::StringUtf8& path, const RenderOptions& options,
                                std::string* error, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  const PageLayout layout = LayOutPages(node);
  const double scale = 72.0 / options.documentDpi;
  if (layout.pages.empty()) return Failed(error, "there is nothing to draw");
  if (!(scale > 0) || !std::isfinite(scale)) return Failed(error, "the resolution is not usable");
  Renderer::SvgRenderTarget svg(path, layout.width * scale, layout.height * scale);
  svg.SetResolution(1.0 / scale);
  double y = 0;
  for (const auto& [spread, page] : layout.pages) {
    if (!svg.IsValid()) break;
    DrawPage(svg, *spread, page, scale, 0, y, options.background);
    y += page.Height() * scale;
  }
  if (svg.Finish()) return true;
  const std::string memory = MemoryFailure(svg, "an SVG", outOfMemory);
  return Failed(error, memory.empty() ? svg.Error() : memory);
}

bool DocumentRenderer::Write(ExportFormat format, const Node& node, const Kernel::StringUtf8& path,
                             const RenderOptions& options, std::string* error, bool* outOfMemory) {
  switch (format) {
    case ExportFormat::Png: return WritePng(node, path, options, error, outOfMemory);
    case ExportFormat::Pdf: return WritePdf(node, path, options, error, outOfMemory);
    case ExportFormat::Svg: return WriteSvg(node, path, options, error, outOfMemory);
  }
  return Failed(error, "no such format");
}

std::optional<ExportFormat> DocumentRenderer::FormatOfName(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return ExportFormat::Png;
  if (ext == "pdf") return ExportFormat::Pdf;
  if (ext == "svg") return ExportFormat::Svg;
  return std::nullopt;
}

std::vector<DocumentRenderer::Sheet> DocumentRenderer::SheetFiles(ExportFormat format, const Node& node,
                                                                  const std::string& path) {
  const std::vector<const SpreadNode*> spreads = SpreadsOf(node);
  if (format == ExportFormat::Pdf || spreads.size() < 2) return {{&node, path}};
  std::vector<Sheet> sheets;
  for (std::size_t i = 0; i < spreads.size(); ++i) sheets.push_back({spreads[i], NumberedFileName(path, i + 1)});
  return sheets;
}

std::string DocumentRenderer::NumberedFileName(const std::string& path, std::size_t number) {
  const auto slash = path.find_last_of('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  auto dot = path.find_last_of('.');
  // A name whose only dot begins it (".png") has no extension.
  if (dot == std::string::npos || dot <= name) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

namespace {

bool IsFinite(const RectT<double>& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// How far outside its outline a stroke can paint, in page units: half its width (all of it when it lies inside
// or outside the outline), more at square caps and mitred corners.
double StrokeReach(const Renderer::LineStyleDescriptor* descriptor) {
  if (!descriptor || descriptor->IsNone()) return 0;
  const Renderer::LineStyle& style = *descriptor->GetLineStyle();
  const double width = style.GetWidth();
  if (!(width > 0)) return 0;
  const double half =
      descriptor->GetStrokeAlignment() == Renderer::LineStyleDescriptor::StrokeCentre ? width / 2 : width;
  const Renderer::StrokeShape shape = Renderer::DrawnStrokeShape(style);
  double factor = shape.cap == Renderer::LineCapSquare ? std::numbers::sqrt2 : 1.0;
  if (shape.join == Renderer::LineJoinMiter) factor = std::max(factor, shape.miterLimit);
  return half * factor;
}

double OwnStrokeReach(const Node& node) {
  if (const auto* text = dynamic_cast<const ArtTextNode*>(&node)) {
    double reach = 0;
    for (const auto& shape : text->GetShapes())
      if (shape.outlineFill) reach = std::max(reach, StrokeReach(shape.outlineStyle.Get()));
    return reach;
  }
  if (const auto* styled = dynamic_cast<const LineStyleInterface*>(&node))
    return StrokeReach(styled->GetLineStyleDescriptor().Get());
  return 0;
}

} // namespace

namespace {

// Measures the subtrees a thread is given: how far each node reaches, and the reaches of every node's children.
class Measurer {
public:
  using Reach = SpreadPainter::Reach;
  Measurer(const std::function<bool()>& stop, std::atomic<bool>& stopped) : m_stop(stop), m_stopped(stopped) {}

  Reach Measure(const Node& node, int depth) {
    // Hidden nodes are measured too: a view may show them later without measuring again (each part drawn asks
    // whether a node is visible).
    Reach reach{Kernel::EmptyRectDbl()};
    if (depth > kMaxDepth || m_stopped.load(std::memory_order_relaxed)) return reach;
    if (m_stop && ++m_measured % 1024 == 0 && m_stop()) {
      m_stopped = true;
      return reach;
    }
    RectT<double> box = node.GetLocalGeometryBounds();
    reach.everywhere = !Kernel::IsEmptyRectValue(box) && !IsFinite(box);
    reach.stroke = OwnStrokeReach(node);
    const auto& children = node.GetChildren(StructureInterface::ChildListChildren);
    if (!children.empty()) {
      std::vector<Reach> reaches;
      reaches.reserve(children.size());
      for (const auto& child : children) {
        const Reach inner = child ? Measure(*child, depth + 1) : Reach{Kernel::EmptyRectDbl()};
        Kernel::ExtendBounds(box, inner.box);
        reach.stroke = std::max(reach.stroke, inner.stroke);
        reach.everywhere = reach.everywhere || inner.everywhere;
        reaches.push_back(inner);
      }
      m_children.emplace(&node, std::move(reaches));
    }
    box = TransformRect(box, node.GetTransform());
    // A clip mask keeps the node inside the mask's box; a stroke is measured in other units, so a stroked node
    // keeps its own box.
    const auto& masks = node.GetChildren(StructureInterface::ChildListClipMasks);
    if (!masks.empty() && !Kernel::IsEmptyRectValue(box) && !reach.everywhere && reach.stroke == 0) {
      RectT<double> maskBox = Kernel::EmptyRectDbl();
      for (const auto& mask : masks) Kernel::ExtendBounds(maskBox, mask->GetBoundingBox(true));
      if (Kernel::IsEmptyRectValue(maskBox) || maskBox.left > box.right || maskBox.right < box.left ||
          maskBox.top > box.bottom || maskBox.bottom < box.top)
        box = Kernel::EmptyRectDbl();
      else if (IsFinite(maskBox))
        box = RectT<double>(std::max(box.left, maskBox.left), std::max(box.top, maskBox.top),
                            std::min(box.right, maskBox.right), std::min(box.bottom, maskBox.bottom));
    }
    reach.box = box;
    if (!Kernel::IsEmptyRectValue(box) && !IsFinite(box)) reach.everywhere = true;
    return reach;
  }

  std::unordered_map<const Node*, std::vector<Reach>>& Children() { return m_children; }

private:
  const std::function<bool()>& m_stop;
  std::atomic<bool>& m_stopped;
  std::unordered_map<const Node*, std::vector<Reach>> m_children;
  std::size_t m_measured = 0;
};

} // namespace

SpreadPainter::SpreadPainter(Kernel::Counted<const SpreadNode> spread, const std::function<bool()>& stop)
    : m_spread(std::move(spread)) {
  if (!m_spread) return;
  m_page = PageRect(*m_spread);
  if (!(m_page.Width() > 0 && m_page.Height() > 0)) m_page = RectT<double>();
  // The spread's own transform and clip masks do not move its page; its children are measured in the page's
  // space. A drawing's spread holds a few large children (its layers): they are measured side by side, each
  // thread taking the next child not yet taken.
  const auto& children = m_spread->GetChildren(StructureInterface::ChildListChildren);
  std::vector<Reach> reaches(children.size(), Reach{Kernel::EmptyRectDbl()});
  std::atomic<bool> stopped{false};
  std::atomic<std::size_t> next{0};
  const auto work = [&](Measurer& measurer) {
    for (std::size_t i; (i = next.fetch_add(1)) < children.size();)
      if (children[i]) reaches[i] = measurer.Measure(*children[i], 1);
  };
  // One core is left to the caller's interface; the helpers share the caller's priority.
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t threads = std::min<std::size_t>(children.size(), cores > 2 ? cores - 1 : 1);
  std::vector<Measurer> measurers(std::max<std::size_t>(threads, 1), Measurer(stop, stopped));
  std::vector<std::thread> helpers;
  try {
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, std::ref(measurers[t]));
  } catch (const std::system_error&) {
    // No thread to be had: this one measures what the others would have.
  }
  work(measurers[0]);
  for (std::thread& helper : helpers) helper.join();
  if (stopped) return;
  for (Measurer& measurer : measurers) m_children.merge(measurer.Children());
  m_children.emplace(m_spread.Get(), std::move(reaches));
  m_ready = true;
}

bool SpreadPainter::Draw(Renderer::ImageRenderTarget& target, double scale, int x, int y, Renderer::Pixel background,
                         const std::function<bool()>& stop, double sketchBelow) const {
  if (!m_ready || !target.IsValid()) return false;
  if (!(m_page.Width() > 0 && m_page.Height() > 0) || !(scale > 0) || !std::isfinite(scale)) return true;
  const Culling culling(m_children, target.GetWidth(), target.GetHeight(), scale, stop, sketchBelow);
  DrawPage(target, *m_spread, m_page, scale, -double(x), -double(y), background, &culling);
  return !culling.WasStopped();
}
