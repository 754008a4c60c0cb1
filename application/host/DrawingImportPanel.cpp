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

namespace {

// The folders of a list separated by ':', as in a search path, in order; empty entries name none.
std::vector<Kernel::StringUtf8> FolderList(const std::string& list) {
  std::vector<Kernel::StringUtf8> folders;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (end > start) folders.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

} // namespace

void ApplyImportPreferences(const MacShell::UserDefaults& defaults, DwgImport::ImportOptions& options) {
  options.ConfinePictures = defaults.boolForKey(kLocalPicturesKey);
  options.PictureFolders.clear();
  if (options.ConfinePictures) options.PictureFolders = FolderList(defaults.stringForKey(kPictureFoldersKey));
  options.ShxFontFolders = FolderList(defaults.stringForKey(kShxFontFoldersKey));
  options.Unlimited = defaults.boolForKey(kUnlimitedImportKey);
}

Kernel::Counted<const LoadDocumentOptions> DrawingImportPanel::options() const {
  const Kernel::Counted<DwgImport::ImportOptions> options = m_controller.GetImportOptions();
  ApplyImportPreferences(MacShell::UserDefaults::standardUserDefaults(), *options);
  return Kernel::Counted<const LoadDocumentOptions>(options);
}

void DrawingImportPanel::Register() {
  DwgImport::RegisterDwgImportLoadProc();
  MacShellQt::RegisterImportPanel({"dwg", "dxf", "dxb"}, [] { return std::make_unique<DrawingImportPanel>(); });
}
