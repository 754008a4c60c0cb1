#include "Aspecta/DocumentRenderer.h"

#include <cmath>
#include <cstdio>

#include "Kernel/Bounds.h"
#include "Kernel/Log.h"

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

void Draw(Renderer::RenderTarget& target, const Node& node, int depth) {
  if (depth > kMaxDepth || !node.IsVisible()) return;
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
    if (image->GetImagePixels()) target.DrawImage(*image->GetImagePixels());
  } else if (const auto* text = dynamic_cast<const ArtTextNode*>(&node)) {
    for (const auto& shape : text->GetShapes()) {
      if (shape.fill) {
        target.FillGlyphs(shape.glyphs, *shape.fill);
        target.FillCurves(*shape.curves, *shape.fill);
      }
      if (shape.outlineFill && shape.outlineStyle) {
        target.StrokeGlyphs(shape.glyphs, *shape.outlineStyle, *shape.outlineFill);
        target.StrokeCurves(*shape.curves, *shape.outlineStyle, *shape.outlineFill);
      }
    }
  }

  for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren)) Draw(target, *child, depth + 1);
  target.Restore();
}

// Draws a spread's page with its top-left corner at the target's origin, scaled.
void DrawPage(Renderer::RenderTarget& target, const SpreadNode& spread, const RectT<double>& page, double scale,
              double offsetY, Renderer::Pixel background) {
  target.Save();
  target.SetTransform(Params(scale, 0, -page.left * scale, 0, scale, offsetY - page.top * scale));
  if (background) {
    Geometry::PolyCurveDbl rect;
    rect.AddRectangle(page);
    target.FillCurves(rect, *Renderer::FillDescriptor::CreateSolid(background));
  }
  // The spread's own transform does not move its page; its content is drawn in the page's space, limited by
  // the spread's clip masks.
  const auto& masks = spread.GetChildren(StructureInterface::ChildListClipMasks);
  if (!masks.empty()) {
    std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> areas;
    for (const auto& mask : masks) areas.push_back(MaskArea(*mask));
    target.ClipToUnion(areas);
  }
  for (const auto& child : spread.GetChildren(StructureInterface::ChildListChildren)) Draw(target, *child, 1);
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
    DrawPage(*image, *spread, page, scale, y, options.background);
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

} // namespace

bool DocumentRenderer::WritePng(const Node& node, const Kernel::StringUtf8& path, const RenderOptions& options,
                                std::string* error) {
  const PageLayout layout = LayOutPages(node);
  const std::string problem = WhyNoImage(layout, options);
  if (!problem.empty()) return Failed(error, problem);
  auto image = RenderPages(layout, options);
  if (!image->IsValid()) return Failed(error, "the image could not be made (out of memory)");
  return image->WritePng(path, error);
}

bool DocumentRenderer::WritePdf(const Node& node, const Kernel::StringUtf8& path, const RenderOptions& options,
                                std::string* error) {
  const PageLayout layout = LayOutPages(node);
  const double scale = 72.0 / options.documentDpi;
  if (layout.pages.empty()) return Failed(error, "there is nothing to draw");
  if (!(scale > 0) || !std::isfinite(scale)) return Failed(error, "the resolution is not usable");
  const RectT<double>& first = layout.pages.front().second;
  Renderer::PdfRenderTarget pdf(path, first.Width() * scale, first.Height() * scale);
  bool firstPage = true;
  for (const auto& [spread, page] : layout.pages) {
    if (!pdf.IsValid()) break;
    if (!firstPage) pdf.NewPage(page.Width() * scale, page.Height() * scale);
    firstPage = false;
    DrawPage(pdf, *spread, page, scale, 0, options.background);
  }
  return pdf.Finish() || Failed(error, pdf.Error());
}

bool DocumentRenderer::WriteSvg(const Node& node, const Kernel::StringUtf8& path, const RenderOptions& options,
                                std::string* error) {
  const PageLayout layout = LayOutPages(node);
  const double scale = 72.0 / options.documentDpi;
  if (layout.pages.empty()) return Failed(error, "there is nothing to draw");
  if (!(scale > 0) || !std::isfinite(scale)) return Failed(error, "the resolution is not usable");
  Renderer::SvgRenderTarget svg(path, layout.width * scale, layout.height * scale);
  double y = 0;
  for (const auto& [spread, page] : layout.pages) {
    if (!svg.IsValid()) break;
    DrawPage(svg, *spread, page, scale, y, options.background);
    y += page.Height() * scale;
  }
  return svg.Finish() || Failed(error, svg.Error());
}
