#include "host/DrawingImportPanel.h"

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

Kernel::Counted<const LoadDocumentOptions> DrawingImportPanel::options() const {
  return Kernel::Counted<const LoadDocumentOptions>(m_controller.GetImportOptions());
}

void DrawingImportPanel::Register() {
  DwgImport::RegisterDwgImportLoadProc();
  MacShellQt::RegisterImportPanel({"dwg", "dxf", "dxb"}, [] { return std::make_unique<DrawingImportPanel>(); });
}
