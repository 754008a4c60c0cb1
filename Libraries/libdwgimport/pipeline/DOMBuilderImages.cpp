// The IMAGE visit: a picture file placed in the drawing becomes an image node in the entity's pixel space (the
// picture spans (0, 0)-(w, h)), clipped by the entity's clip boundary and mapped to the page by the entity's
// pixel-to-world transform. A picture that cannot be read becomes a placeholder of the same pixel size: a red
// frame with a red question mark.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "Aspecta/ImageImporter.h"
#include "Geometry/ClipperHelper.h"
#include "Kernel/Bounds.h"
#include "Kernel/DataSource.h"
#include "Kernel/Font.h"
#include "Kernel/Log.h"
#include "Raster/ICCManager.h"
#include "Renderer/BitmapRenderTarget.h"
#include "Renderer/FontFace.h"
#include "geometry/ClipResolution.h"
#include "geometry/ContentTransforms.h"
#include "geometry/CurveBuilder.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/PictureCache.h"
#include "pipeline/PicturePath.h"
#include "pixelformats/CopyDispatch.h"

namespace DwgImport {
namespace {

// The render target's own limit on each side, and the decoder's on the pixel count: a placeholder larger than
// the largest picture the importer would read is not drawn.
constexpr double kMaxPlaceholderSide = 32767.0;
constexpr double kMaxPlaceholderPixels = static_cast<double>(ImageImporter::kMaxPixels);
// The most pixels a side a placeholder is drawn with: a frame and a question mark need no more.
constexpr double kMaxPlaceholderDrawn = 512.0;

// Halves away from zero, as the placeholder's size and frame width are taken.
double RoundHalfAway(double v) { return std::round(v); }

bool IsDrawablePictureSize(const OdGeVector2d& size) {
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) return false;
  const double w = RoundHalfAway(size.x), h = RoundHalfAway(size.y);
  return w >= 1.0 && h >= 1.0 && w <= kMaxPlaceholderSide && h <= kMaxPlaceholderSide && w * h <= kMaxPlaceholderPixels;
}

// The placeholder bitmap of a picture of size pixels: a red frame along its edges and a red question mark as high
// as the bitmap (narrower when it would not fit), centred. Null when it cannot be drawn (see IsDrawablePictureSize).
Kernel::Counted<Raster::DynamicBitmap> DrawPlaceholder(int wi, int hi) {
  const double w = wi, h = hi;
  const Kernel::Font font = Kernel::Font::GetDefault();

  const auto red = Renderer::FillSolid::CreateFakeTemporary(Renderer::MakePixel(255, 0, 0, 255));
  const Renderer::FillDescriptorConst redFill(red);
  const Renderer::FillDescriptorConst noFill;
  Renderer::LineStyleDescriptorConst frameStyle(1.0 + 0.5 * RoundHalfAway(0.002 * h), false);
  frameStyle.SetStrokeAlignment(Renderer::LineStyleDescriptor::StrokeInside);

  auto target = Renderer::BitmapRenderTarget::Create(Raster::Format::RGBA8, Raster::ICCManager::ICCProfileSet());
  if (!target) return nullptr;
  target->SetSize(wi, hi);
  target->DrawRectangle(Kernel::RectT<double>(0.0, 0.0, w, h), noFill, redFill, frameStyle, 1.0);

  Kernel::RectT<double> b = Renderer::FontMetrics::Make(font)->GetGlyphMetrics(U'?');
  const bool noGlyph = Kernel::IsEmptyRectValue(b);
  double fontSize = h;
  auto scale = [&](double f) { b = Kernel::RectT<double>(b.left * f, b.top * f, b.right * f, b.bottom * f); };
  if (!noGlyph) {
    scale(h);
    if (b.right > w) {
      const double f = w / b.right;
      fontSize = h * f;
      scale(f);
    }
    // The glyph's box is centred across; the span from its top edge to the baseline is centred down.
    const Kernel::PointT<double> origin{(w - (b.right - b.left)) / 2.0 - b.left, (h - b.top) / 2.0};
    target->DrawText(origin, Kernel::StringUtf8("?"), font, fontSize, redFill, noFill,
                     Renderer::LineStyleDescriptorConst(1.0, false), 1.0, false);
  }

  auto bitmap = Kernel::MakeCounted<Raster::DynamicBitmap>(wi, hi, Raster::Format::RGBA8, Raster::kMipmapsMarkedOnCopy,
                                                           Raster::kDefaultCachePolicy);
  const Kernel::Counted<Raster::DynamicBuffer> pixels = target->GetPixels();
  if (!pixels || !bitmap->GetBitmap()) return nullptr;
  Raster::CopySameFormat(bitmap.Get(), pixels.Get());
  return bitmap;
}

// The clip area of a clipped image in pixel space, or null when it has none.
Kernel::Counted<Geometry::PolyCurveDbl> MakeClipArea(const OdSmartPtr<OdDbRasterImage>& image) {
  const OdGePoint2dArray points = image->clipBoundary();
  // Fewer than three points enclose nothing: the picture is left whole rather than lost.
  if (points.length() < 3) return nullptr;
  CurveBuilder builder;
  builder.AddCurve(points, OdGeDoubleArray(), true);
  auto boundary = Kernel::MakeCounted<Geometry::PolyCurveDbl>(builder.GetCurve());
  if (!image->isClipInverted()) return boundary;

  const OdGeVector2d size = image->imageSize(false);
  auto rectangle = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  rectangle->AddRectangle(Kernel::RectT<double>(0.0, 0.0, size.x, size.y));
  const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> clips{boundary};
  const double resolution = Clip::CalculateResolution(rectangle, clips, 0.0001);
  auto result = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  if (!Geometry::ClipperHelper::Clip(*rectangle, clips, *result, Geometry::ClipDifference, resolution,
                                     Geometry::FillEvenOdd))
    return nullptr;
  return result;
}

// Stretches a picture whose file no longer has the drawing's pixel size over the entity's pixel rectangle.
void FitPictureToPixelSize(Node& node, const OdGeVector2d& size) {
  const Kernel::RectT<double> box = node.GetBoundingBox(false);
  const double bw = box.right - box.left, bh = box.bottom - box.top;
  if (Kernel::IsEmptyRectValue(box) || bw <= 0.0 || bh <= 0.0) return;
  if (bw == size.x && bh == size.y) return;
  node.Transform(Raster::AffineTransform::Params::Scale(size.x / bw, size.y / bh));
}

} // namespace

