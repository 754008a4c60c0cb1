// Raster images and wipeouts: a picture, or a mask in the background colour, over a parallelogram in the
// drawing, with an optional clip boundary in pixel coordinates.

#include <algorithm>

#include "DxfEntityParse.h"

namespace DxfIn {

namespace {

// Turns IMAGE and WIPEOUT records into raster image entities through one shared builder, where the
// record's type decides only which class is created. Simple values are set while the groups are
// walked in file order. The placement, size, fade values and clip boundary are collected in locals
// and set after the walk, since each is made of several groups. The table at the end ties the two
// type names to the builder.
enum class ImageKind { kImage, kWipeout };

OdDbEntityPtr BuildImage(EntityParse& c, ImageKind kind) {
  OdSmartPtr<OdDbRasterImage> e = kind == ImageKind::kWipeout ? OdSmartPtr<OdDbRasterImage>(OdDbWipeout::createObject())
                                                              : OdDbRasterImage::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[4];
  OdGePoint2dArray clip;
  int clipType = 0;
  std::int64_t b = 50, ct = 50, f = 0;
  for (const Group& g : c.Body(i0)) {
    // A 14 opens a clip point with y at 0 and the next 24 completes it, so 14 = 5 and 24 = 7 give
    // (5, 7). A 24 ahead of the first 14 is dropped.
    if (g.code == 14) {
      clip.append(OdGePoint2d(c.Num(g), 0));
      continue;
    }
    if (g.code == 24) {
      if (!clip.isEmpty()) clip.last().y = c.Num(g);
      continue;
    }
    if (c.Point(g, p, 0, 4)) continue;
    switch (g.code) {
      case 340: e->setImageDefId(c.rd.IdFor(g.ToHandle())); break;
      case 360: e->setReactorId(c.rd.IdFor(g.ToHandle())); break;
      case 70: e->setDisplayOptions(static_cast<int>(c.Integer(g))); break;
      case 280: e->setClipped(c.Integer(g) != 0); break;
      case 281: b = c.Integer(g); break;
      case 282: ct = c.Integer(g); break;
      case 283: f = c.Integer(g); break;
      case 71: clipType = static_cast<int>(c.Integer(g)); break;
      case 290: e->setClipInverted(c.Integer(g) != 0); break;
      default: break;
    }
  }
  e->setOrientation(p[0], p[1].asVector(), p[2].asVector());
  e->setImageSize(OdGeVector2d(p[3].x, p[3].y));
  // The values are limited before they are narrowed to a byte: 300 becomes 100 here, where a bare
  // cast would wrap it to 44.
  e->setBrightnessContrastFade(static_cast<OdUInt8>(std::clamp<std::int64_t>(b, 0, 100)),
                               static_cast<OdUInt8>(std::clamp<std::int64_t>(ct, 0, 100)),
                               static_cast<OdUInt8>(std::clamp<std::int64_t>(f, 0, 100)));
  // Any type but 1 and 2 is settled by the point count: two points make a rectangle, five a
  // polygon. Without points no boundary is set.
  if (!clip.isEmpty())
    e->setClipBoundary(
        clipType == 1 || (clipType != 2 && clip.length() == 2) ? OdDbRasterImage::kRect : OdDbRasterImage::kPoly, clip);
  return e;
}

} // namespace

std::span<const BuilderRow> ImageBuilders() {
  static const BuilderRow rows[] = {
      {"IMAGE", [](EntityParse& c) { return BuildImage(c, ImageKind::kImage); }},
      {"WIPEOUT", [](EntityParse& c) { return BuildImage(c, ImageKind::kWipeout); }},
  };
  return rows;
}

} // namespace DxfIn
