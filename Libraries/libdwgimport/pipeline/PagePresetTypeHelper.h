#pragma once
// Fills page-preset menus for option controllers that ask for a new document's page: the user's own presets
// (type -1) or one of the built-in families (types 0 to 5).

#include <cstdint>
#include <vector>

#include "Aspecta/DocumentPresets.h"
#include "Kernel/Counted.h"
#include "Kernel/LocalisedString.h"
#include "Tessary/EnumValueDescriptor.h"

namespace DwgImport {

class PagePresetTypeHelper {
public:
  using PagePresetType = std::int32_t;

  // The placeholder entry (value 0) first, then the presets of the type with their size-record indexes (or
  // their 1-based positions among the user's presets) as values.
  static std::vector<Tessary::EnumValueDescriptor> GetPagePresetEnumValues(PagePresetType type,
                                                                           const DocumentPresetManager& presets,
                                                                           const Kernel::LocalisedString& placeholder);
  static int GetDefaultPreset(PagePresetType type, const Kernel::Counted<const DocumentPresetManager>& presets,
                              int fallback);
  static Kernel::Counted<DocumentPresetOptions> CreatePresetOptionsFromSizeRec(PagePresetType type,
                                                                               const DocumentSize::SizeRec& size);
};

} // namespace DwgImport
