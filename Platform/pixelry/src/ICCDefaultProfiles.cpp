/*
 * Picks a profile name by pixel format and returns it with that format; formats not listed get
 * sRGB.
 */
#include "Raster/ICCManager.h"

namespace Raster {

ICCProfile ICCManager::GetDefaultProfileForFormat(Format format) const {
  switch (format) {
    case Format::IA8:
    case Format::IA16: return {"Generic Gray", format};
    case Format::CMYKA8: return {"Generic CMYK", format};
    case Format::LabA16: return {"Lab D50", format};
    default: return {"sRGB", format};
  }
}

} // namespace Raster