// A wipeout masks what was drawn before it: its clip polygon filled with the page's background colour, unstroked,
// at its place in the draw order. It has no picture of its own.
void DOMBuilder::VisitWipeout(const OdSmartPtr<OdDbRasterImage>& wipeout) {
  const OdGePoint2dArray points = wipeout->clipBoundary();
  if (points.length() < 3) return;
  OdGeMatrix3d pixelToModel;
  wipeout->getPixelToModelTransform(pixelToModel);
  CurveBuilder builder;
  builder.AddCurve(points, OdGeDoubleArray(), true);
  builder.TransformInPlace(m_matrix * pixelToModel);
  // Layer groups stack in the order their layers were first used, so walls drawn before a door's wipeout may sit
  // in a group above it: the node that holds the wipeout (itself, or the group of what it was exploded from) goes
  // into a group on top, and what comes after into groups above that.
  m_sheet.masksBelow = m_sheet.buildLayers;
  AddFilledOutline(OdSmartPtr<OdDbEntity>(wipeout), builder.GetCurve(),
                   Renderer::FillDescriptor::CreateSolid(m_sheet.background), "WIPEOUT");
  if (m_sheet.explodeGroups.empty()) m_sheet.masksBelow = false;
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbRasterImage> const& image) {
  try {
    if (ShouldRemoveInvisible(image)) return;
    if (!OdDbWipeout::cast(image.get()).isNull()) return VisitWipeout(image);
    OdSmartPtr<OdDbRasterImageDef> def = image->imageDefId().safeOpenObject(OdDb::kForRead, false);
    if (def.isNull()) return;

    const OdGeVector2d size = image->imageSize(false);
    // Checked before anything is read or drawn: the size comes from the file, and a picture of no size, or one
    // too large to hold, must end here rather than exhaust memory.
    if (!IsDrawablePictureSize(size)) {
      Kernel::Log().WriteLine("DWG: IMAGE %1 skipped: a picture of %2 x %3 pixels is not drawn",
                              HandleText(image->getDbHandle()).Bytes(), std::to_string(size.x), std::to_string(size.y));
      return;
    }

    const PictureLookup lookup =
        FindPictureFile(def->activeFileName(), m_database->getFilename(), m_sheet.pictureAccess);
    // Every placement of a picture shares one decoded bitmap; every placeholder of a size one drawn bitmap.
    const PictureCache::Picture& picture =
        lookup.outside ? m_pictures.Refuse(lookup.path, "outside the drawing's folder and the picture folders given")
                       : m_pictures.Get(lookup.path, m_budget);
    auto node = Kernel::MakeCounted<ImageNode>();
    if (picture.bitmap) {
      node->SetBitmap(picture.bitmap);
      node->SetDataSource(picture.source, false);
      FitPictureToPixelSize(*node, size);
    } else {
      // A frame and a sign: drawn at most kMaxPlaceholderDrawn pixels a side and stretched over the picture's
      // place, so that it costs what a frame does however many pixels the drawing says the picture has.
      const double shrink = std::min(1.0, kMaxPlaceholderDrawn / std::max(size.x, size.y));
      const int w = static_cast<int>(std::max(1.0, RoundHalfAway(size.x * shrink)));
      const int h = static_cast<int>(std::max(1.0, RoundHalfAway(size.y * shrink)));
      const Kernel::Counted<Raster::DynamicBitmap> placeholder =
          m_pictures.GetPlaceholder(w, h, m_budget, [w, h] { return DrawPlaceholder(w, h); });
      if (!placeholder) return;
      // The node stays linked to the picture it stands for.
      node->SetIsPlaceholder(true);
      node->SetDataSource(picture.source, false);
      node->SetBitmap(placeholder);
      if (shrink < 1.0) FitPictureToPixelSize(*node, size);
    }

    if (image->isClipped()) {
      if (Kernel::Counted<Geometry::PolyCurveDbl> area = MakeClipArea(image)) {
        auto mask = Kernel::MakeCounted<PolyCurveNode>();
        mask->SetPolyCurve(area);
        node->AddChildBack(StructureInterface::ChildListClipMasks, mask, nullptr, false, false);
      }
    }

    OdGeMatrix3d pixelToModel;
    image->getPixelToModelTransform(pixelToModel);
    // The clip mask moves with the picture into page coordinates.
    node->Transform(MakeAffineTransform(m_matrix * pixelToModel));

    if (!ClipToViewport(node)) return;
    SetNodeDescription("IMAGE", image, node);
    SetNodeVisibility(image, node);
    AddNode(image, node);
  } catch (...) {
    // A picture that cannot be placed is skipped; the rest of the layout goes on.
  }
}

} // namespace DwgImport
