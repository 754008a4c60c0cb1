#pragma once
// The import options panel of drawings (DWG, DXF, DXB) as the window system drives it: the import library's
// panel controller, its state restored before a drawing is read into it and saved after the user confirmed it.

#include <string>

#include "MacShell/UserDefaults.h"
#include "MacShellQt/DocumentOpener.h"
#include "pipeline/ImportOptionsController.h"

// Preferences of where an import may read pictures from, for a machine that converts drawings made by others:
// with kLocalPicturesKey set, only from the drawing's folder and the folders kPictureFoldersKey lists (separated
// by ':'), and below them.
inline constexpr const char* kLocalPicturesKey = "com.corvanehq.Preferences.LocalPictures";
inline constexpr const char* kPictureFoldersKey = "com.corvanehq.Preferences.PictureFolders";
// The folders where the user keeps SHX font files (separated by ':'): a drawing's fonts are looked for there
// after the drawing's own folder.
inline constexpr const char* kShxFontFoldersKey = "com.corvanehq.Preferences.ShxFontFolders";
// Drawings the user trusts import without the limits on work and memory that keep hostile files in check.
inline constexpr const char* kUnlimitedImportKey = "com.corvanehq.Preferences.UnlimitedImport";

// The picture and font folder preferences and the lifting of the limits in defaults, set on options.
void ApplyImportPreferences(const MacShell::UserDefaults& defaults, DwgImport::ImportOptions& options);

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
