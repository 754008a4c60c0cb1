#include "MacShellQt/DocumentOpener.h"

#include <QApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <map>

#include "Aspecta/AspectaController.h"
#include "Aspecta/CanvasTools.h"
#include "Aspecta/Commands.h"
#include "MacShell/AlertPanel.h"
#include "MacShell/AppController.h"
#include "MacShell/Application.h"
#include "MacShellQt/DocumentCanvas.h"
#include "MacShellQt/DocumentRecords.h"
#include "MacShellQt/MainWindow.h"
#include "MacShellQt/RecentDocuments.h"
#include "MacShellQt/ReflectedDialog.h"

namespace MacShellQt {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Extension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Lower(path.substr(dot + 1));
}

std::map<std::string, ImportPanelFactory>& Panels() {
  static std::map<std::string, ImportPanelFactory> panels;
  return panels;
}

std::function<int(ReflectedDialog&)>& DialogHook() {
  static std::function<int(ReflectedDialog&)> hook;
  return hook;
}

// What an import left behind for the interface thread.
struct ImportResult {
  Kernel::Counted<DocumentController> controller;
  int resultCode = 0;
  std::vector<std::string> warnings;
  std::string failureReason;
  std::string exception;
};

// An import under way: the panel reading the drawing, then the load function.
struct RunningImport {
  QFuture<void> future;
  bool abandoned = false;
};

std::vector<std::shared_ptr<RunningImport>>& Running() {
  static std::vector<std::shared_ptr<RunningImport>> running;
  return running;
}

QString FileName(const std::string& path) { return QFileInfo(QFile::decodeName(path.c_str())).fileName(); }

void ShowFailure(const std::string& path, std::string reason) {
  // The import's reasons are written to follow a colon ("cannot import a.dxf: the file is empty"); on their own
  // line they start with a capital.
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  MacShell::RunAlertPanel("The drawing could not be opened.", "%@\n\n%@", "OK", "", "",
                          {FileName(path).toStdString(), reason});
}

// What the load function's result code means to this host, when the import gave no reason of its own.
std::string ReasonForCode(int resultCode) {
  switch (resultCode) {
    case 10: return "The file could not be read as a drawing, or it has none of the layouts asked for.";
    case 40: return "The import failed while it built the document.";
    case 0: return "The drawing has nothing to show on a page.";
    default: return "The import failed (failure code " + std::to_string(resultCode) + ").";
  }
}

std::string ReasonFor(const ImportResult& result) {
  if (!result.exception.empty()) return "The import stopped: " + result.exception;
  std::string reason = result.failureReason.empty() ? ReasonForCode(result.resultCode) : result.failureReason;
  for (const std::string& warning : result.warnings) reason += "\n" + warning;
  return reason;
}

ImportResult RunLoad(const std::string& path, Kernel::Counted<const LoadDocumentOptions> options) {
  ImportResult result;
  try {
    auto command = Kernel::MakeCounted<LoadDocumentCommand>(path, true, LoadDocumentModeConvert, false,
                                                            AspectaController::GetInstance().GetLoadRAWLinear(),
                                                            std::move(options));
    command->Execute();
    result.resultCode = command->GetNotification().GetResultCode();
    for (const auto& warning : command->GetNotification().GetWarnings()) result.warnings.push_back(warning.Bytes());
    result.failureReason = command->GetNotification().GetFailureReason().Bytes();
    if (command->GetController() && command->GetController()->GetDocument())
      result.controller = command->GetController();
  } catch (const std::exception& e) {
    result.exception = e.what();
  } catch (...) {
    result.exception = "an unknown error";
  }
  return result;
}

// The canvas tools a document from a file starts with, by tool ID: select (1), node (3), zoom (138) and view (0).
// The key tables and context menus find them in the controller's tool list.
void AddCanvasTools(DocumentController& controller) {
  controller.AddTool(Kernel::MakeCounted<SelectTool>(1));
  controller.AddTool(Kernel::MakeCounted<NodeTool>(3));
  controller.AddTool(Kernel::MakeCounted<ZoomTool>(138));
  controller.AddTool(Kernel::MakeCounted<ViewTool>(0));
}

// The imported document opens; with `replacing` (the view of the document it reloads), in that document's place,
// its tab, in front, when it is still open.
void Finish(const std::string& path, Kernel::Counted<const LoadDocumentOptions> options, const ImportResult& result,
            const QPointer<DocumentCanvas>& replacing = {}) {
  MacShell::AppController* controller = MacShell::AppController::controller();
  if (!controller) return;
  if (!result.controller) {
    ShowFailure(path, ReasonFor(result));
    return;
  }
  AddCanvasTools(*result.controller);
  MainWindow* window = MainWindow::instance();
  MacShell::Document* document = controller->openDocument(Kernel::Counted<DocumentController const>(result.controller));
  if (!document) return;
  SetDocumentTitle(document, FileName(path));
  RecordDocument(document, {path, result.warnings, std::move(options)});
  if (window && replacing) {
    const int place = window->documentTabs()->indexOf(replacing);
    controller->closeDocument(replacing->document());
    controller->makeDocumentCurrent(document);
    window->sync();
    if (DocumentCanvas* canvas = window->canvasFor(document); canvas && place >= 0)
      window->documentTabs()->tabBar()->moveTab(window->documentTabs()->indexOf(canvas), place);
  }
  NoteRecentDocument(path);
  // Said on standard output so that a script driving the window knows when the drawing is on screen.
  std::printf("%s: opened %s\n", QApplication::applicationName().toUtf8().constData(), path.c_str());
  std::fflush(stdout);
  if (window) {
    window->sync();
    // What the import had to leave out is worth knowing, not worth a dialog: its first line here, the whole of it
    // behind the status bar's notes button for as long as the document is open.
    if (!result.warnings.empty())
      window->statusBar()->showMessage(QString::fromStdString(result.warnings.front()).section('\n', 0, 0), 15000);
  }
}

