#include "Aspecta/NodeTreeDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "Aspecta/Nodes.h"
#include "Renderer/FontFace.h"
#include "Kernel/Bounds.h"

namespace {

constexpr int kMaxDepth = 256;

std::string Num(double v) {
  if (v == 0.0 || std::fabs(v) < 5e-7) return "0"; // no "-0" and no rounding noise around zero
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Concatenation by appending: GCC 12 warns falsely (-Wrestrict) on chains of operator+.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s.append(p);
  return s;
}

std::string Matrix(const Raster::AffineTransform::Params& m) {
  return Join({"(", Num(m.a), ",", Num(m.b), ",", Num(m.tx), ";", Num(m.c), ",", Num(m.d), ",", Num(m.ty), ")"});
}

std::string Hex(Renderer::Pixel p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", Renderer::PixelRed(p), Renderer::PixelGreen(p),
                Renderer::PixelBlue(p), Renderer::PixelAlpha(p));
  return buf;
}

std::string Rect(const Kernel::RectT<double>& r) {
  if (Kernel::IsEmptyRectValue(r)) return "empty";
  return Join({"(", Num(r.left), ",", Num(r.top), ",", Num(r.right), ",", Num(r.bottom), ")"});
}

std::string FillText(const Renderer::FillDescriptor* d) {
  if (!d || d->IsNone()) return "none";
  Renderer::Pixel p;
  if (d->GetSolidPixel(p)) return Hex(p);
  const auto* g = dynamic_cast<const Renderer::FillGradient*>(d->GetFill().Get());
  if (!g) return "other";
  static const char* kTypes[] = {"linear", "elliptical", "radial"};
  std::string s = g->GetType() >= 0 && g->GetType() <= 2 ? kTypes[g->GetType()] : "gradient";
  s += "[";
  bool first = true;
  if (g->GetGradient())
    for (const auto& stop : g->GetGradient()->GetStops()) {
      s += Join({first ? "" : " ", Hex(stop.colour ? stop.colour->GetRGBA8() : 0), "@", Num(stop.position)});
      first = false;
    }
  s += "] at ";
  s += Matrix(d->GetTransform());
  return s;
}

std::string StrokeText(const LineStyleInterface& s) {
  const auto& ls = s.GetLineStyleDescriptor();
  if (!ls || ls->IsNone()) return "none";
  const Renderer::LineStyle& style = *ls->GetLineStyle();
  std::string out = Join(
      {"w", Num(style.GetWidth()), " cap", std::to_string(style.GetCap()), " join", std::to_string(style.GetJoin())});
  if (style.GetDashKind() == Renderer::DashKindDashed) {
    out += " dash[";
    for (std::size_t i = 0; i < style.GetDashes().size(); ++i) out += Join({i ? " " : "", Num(style.GetDashes()[i])});
    out += "]";
  }
  if (ls->GetStrokeAlignment() != Renderer::LineStyleDescriptor::StrokeCentre)
    out += Join({" align", std::to_string(ls->GetStrokeAlignment())});
  out += Join({" pen ", FillText(s.GetPenFillDescriptor().Get())});
  return out;
}

// The map from a node's own space to its page: its transform and those of the nodes above it, up to its spread
// (whose content is drawn in its page's space).
Raster::AffineTransform::Params ToPage(const Node& node) {
  Raster::AffineTransform::Params m = node.GetTransform();
  for (const Node* above = node.GetParent(); above && !dynamic_cast<const SpreadNode*>(above);
       above = above->GetParent())
    m.AddMatrix(above->GetTransform());
  return m;
}

