#include "host/DrawingImportPanel.h"

#include <algorithm>

#include "Kernel/Log.h"
#include "pipeline/ImportError.h"
#include "pipeline/RegisterDwgImportLoadProc.h"

QString DrawingImportPanel::title() const {
  return QString::fromStdString(DwgImport::ImportOptionsController::TitleStr().ToString().Bytes());
}

bool DrawingImportPanel::loadFile(const std::string& path, std::string& reason) {
  // The saved state replaces everything the controller holds, so it comes first.
  m_controller.LoadPersistent();
  const DwgImport::ImportError status = m_controller.LoadFile(path);
  if (status == DwgImport::Success) return true;
  // The reader's own reason where it gave one: the import says the same for the same file.
  const std::string& failure = m_controller.GetReadFailure().Bytes();
  reason = failure.empty() ? DwgImport::ImportErrorMessage(status).ToString().Bytes() : failure;
  return false;
}

void DrawingImportPanel::saveState() {
  if (!m_controller.SavePersistent())
    Kernel::Log().WriteLine("Folian: the import panel's state could not be saved to %1",
                            m_controller.GetStateFilePath().GetString().Bytes());
}

void ApplyPicturePreferences(const MacShell::UserDefaults& defaults, DwgImport::ImportOptions& options) {
  options.ConfinePictures = defaults.boolForKey(kLocalPicturesKey);
  options.PictureFolders.clear();
  if (!options.ConfinePictures) return;
  const std::string folders = defaults.stringForKey(kPictureFoldersKey);
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    if (end > start) options.PictureFolders.emplace_back(folders.substr(start, end - start));
    start = end + 1;
  }
}

Kernel::Counted<const LoadDocumentOptions> DrawingImportPanel::options() const {
  const Kernel::Counted<DwgImport::ImportOptions> options = m_controller.GetImportOptions();
  ApplyPicturePreferences(MacShell::UserDefaults::standardUserDefaults(), *options);
  return Kernel::Counted<const LoadDocumentOptions>(options);
}

void DrawingImportPanel::Register() {
  DwgImport::RegisterDwgImportLoadProc();
  MacShellQt::RegisterImportPanel({"dwg", "dxf", "dxb"}, [] { return std::make_unique<DrawingImportPanel>(); });
}
