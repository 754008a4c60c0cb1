#include "Raster/ColourProfile.h"

#include <functional>

#include "Raster/ICCManager.h"

namespace Raster {

Kernel::Consolidated<ColourProfile> ColourProfile::Make(std::string name, ColourModel model) {
  return Kernel::ConsolidateObjectPostAlloc(new ColourProfile(std::move(name), model));
}

std::size_t ColourProfile::ConsolidationHash() const {
  return Kernel::HashCombine(std::hash<std::string>()(m_name), std::size_t(m_model));
}

bool ColourProfile::ConsolidationEquals(const Kernel::Consolidatable& other) const {
  const auto& profile = static_cast<const ColourProfile&>(other);
  return profile.m_name == m_name && profile.m_model == m_model;
}

bool ColourModelOf(Format format, ColourModel& model) noexcept {
  switch (format) {
    case Format::RGBA8:
    case Format::RGBA16:
    case Format::RGBAF: model = ColourModel::RGB; return true;
    case Format::IA8:
    case Format::IA16: model = ColourModel::Grey; return true;
    case Format::CMYKA8: model = ColourModel::CMYK; return true;
    case Format::LabA16: model = ColourModel::Lab; return true;
    default: return false;
  }
}

std::vector<Kernel::Consolidated<ColourProfile>> ICCManager::GetAvailableProfilesForFormat(Format format) const {
  ColourModel model;
  if (!ColourModelOf(format, model)) return {};
  // The format's default profile comes first.
  std::vector<const char*> names;
  switch (model) {
    case ColourModel::RGB: names = {"sRGB", "Linear sRGB", "Wide Gamut RGB"}; break;
    case ColourModel::Grey: names = {"Generic Gray", "Linear Gray"}; break;
    case ColourModel::CMYK: names = {"Generic CMYK", "Uncoated CMYK"}; break;
    case ColourModel::Lab: names = {"Lab D50"}; break;
  }
  std::vector<Kernel::Consolidated<ColourProfile>> profiles;
  for (const char* name : names) profiles.push_back(ColourProfile::Make(name, model));
  return profiles;
}

} // namespace Raster