// How a text is painted: the font it asks for, then each face its glyphs come from, filled or stroked (with the
// width of the pen on the page, narrowed as the text engine narrows it for single-stroke faces).
std::string TextPaint(const ArtTextNode& text) {
  std::vector<std::string> parts;
  auto add = [&parts](std::string part) {
    if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(std::move(part));
  };
  for (const auto& run : text.GetStory()->GetRuns())
    if (run.atts) add(Join({"font \"", run.atts->GetDesiredFont().GetFamilyName().Bytes(), "\""}));
  const Raster::AffineTransform::Params toPage = ToPage(text);
  for (const auto& shape : text.GetShapes()) {
    const bool filled = shape.fill && !shape.fill->IsNone();
    const bool pen =
        shape.outlineFill && !shape.outlineFill->IsNone() && shape.outlineStyle && !shape.outlineStyle->IsNone();
    for (const auto& g : shape.glyphs.glyphs)
      if (g.glyph->face && (filled || pen))
        add(Join(
            {"\"", g.glyph->face->GetFamilyName().Bytes(), "\" ",
             filled ? std::string("filled") : "outlined w" + Num(shape.outlineStyle->GetLineStyle()->GetWidth())}));
    if (shape.strokes.glyphs.empty() || (!filled && !pen)) continue;
    const Kernel::PointT<double> cap = shape.GetStrokeCapHeight();
    const double capOnPage = std::hypot(toPage.a * cap.x + toPage.b * cap.y, toPage.c * cap.x + toPage.d * cap.y);
    const double width =
        Story::StoryShape::StrokeWidth(pen ? shape.outlineStyle->GetLineStyle()->GetWidth() : 0.0, capOnPage);
    const Renderer::FontFace* face = shape.strokes.glyphs.front().glyph->face;
    add(Join({"\"", face ? face->GetFamilyName().Bytes() : std::string(), "\" single-stroke, stroked w", Num(width)}));
  }
  std::string out;
  for (const std::string& part : parts) out += Join({out.empty() ? "" : ", ", part});
  return out;
}

void Dump(const Node& node, int depth, const char* prefix, std::string& out) {
  if (depth > kMaxDepth) return;
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += prefix;
  out += DescribeNode(node);
  out += '\n';
  for (const auto& c : node.GetChildren(StructureInterface::ChildListClipMasks)) Dump(*c, depth + 1, "clip ", out);
  for (const auto& c : node.GetChildren(StructureInterface::ChildListChildren)) Dump(*c, depth + 1, "", out);
}

} // namespace

std::string DescribeNode(const Node& node) {
  std::string s = node.GetKindName();
  s += Join({" \"", node.GetUserDescription().Bytes(), "\""});
  if (!node.IsVisible()) s += " hidden";
  if (const auto* shape = dynamic_cast<const ShapeNode*>(&node)) {
    s += Join({" shape", std::to_string(static_cast<int>(shape->GetShapeType()))});
    if (shape->IsArtboardEnabled()) s += " artboard";
  }
  if (const auto* poly = dynamic_cast<const PolyCurveNode*>(&node))
    s += Join({" curves", std::to_string(poly->GetCurveCount())});
  if (const auto* text = dynamic_cast<const ArtTextNode*>(&node); text && text->GetStory()) {
    s += Join({" text \"", text->GetStory()->GetText().Bytes(), "\""});
    if (const std::string paint = TextPaint(*text); !paint.empty()) s += Join({" (", paint, ")"});
  }
  if (const auto* image = dynamic_cast<const ImageNode*>(&node)) {
    if (image->GetImagePixels())
      s += Join({" image", std::to_string(image->GetImagePixels()->GetWidth()), "x",
                 std::to_string(image->GetImagePixels()->GetHeight())});
    if (image->IsPlaceholder()) s += " placeholder";
  }
  if (const auto* spread = dynamic_cast<const SpreadNode*>(&node)) s += Join({" page ", Rect(spread->GetSpreadRect())});
  if (!node.GetTransform().IsIdentity()) s += Join({" T", Matrix(node.GetTransform())});
  s += Join({" box ", Rect(node.GetBoundingBox(true))});
  if (const auto* brush = dynamic_cast<const BrushFillInterface*>(&node))
    s += Join({" fill ", FillText(brush->GetBrushFillDescriptor().Get())});
  if (const auto* stroke = dynamic_cast<const LineStyleInterface*>(&node)) s += Join({" stroke ", StrokeText(*stroke)});
  return s;
}

std::string DumpNodeTree(const Node& root) {
  std::string out;
  Dump(root, 0, "", out);
  return out;
}