// A progress dialog over the window while a step runs; cancelling abandons the import.
QProgressDialog* ShowProgress(const QString& text, const std::shared_ptr<RunningImport>& running) {
  auto* progress = new QProgressDialog(text, "Cancel", 0, 0, MainWindow::instance());
  progress->setObjectName("ImportProgress");
  progress->setWindowModality(Qt::WindowModal);
  progress->setMinimumDuration(300);
  QObject::connect(progress, &QProgressDialog::canceled, progress, [running] { running->abandoned = true; });
  return progress;
}

// Runs work on a worker behind a progress dialog, then done(result) on the interface thread unless the import
// was abandoned or the application is quitting. The step counts as an import running until then.
template <typename Result>
void RunStep(const QString& text, std::function<Result()> work, std::function<void(const Result&)> done) {
  auto running = std::make_shared<RunningImport>();
  auto* watcher = new QFutureWatcher<Result>(qApp);
  QProgressDialog* progress = ShowProgress(text, running);
  QObject::connect(watcher, &QFutureWatcher<Result>::finished, watcher, [running, progress, watcher, done] {
    if (progress->wasCanceled()) running->abandoned = true;
    progress->reset();
    progress->deleteLater();
    const Result result = watcher->result();
    watcher->deleteLater();
    std::erase(Running(), running);
    const MacShell::Application* app = MacShell::Application::shared();
    if (running->abandoned || !app || app->isTerminating()) return;
    done(result);
  });
  Running().push_back(running);
  const QFuture<Result> future = QtConcurrent::run(std::move(work));
  running->future = future;
  watcher->setFuture(future);
}

// The load function has no point at which it can stop: cancelling leaves it to finish on its own and drops its
// document.
void StartImport(const std::string& path, Kernel::Counted<const LoadDocumentOptions> options,
                 const QPointer<DocumentCanvas>& replacing = {}) {
  RunStep<ImportResult>(
      "Importing " + FileName(path) + "…", [path, options] { return RunLoad(path, options); },
      [path, options, replacing](const ImportResult& result) { Finish(path, options, result, replacing); });
}

} // namespace

void RegisterImportPanel(const std::vector<std::string>& extensions, ImportPanelFactory factory) {
  for (const std::string& extension : extensions) Panels()[Lower(extension)] = factory;
}

std::vector<std::string> ImportPanelExtensions() {
  std::vector<std::string> extensions;
  for (const auto& [extension, factory] : Panels()) extensions.push_back(extension);
  return extensions;
}

void SetImportDialogHook(std::function<int(ReflectedDialog&)> hook) { DialogHook() = std::move(hook); }

void OpenDocumentAtPath(const std::string& path, bool askForOptions) {
  const QFileInfo info(QFile::decodeName(path.c_str()));
  // Only regular files: a folder or a device named here is nothing to import.
  if (!info.isFile()) {
    ShowFailure(path, info.exists() ? "It is not a regular file." : "There is no such file.");
    return;
  }
  auto found = Panels().find(Extension(path));
  if (found == Panels().end() || !found->second) {
    ShowFailure(path, "Files of this type cannot be opened.");
    return;
  }
  // Reading the drawing into its panel takes as long as reading the drawing: a worker does it.
  std::shared_ptr<ImportPanel> panel = found->second();
  if (!panel) {
    ShowFailure(path, "The drawing could not be read.");
    return;
  }
  struct Read {
    bool ok = false;
    std::string reason;
  };
  RunStep<Read>(
      "Reading " + FileName(path) + "…",
      [panel, path] {
        Read read;
        read.ok = panel->loadFile(path, read.reason);
        return read;
      },
      [panel, path, askForOptions](const Read& read) {
        if (!read.ok) {
          ShowFailure(path, read.reason.empty() ? "The drawing could not be read." : read.reason);
          return;
        }
        if (askForOptions) {
          ReflectedDialog dialog(panel->controller(), panel->title(), MainWindow::instance());
          const int answer = DialogHook() ? DialogHook()(dialog) : dialog.exec();
          if (answer != QDialog::Accepted) return;
          panel->saveState();
        }
        StartImport(path, panel->options());
      });
}

bool ReloadDocument(const MacShell::Document* document) {
  const DocumentRecord* record = FindDocumentRecord(document);
  if (!record || !record->options) return false;
  const QFileInfo info(QFile::decodeName(record->path.c_str()));
  if (!info.isFile()) {
    ShowFailure(record->path, info.exists() ? "It is not a regular file." : "There is no such file.");
    return true;
  }
  MainWindow* window = MainWindow::instance();
  StartImport(record->path, record->options, QPointer<DocumentCanvas>(window ? window->canvasFor(document) : nullptr));
  return true;
}

void WaitForImports() {
  for (const auto& running : std::vector<std::shared_ptr<RunningImport>>(Running())) {
    running->abandoned = true;
    running->future.waitForFinished();
  }
}

bool ImportRunning() { return !Running().empty(); }

} // namespace MacShellQt
