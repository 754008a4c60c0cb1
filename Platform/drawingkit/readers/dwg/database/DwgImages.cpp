// Raster images and wipeouts: a picture, or a mask in the background colour, over a parallelogram in the
// drawing, with an optional clip boundary in pixel coordinates.

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

OdDbObjectPtr DatabaseReader::ReadImage(ObjectRecord& rec, ImageKind kind) {
  BitReader& d = rec.Data();
  OdDbRasterImagePtr image;
  if (kind == ImageKind::kWipeout)
    image = OdDbWipeout::createObject();
  else
    image = OdDbRasterImage::createObject();
  d.BL();
  const Point3 origin = d.BD3();
  const Point3 u = d.BD3();
  const Point3 v = d.BD3();
  image->setOrientation(ToPoint(origin), ToVector(u), ToVector(v));
  const Point2 size = d.RD2();
  image->setImageSize(OdGeVector2d(size.x, size.y));
  image->setDisplayOptions(d.BS());
  image->setClipped(d.B());
  const std::uint8_t brightness = d.RC();
  const std::uint8_t contrast = d.RC();
  const std::uint8_t fade = d.RC();
  image->setBrightnessContrastFade(brightness, contrast, fade);
  if (m_version >= Version::R2010) image->setClipInverted(d.B());
  const int clipType = d.BS();
  OdGePoint2dArray clip;
  if (clipType == 1) {
    clip.append(ToPoint(d.RD2()));
    clip.append(ToPoint(d.RD2()));
  } else if (clipType == 2) {
    const std::int32_t n = d.BL();
    if (!CountOk(d, n, 128)) return OdDbObjectPtr();
    for (std::int32_t i = 0; i < n; ++i) clip.append(ToPoint(d.RD2()));
  }
  if (clipType == 1 || clipType == 2)
    image->setClipBoundary(static_cast<OdDbRasterImage::ClipBoundaryType>(clipType), clip);
  image->setImageDefId(Id(rec.H()));
  image->setReactorId(Id(rec.H()));
  return image;
}

} // namespace Dwg
