#include "pipeline/RegisterDwgImportLoadProc.h"

#include <mutex>

#include "Aspecta/PluginManager.h"
#include "Kernel/Counted.h"
#include "Raster/ICCManager.h"
#include "pipeline/BuildDocument.h"
#include "pipeline/ImportOptions.h"

namespace DwgImport {

namespace {

Kernel::Counted<DocumentNode> TryLoadDwgDxf(DocumentController& controller, const Kernel::StringUtf8& path,
                                            Kernel::Counted<const LoadDocumentOptions> options,
                                            OpenDocumentFailedNotification& notification) {
  Kernel::Counted<const ImportOptions> importOptions = Kernel::fast_dynamic_cast<const ImportOptions>(options);
  if (!importOptions) importOptions = ImportOptions::MakeDefaults();

  Kernel::UnitValue::UnitType unitType = Kernel::UnitValue::UnitTypeMillimetres;
  Kernel::Counted<DocumentNode> document = BuildDocument(path, importOptions, notification, unitType);
  if (!document) return nullptr;

  VisibilityOptions visibility = controller.GetVisibilityOptions();
  visibility.SetShowBleed(false);
  controller.SetVisibilityOptions(visibility);
  controller.SetUnitType(unitType);
  // The build refused any DPI that is not usable, so the converter gets a usable one.
  const double dpi = ImportOptions::ResolvedDpi(importOptions->GetDpi());
  controller.SetUnitConverter(Kernel::MakeCounted<Kernel::UnitValueConverter>(dpi, -1.0));
  controller.SetProfile(Raster::ICCManager::GetInstance()->GetDefaultProfileForFormat(Raster::Format::RGBA8));
  return document;
}

} // namespace

void RegisterDwgImportLoadProc() {
  static std::once_flag once;
  std::call_once(once, [] {
    PluginManager::GetInstance().RegisterLoadDocumentFunction(&TryLoadDwgDxf, {"dwg", "dxf", "dxb"});
  });
}

} // namespace DwgImport
