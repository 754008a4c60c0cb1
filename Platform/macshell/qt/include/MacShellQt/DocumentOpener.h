#pragma once
// Opening documents from files (File > Open, Open Recent, a drop on the window, the command line). The file's
// import panel reads it, then shows as a dialog over its controller (skipped for files named on the command line,
// which import with the panel's saved state), and the file is loaded by the load function registered for its
// extension. The reading and the loading run on worker threads behind a progress dialog. The result becomes a
// document of the application controller and a tab of the main window; a failure shows its reason in an alert.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Aspecta/LoadDocumentOptions.h"
#include "Kernel/Counted.h"
#include "Tessary/UIController.h"

namespace MacShell {
class Document;
class Object;
} // namespace MacShell

namespace MacShellQt {

class ReflectedDialog;

// The import options panel of a file type, as the host drives it.
class ImportPanel {
public:
  virtual ~ImportPanel() = default;
  virtual QString title() const = 0;
  virtual Tessary::WindowController& controller() = 0;
  // Restores the panel's saved state, then reads the file into it; false with the reason when it cannot.
  virtual bool loadFile(const std::string& path, std::string& reason) = 0;
  // Keeps the panel's state for the next import.
  virtual void saveState() = 0;
  // The options the load function gets.
  virtual Kernel::Counted<const LoadDocumentOptions> options() const = 0;
};

using ImportPanelFactory = std::function<std::unique_ptr<ImportPanel>()>;

// Extensions without the dot, any case.
void RegisterImportPanel(const std::vector<std::string>& extensions, ImportPanelFactory factory);
std::vector<std::string> ImportPanelExtensions();

// Opens a file as above; the reading, the dialog and the import come after this returns.
void OpenDocumentAtPath(const std::string& path, bool askForOptions);
// Imports an open document's file again, with the options it was opened with, without asking; the new document
// takes the old one's place (its tab, in front) once the import has succeeded. A failure leaves the old document
// as it was and shows its reason. False, doing nothing, for a document that was not opened from a file.
bool ReloadDocument(const MacShell::Document* document);
// Waits for every import still running (their documents are dropped when the application is quitting).
void WaitForImports();
// Whether an import is running now (its drawing being read for the panel included).
bool ImportRunning();

// Called with each import panel dialog before it runs (tests answer it); it runs modally when the hook is empty.
void SetImportDialogHook(std::function<int(ReflectedDialog&)> hook);

} // namespace MacShellQt
