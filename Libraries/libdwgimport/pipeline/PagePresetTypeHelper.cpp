#include "pipeline/PagePresetTypeHelper.h"

namespace DwgImport {

std::vector<Tessary::EnumValueDescriptor> PagePresetTypeHelper::GetPagePresetEnumValues(
    PagePresetType type, const DocumentPresetManager& presets, const Kernel::LocalisedString& placeholder) {
  std::vector<Tessary::EnumValueDescriptor> entries;
  entries.push_back(
      {0, 0,
       Kernel::LocalisedString::CreateFakeFromString(Kernel::FormatString("<%1>", {placeholder.ToString().Bytes()}))});
  if (type == -1) {
    int value = 0;
    for (const auto& preset : presets.GetUserPresetsWithNames())
      entries.push_back({++value, 1, Kernel::LocalisedString::CreateFakeFromString(preset.first)});
    return entries;
  }
  std::vector<int> categories;
  switch (type) {
    case 0: categories = {1, 2}; break;
    case 1: categories = {3, 4}; break;
    case 2: categories = {5}; break;
    case 3: categories = {6}; break;
    case 4: categories = {8}; break;
    case 5: categories = {9}; break;
    default: categories = {1}; break;
  }
  for (std::size_t k = 0; k < categories.size(); ++k) {
    for (int i = 0; i < DocumentSize::kRecordCount; ++i) {
      const DocumentSize::SizeRec* rec = DocumentSize::GetSizeRec(i);
      if (rec && rec->category == categories[k])
        entries.push_back({i, static_cast<int>(k) + 1, Kernel::LocalisedString::CreateFakeFromString(rec->name)});
    }
  }
  return entries;
}

int PagePresetTypeHelper::GetDefaultPreset(PagePresetType type,
                                           const Kernel::Counted<const DocumentPresetManager>& presets, int fallback) {
  switch (type) {
    case 0: return 5;
    case 1: return 41;
    case 2: return 75;
    case 3: return 91;
    case 4: return 109;
    case 5: return 127;
    case -1: return presets && !presets->GetUserPresets().empty() ? 1 : fallback;
    default: return 0;
  }
}

Kernel::Counted<DocumentPresetOptions> PagePresetTypeHelper::CreatePresetOptionsFromSizeRec(
    PagePresetType type, const DocumentSize::SizeRec& size) {
  auto options = Kernel::MakeCounted<DocumentPresetOptions>();
  options->presetType = type;
  options->name = Kernel::StringUtf8();
  options->fromPreset = true;
  options->width = size.width;
  options->height = size.height;
  options->dpi = size.dpi;
  options->units = size.units;
  options->measurement = size.units == 1 ? 0 : 4;
  options->landscape = !size.portrait;
  if (options->landscape) options->facingPages = 0;
  return options;
}

} // namespace DwgImport
