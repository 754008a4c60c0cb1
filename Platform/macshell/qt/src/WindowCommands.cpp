#include "MacShellQt/WindowCommands.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Aspecta/DocumentController.h"
#include "Aspecta/DocumentRenderer.h"
#include "MacShell/AlertPanel.h"
#include "MacShell/AppController.h"
#include "MacShell/Application.h"
#include "MacShell/Menu.h"
#include "MacShell/OpenPanel.h"
#include "MacShellQt/DocumentOpener.h"
#include "MacShellQt/DocumentRecords.h"
#include "MacShellQt/MainWindow.h"
#include "MacShellQt/QtServices.h"
#include "MacShellQt/RecentDocuments.h"
#include "MacShellQt/WelcomeWindow.h"

namespace MacShellQt {

namespace {

QString Decoded(const std::string& path) { return QFile::decodeName(path.c_str()); }
std::string Encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

MacShell::Document* CurrentDocument() {
  MacShell::AppController* controller = MacShell::AppController::controller();
  return controller ? controller->getCurrentDocument() : nullptr;
}

Kernel::Counted<DocumentController const> CurrentController() {
  const MacShell::Document* document = CurrentDocument();
  return document ? document->safeDocumentController() : Kernel::Counted<DocumentController const>();
}

int g_exportsRunning = 0;

void Say(const QString& message) {
  if (MainWindow* window = MainWindow::instance()) window->statusBar()->showMessage(message, 10000);
}

constexpr const char* kPngResolutionKey = "export/pngResolution";
// The resolution a PNG export proposes the first time: a sheet comes out as sharp as it prints.
constexpr int kDefaultPngResolution = 300;
// The largest image the renderer draws in memory.
constexpr double kMostPngPixels = double(1 << 26);
constexpr double kMostPngSide = 32767;

// The size of the document's PNG at a resolution: its spreads one below the other, in pixels.
QSizeF PngSize(const DocumentController& controller, double dpi) {
  double width = 0, height = 0;
  if (const DocumentNode* document = controller.GetDocument().Get())
    for (const auto& child : document->GetChildren(StructureInterface::ChildListChildren))
      if (const auto* spread = dynamic_cast<const SpreadNode*>(child.Get())) {
        const auto r = spread->GetSpreadRect();
        width = std::max(width, std::abs(r.right - r.left));
        height += std::abs(r.bottom - r.top);
      }
  const double scale = dpi / controller.GetDpi();
  return QSizeF(std::ceil(width * scale), std::ceil(height * scale));
}

// Asks the resolution of a PNG export, showing the size the image will have; empty when the user cancels. The
// answer is proposed the next time.
std::optional<int> AskPngResolution(const DocumentController& controller) {
  QDialog dialog(MainWindow::instance());
  dialog.setObjectName("PngResolutionDialog");
  dialog.setWindowTitle("Export as PNG");
  auto* form = new QFormLayout(&dialog);
  auto* resolution = new QSpinBox(&dialog);
  resolution->setObjectName("PngResolution");
  resolution->setRange(10, 2400);
  resolution->setSuffix(" dpi");
  resolution->setValue(ApplicationSettings()->value(kPngResolutionKey, kDefaultPngResolution).toInt());
  form->addRow("Resolution:", resolution);
  auto* size = new QLabel(&dialog);
  size->setObjectName("PngSize");
  form->addRow("Image size:", size);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  const auto update = [&] {
    const QSizeF pixels = PngSize(controller, resolution->value());
    const bool fits = pixels.width() * pixels.height() <= kMostPngPixels && pixels.width() <= kMostPngSide &&
                      pixels.height() <= kMostPngSide;
    size->setText(QString("%1 × %2 pixels%3")
                      .arg(qint64(pixels.width()))
                      .arg(qint64(pixels.height()))
                      .arg(fits ? "" : ": too large, choose a lower resolution"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(fits);
  };
  QObject::connect(resolution, &QSpinBox::valueChanged, &dialog, update);
  update();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  ApplicationSettings()->setValue(kPngResolutionKey, resolution->value());
  return resolution->value();
}

class WindowCommands : public MacShell::Object {
public:
  bool RespondsToSelector(MacShell::Selector action) const override { return Find(action) != nullptr; }

  bool PerformSelector(MacShell::Selector action, MacShell::Object* sender) override {
    const Command* command = Find(action);
    if (!command) return false;
    (this->*command->perform)(sender);
    return true;
  }

  bool validateMenuItem(MacShell::MenuItem& item) override {
    const Command* command = Find(item.action());
    if (!command) return false;
    if (command->validate) return (this->*command->validate)(item);
    return true;
  }

private:
  using Perform = void (WindowCommands::*)(MacShell::Object*);
  using Validate = bool (WindowCommands::*)(MacShell::MenuItem&);
  struct Command {
    const char* action;
    Perform perform;
    Validate validate; // null: always enabled
  };

  static const Command* Find(MacShell::Selector action) {
    static const Command commands[] = {
        {"openDocument:", &WindowCommands::openDocument, nullptr},
        {"openRecentDocument:", &WindowCommands::openRecentDocument, &WindowCommands::validateRecent},
        {"clearRecentDocuments:", &WindowCommands::clearRecentDocuments, &WindowCommands::validateClearRecent},
        {"performClose:", &WindowCommands::performClose, &WindowCommands::needsDocument},
        {"reloadDocument:", &WindowCommands::reloadDocument, &WindowCommands::needsFile},
        {"exportDocumentAsPDF:", &WindowCommands::exportAsPdf, &WindowCommands::needsDocument},
        {"exportDocumentAsPNG:", &WindowCommands::exportAsPng, &WindowCommands::needsDocument},
        {"exportDocumentAsSVG:", &WindowCommands::exportAsSvg, &WindowCommands::needsDocument},
        {"showWelcomeWindow:", &WindowCommands::showWelcomeWindow, nullptr},
        {"orderFrontStandardAboutPanel:", &WindowCommands::showAbout, nullptr},
    };
    if (!action) return nullptr;
    for (const Command& command : commands)
      if (action.Name() == command.action) return &command;
    return nullptr;
  }

  void openDocument(MacShell::Object*) {
    auto panel = MacShell::OpenPanel::openPanel();
    panel->allowedFileTypes = ImportPanelExtensions();
    panel->directory = LastFolder();
    panel->beginSheetModalForMainWindow([panel](int response) {
      if (response != MacShell::NSModalResponseOK || panel->path().empty()) return;
      SetLastFolder(Encoded(QFileInfo(Decoded(panel->path())).absolutePath()));
      OpenDocumentAtPath(panel->path(), true);
    });
  }

  // Chosen from the submenu: the item carries its file. The submenu's holder is filled here each time the menu
  // is validated, so that it lists the files as they are now.
  void openRecentDocument(MacShell::Object* sender) {
    const auto* item = dynamic_cast<const MacShell::MenuItem*>(sender);
    if (item && !item->representedObject().empty()) OpenDocumentAtPath(item->representedObject(), true);
  }

  bool validateRecent(MacShell::MenuItem& item) {
    if (!item.representedObject().empty()) return QFileInfo(Decoded(item.representedObject())).isFile();
    const std::vector<std::string> recent = RecentDocuments();
    if (!item.submenu()) item.setSubmenu(std::make_shared<MacShell::Menu>(item.title()));
    MacShell::Menu& menu = *item.submenu();
    while (menu.numberOfItems() > 0) menu.removeItemAtIndex(0);
    for (const std::string& path : recent) {
      auto entry = menu.insertItemWithTitle(QFileInfo(Decoded(path)).fileName().toStdString(), item.action(), "",
                                            menu.numberOfItems());
      entry->setRepresentedObject(path);
      entry->setToolTip(Decoded(path).toStdString());
    }
    if (!recent.empty()) {
      menu.addItem(MacShell::MenuItem::separatorItem());
      menu.insertItemWithTitle("Clear Menu", MacShell::Selector::Named("clearRecentDocuments:"), "",
                               menu.numberOfItems());
    }
    return !recent.empty();
  }

  void clearRecentDocuments(MacShell::Object*) { ClearRecentDocuments(); }
  bool validateClearRecent(MacShell::MenuItem&) { return !RecentDocuments().empty(); }

  void performClose(MacShell::Object*) {
    MacShell::AppController* controller = MacShell::AppController::controller();
    MacShell::Document* document = CurrentDocument();
    if (!controller || !document) return;
    controller->closeDocument(document);
    AfterAction();
  }

  void reloadDocument(MacShell::Object*) { ReloadDocument(CurrentDocument()); }

  bool needsFile(MacShell::MenuItem& item) {
    const MacShell::Document* document = CurrentDocument();
    const bool has = FindDocumentRecord(document) != nullptr;
    item.setToolTip(has        ? std::string()
                    : document ? "This document was not opened from a file"
                               : "Open a drawing first");
    return has;
  }

  bool needsDocument(MacShell::MenuItem& item) {
    const bool has = CurrentDocument() != nullptr;
    item.setToolTip(has ? std::string() : "Open a drawing first");
    return has;
  }

  void exportAsPdf(MacShell::Object*) { exportAs("pdf"); }
  void exportAsPng(MacShell::Object*) { exportAs("png"); }
  void exportAsSvg(MacShell::Object*) { exportAs("svg"); }

  void exportAs(const std::string& format) {
    const MacShell::Document* document = CurrentDocument();
    if (!document) return;
    // A PNG is pixels: the user chooses how many, the document's own resolution being a screen's at most.
    std::optional<int> resolution;
    if (format == "png") {
      const Kernel::Counted<DocumentController const> controller = document->safeDocumentController();
      if (!controller || !(resolution = AskPngResolution(*controller))) return;
    }
    auto panel = MacShell::SavePanel::savePanel();
    panel->allowedFileTypes = {format};
    const DocumentRecord* record = FindDocumentRecord(document);
    const QFileInfo source(Decoded(record ? record->path : std::string()));
    panel->directory = record ? Encoded(source.absolutePath()) : LastFolder();
    panel->nameFieldStringValue =
        Encoded((record ? source.completeBaseName() : QString("Untitled")) + "." + QString::fromStdString(format));
    panel->beginSheetModalForMainWindow([panel, format, resolution](int response) {
      if (response != MacShell::NSModalResponseOK || panel->path().empty()) return;
      std::string path = panel->path();
      if (DocumentRenderer::FormatOfName(path) != DocumentRenderer::FormatOfName("." + format)) path += "." + format;
      ExportCurrentDocument(path, resolution.value_or(0));
    });
  }

  void showWelcomeWindow(MacShell::Object*) {
    MacShell::AppController* controller = MacShell::AppController::controller();
    if (!controller) return;
    controller->showWelcomePanel();
    if (QWidget* welcome = VisibleWelcomeWindow()) {
      welcome->raise();
      welcome->activateWindow();
    }
  }

  void showAbout(MacShell::Object*) {
    QMessageBox box(MainWindow::instance());
    box.setObjectName("AboutBox");
    box.setWindowTitle("About " + QApplication::applicationDisplayName());
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(AboutText()));
    box.setIcon(QMessageBox::Information);
    box.exec();
  }
};

struct ExportResult {
  bool written = false;
  std::string error;
  // The files written, or the one that could not be.
  std::vector<std::string> paths;
};

} // namespace

MacShell::Object& WindowCommandsResponder() {
  static WindowCommands responder;
  return responder;
}

bool ExportCurrentDocument(const std::string& path, double pngResolution) {
  const Kernel::Counted<DocumentController const> controller = CurrentController();
  if (!controller || !controller->GetDocument()) return false;
  RenderOptions options;
  options.documentDpi = controller->GetDpi();
  options.outputDpi = pngResolution > 0 ? pngResolution : options.documentDpi;
  options.background = 0xFFFFFFFFu;
  const QString version = QApplication::applicationVersion();
  options.title = QFileInfo(Decoded(path)).completeBaseName().toStdString();
  if (const DocumentRecord* record = FindDocumentRecord(CurrentDocument()))
    options.title = QFileInfo(Decoded(record->path)).fileName().toStdString();
  options.creator =
      (QApplication::applicationDisplayName() + (version.isEmpty() ? QString() : " " + version)).toStdString();
  const std::optional<ExportFormat> format = DocumentRenderer::FormatOfName(path);
  if (!format) return false;
  ++g_exportsRunning;
  Say("Exporting to " + Decoded(path) + "…");
  auto* watcher = new QFutureWatcher<ExportResult>(qApp);
  QObject::connect(watcher, &QFutureWatcher<ExportResult>::finished, watcher, [watcher, path] {
    const ExportResult result = watcher->result();
    watcher->deleteLater();
    --g_exportsRunning;
    if (result.written) {
      Say("Exported to " + Decoded(result.paths.front()) +
          (result.paths.size() > 1 ? QString::fromUtf8(" … ") + QFileInfo(Decoded(result.paths.back())).fileName() +
                                         QString(" (%1 sheets)").arg(result.paths.size())
                                   : QString()));
      return;
    }
    MacShell::RunAlertPanel("The document could not be exported.", "%@\n\n%@", "OK", "", "",
                            {Decoded(result.paths.empty() ? path : result.paths.back()).toStdString(), result.error});
  });
  // The writer holds its own reference: the document stays whole while it is written, even if it is closed. A PNG
  // or an SVG holds one sheet: each goes to a file of its own, numbered (plan-1.png, plan-2.png, ...).
  watcher->setFuture(QtConcurrent::run([controller, path, options, format] {
    ExportResult result;
    for (const DocumentRenderer::Sheet& sheet :
         DocumentRenderer::SheetFiles(*format, *controller->GetDocument(), path)) {
      result.paths.push_back(sheet.path);
      result.written = DocumentRenderer::Write(*format, *sheet.node, sheet.path, options, &result.error);
      if (!result.written) break;
    }
    return result;
  }));
  return true;
}

bool ExportRunning() { return g_exportsRunning > 0; }

std::string AboutText() {
  const QString version = QApplication::applicationVersion();
  return (QApplication::applicationDisplayName() + (version.isEmpty() ? QString() : " " + version) +
          "\n\nA page-layout application that opens DWG, DXF and DXB drawings and exports them as PDF, PNG or SVG.")
      .toStdString();
}

} // namespace MacShellQt
