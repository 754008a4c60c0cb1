#pragma once
// The import options panel of drawings (DWG, DXF, DXB) as the window system drives it: the import library's
// panel controller, its state restored before a drawing is read into it and saved after the user confirmed it.

#include <string>

#include "MacShellQt/DocumentOpener.h"
#include "pipeline/ImportOptionsController.h"

class DrawingImportPanel : public MacShellQt::ImportPanel {
public:
  QString title() const override;
  Tessary::WindowController& controller() override { return m_controller; }
  bool loadFile(const std::string& path, std::string& reason) override;
  void saveState() override;
  Kernel::Counted<const LoadDocumentOptions> options() const override;

  // Registers the load function of the import library and this panel for its file types.
  static void Register();

private:
  DwgImport::ImportOptionsController m_controller;
};
