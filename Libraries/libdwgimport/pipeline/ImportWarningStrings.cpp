#include "pipeline/ImportWarningStrings.h"

#include "Kernel/LocalisedString.h"

namespace DwgImport {

namespace {
Kernel::StringUtf8 Localised(const char* english) {
  return Kernel::LocalisedString(english, "DWG/DXF Import").ToString();
}
} // namespace

const Kernel::StringUtf8 ImportWarningStrings::descriptionStr =
    Localised("Unsupported entities detected during import.\n");
const Kernel::StringUtf8 ImportWarningStrings::entityStr = Localised("1 entity");
const Kernel::StringUtf8 ImportWarningStrings::entitiesStr = Localised("%1 entities");
const Kernel::StringUtf8 ImportWarningStrings::instanceStr = Localised("1 instance");
const Kernel::StringUtf8 ImportWarningStrings::instancesStr = Localised("%1 instances");

} // namespace DwgImport
