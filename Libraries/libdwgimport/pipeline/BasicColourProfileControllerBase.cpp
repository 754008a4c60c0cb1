#include "pipeline/BasicColourProfileControllerBase.h"

#include "Aspecta/AspectaController.h"
#include "Raster/ICCManager.h"
#include "Tessary/ColourFormatStrings.h"

namespace DwgImport {
namespace {

// Copies taken when the library loads, so that the texts stay the application's format names.
const Kernel::LocalisedString kRgb8(Tessary::ColourFormatStrings::RGB8());
const Kernel::LocalisedString kRgb16(Tessary::ColourFormatStrings::RGB16());
const Kernel::LocalisedString kRgb32(Tessary::ColourFormatStrings::RGBAUF());
const Kernel::LocalisedString kGrey8(Tessary::ColourFormatStrings::Grey8());
const Kernel::LocalisedString kGrey16(Tessary::ColourFormatStrings::Grey16());
const Kernel::LocalisedString kCmyk8(Tessary::ColourFormatStrings::CMYK8());
const Kernel::LocalisedString kLab16(Tessary::ColourFormatStrings::LAB16());

using Profile = Kernel::Consolidated<Raster::ColourProfile>;
using DefaultProfile = Profile (AspectaController::*)() const;

// The mode controller's operation that gives the format's default; null for formats without colour.
DefaultProfile DefaultProfileOf(Raster::Format format) {
  switch (format) {
    case Raster::Format::RGBA8:
    case Raster::Format::RGBA16: return &AspectaController::GetRGBDefaultRasterProfile;
    case Raster::Format::IA8:
    case Raster::Format::IA16: return &AspectaController::GetGreyDefaultRasterProfile;
    case Raster::Format::CMYKA8: return &AspectaController::GetCMYKDefaultRasterProfile;
    case Raster::Format::LabA16: return &AspectaController::GetLABDefaultRasterProfile;
    case Raster::Format::RGBAF: return &AspectaController::GetRGBUDefaultRasterProfile;
    default: return nullptr;
  }
}

template <typename Match>
int FirstProfile(Raster::Format format, Match match) {
  const std::vector<Profile> profiles = Raster::ICCManager::GetInstance()->GetAvailableProfilesForFormat(format);
  for (std::size_t i = 0; i < profiles.size(); ++i)
    if (match(profiles[i])) return static_cast<int>(i);
  return -1;
}

} // namespace

int BasicColourProfileControllerBase::GetDefaultColourProfile(Raster::Format format) {
  const DefaultProfile defaultOf = DefaultProfileOf(format);
  if (!defaultOf) return -1;
  const Profile chosen = (AspectaController::GetInstance().*defaultOf)();
  if (!chosen) return -1;
  return FirstProfile(format, [&](const Profile& profile) { return profile == chosen; });
}

int BasicColourProfileControllerBase::GetColourProfileIndex(Raster::Format format,
                                                            const Kernel::StringT<Kernel::TEncUtf8>& name) {
  return FirstProfile(format, [&](const Profile& profile) { return profile && profile->GetName() == name.Bytes(); });
}

const Kernel::LocalisedString& BasicColourProfileControllerBase::Rgb8Str() { return kRgb8; }
const Kernel::LocalisedString& BasicColourProfileControllerBase::Rgb16Str() { return kRgb16; }
const Kernel::LocalisedString& BasicColourProfileControllerBase::Rgb32Str() { return kRgb32; }
const Kernel::LocalisedString& BasicColourProfileControllerBase::Grey8Str() { return kGrey8; }
const Kernel::LocalisedString& BasicColourProfileControllerBase::Grey16Str() { return kGrey16; }
const Kernel::LocalisedString& BasicColourProfileControllerBase::Cmyk8Str() { return kCmyk8; }
const Kernel::LocalisedString& BasicColourProfileControllerBase::Lab16Str() { return kLab16; }

} // namespace DwgImport
