#include "MacShellQt/MainWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include "MacShell/AppController.h"
#include "MacShell/Application.h"
#include "MacShell/CommandControllerManager.h"
#include "MacShell/Delegates.h"
#include "MacShell/Document.h"
#include "MacShell/MenuResource.h"
#include "MacShell/WorkspaceInfo.h"
#include "MacShellQt/DocumentCanvas.h"
#include "MacShellQt/DocumentOpener.h"
#include "MacShellQt/DocumentRecords.h"
#include "MacShellQt/QtServices.h"
#include "MacShellQt/WelcomeWindow.h"
#include "Tessary/ToolCatalogue.h"

namespace MacShellQt {

namespace {

MainWindow* g_window = nullptr;

constexpr const char* kGeometryKey = "window/geometry";

QString Q(const std::string& text) { return QString::fromStdString(text); }

MacShell::Object* ChainTarget(MacShell::Selector action) {
  MacShell::Application* app = MacShell::Application::shared();
  return app ? app->targetForAction(action) : nullptr;
}

// Widgets that take typed text keep their keys: a letter typed into a field is not a tool shortcut.
bool TakesText(QObject* object) {
  return qobject_cast<QLineEdit*>(object) || qobject_cast<QTextEdit*>(object) ||
         qobject_cast<QPlainTextEdit*>(object) || qobject_cast<QAbstractSpinBox*>(object) ||
         (qobject_cast<QComboBox*>(object) && static_cast<QComboBox*>(object)->isEditable());
}

// The first item of the menu (submenus included) whose key equivalent is this key.
std::pair<MacShell::Menu*, std::size_t> FindKeyEquivalent(MacShell::Menu& menu, const TranslatedKey& key) {
  const auto& items = menu.itemArray();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MacShell::MenuItem& item = *items[i];
    if (item.submenu()) {
      if (auto found = FindKeyEquivalent(*item.submenu(), key); found.first) return found;
      continue;
    }
    if (!item.isSeparatorItem() && !item.keyEquivalent().empty() && item.keyEquivalent() == key.key &&
        item.keyEquivalentModifierMask() == key.modifierMask)
      return {&menu, i};
  }
  return {nullptr, 0};
}

// Whether the dock can be seen: shown, and not behind another dock's tab (a dock behind a tab stays "visible" to Qt,
// moved out of sight).
bool InView(const QDockWidget& dock) { return dock.isVisible() && !dock.visibleRegion().isEmpty(); }

} // namespace

MainWindow::MainWindow(MacShell::Application& application) : m_application(application) {
  g_window = this;
  setObjectName("MainWindow");
  // Where the user left it last time; the first time, a size that suits a drawing beside its panels.
  if (!restoreGeometry(ApplicationSettings()->value(kGeometryKey).toByteArray())) resize(1280, 820);
  setDockNestingEnabled(true);
  // Tabs of docks that share a place sit above them, as panel tabs do.
  setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
  m_tabs = new QTabWidget(this);
  m_tabs->setDocumentMode(true);
  m_tabs->setTabsClosable(true);
  setCentralWidget(m_tabs);
  QObject::connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
    auto* canvas = dynamic_cast<DocumentCanvas*>(m_tabs->widget(index));
    MacShell::AppController* controller = m_application.appController();
    if (canvas && controller) controller->closeDocument(canvas->document());
    sync();
  });
  m_modeBar = addToolBar("Work Modes");
  m_modeBar->setObjectName("WorkModes");
  m_modeBar->setMovable(false);
  m_modeLabel = new QLabel(this);
  m_toolLabel = new QLabel(this);
  m_zoomLabel = new QLabel(this);
  m_zoomLabel->setObjectName("ZoomLabel");
  statusBar()->addWidget(m_modeLabel);
  statusBar()->addWidget(m_toolLabel, 1);
  QObject::connect(m_tabs, &QTabWidget::currentChanged, this, [this] { updateStatus(); });
  auto* notes = new QPushButton("Import notes…", this);
  notes->setObjectName("ImportNotes");
  notes->setFlat(true);
  notes->setToolTip("What the import left out or worked around in this drawing");
  notes->hide();
  QObject::connect(notes, &QPushButton::clicked, this, [this] { showImportNotes(); });
  statusBar()->addPermanentWidget(notes);
  m_notesButton = notes;
  auto* reload = new QPushButton("Changed on disk: Reload", this);
  reload->setObjectName("ReloadChanged");
  reload->setFlat(true);
  reload->setToolTip("The drawing's file has changed since it was opened: import it again");
  reload->hide();
  QObject::connect(reload, &QPushButton::clicked, this, [this] {
    MacShell::AppController* controller = m_application.appController();
    if (controller) ReloadDocument(controller->getCurrentDocument());
  });
  statusBar()->addPermanentWidget(reload);
  m_reloadButton = reload;
  m_watcher = new QFileSystemWatcher(this);
  QObject::connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
                   [this](const QString& path) { fileChanged(path); });
  statusBar()->addPermanentWidget(m_zoomLabel);
  installCommandObjects();
  QObject::connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
    // The view in front is the current document: its layers, pages, tool and title are the window's.
    auto* canvas = dynamic_cast<DocumentCanvas*>(m_tabs->widget(index));
    MacShell::AppController* controller = m_application.appController();
    if (canvas && controller && !m_syncing) {
      controller->makeDocumentCurrent(canvas->document());
      sync();
    }
  });
  setAcceptDrops(true);
  qApp->installEventFilter(this);
  auto* timer = new QTimer(this);
  QObject::connect(timer, &QTimer::timeout, this, [this] { sync(); });
  timer->start(200);
  sync();
}

MainWindow::~MainWindow() {
  auto& commands = MacShell::CommandControllerManager::GetInstance();
  for (MacShell::CommandObject* object : {commands.viewCommands(), commands.studioCommands(), commands.textCommands(),
                                          commands.spellingCommands(), commands.tableCommands()}) {
    object->setPerformer({});
    object->setValidator({});
  }
  qApp->removeEventFilter(this);
  if (g_window == this) g_window = nullptr;
}

MainWindow* MainWindow::instance() noexcept { return g_window; }

void AfterAction() {
  if (g_window) g_window->sync();
}

void MainWindow::sync() {
  if (m_syncing) return;
  m_syncing = true;
  // Ends the loop once the action that terminated the application has returned; not after the window has gone.
  if (m_application.isTerminating()) QTimer::singleShot(0, this, [] { QApplication::quit(); });
  MacShell::AppController* controller = m_application.appController();
  MacShell::WorkspaceInfo* workspace = controller ? controller->currentWorkspace() : nullptr;
  MacShell::MenuResource* resource = workspace ? workspace->menuResource() : nullptr;
  if (workspace != m_shownWorkspace || resource != m_shownMenuResource) rebuildMenuBar(workspace);
  if (workspace != m_shownWorkspace) {
    saveDockLayout(m_shownWorkspace);
    rebuildDocks(workspace);
    restoreDockLayout(workspace);
  }
  if (workspace != m_shownWorkspace || resource != m_shownMenuResource) listDocksInWindowMenu(workspace);
  m_shownWorkspace = workspace;
  m_shownMenuResource = resource;
  syncDocuments();
  MacShell::Document* current = controller ? controller->getCurrentDocument() : nullptr;
  // The current document's view is in front (a closed document's neighbour may have come forward instead).
  if (DocumentCanvas* front = canvasFor(current); front && m_tabs->currentWidget() != front)
    m_tabs->setCurrentWidget(front);
  if (!m_docksFilled || current != m_docksShowDocument) {
    for (std::size_t i = 0; i < m_docks.size(); ++i) FillStudioPage(*m_docks[i], m_dockPages[i], current);
    m_docksShowDocument = current;
    m_docksFilled = true;
  }
  updateStatus();
  updateTitle();
  keepDockTabsReadable();
  SyncWelcomeWindows();
  m_syncing = false;
}

void MainWindow::rebuildMenuBar(MacShell::WorkspaceInfo* workspace) {
  QMenuBar* bar = menuBar();
  bar->clear();
  // Later, not now: the switch may have been chosen from one of these menus, which is still sending its signal.
  for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    old->setParent(nullptr);
    old->deleteLater();
  }
  MacShell::MenuResource* resource = workspace ? workspace->menuResource() : nullptr;
  m_menuBarMenu = resource ? resource->mainMenu() : nullptr;
  if (!m_menuBarMenu) return;
  for (const auto& item : m_menuBarMenu->itemArray()) {
    if (!item->submenu()) continue;
    auto* menu = new QMenu(bar);
    FillQMenu(*menu, item->submenu());
    menu->setTitle(QString::fromStdString(item->title()).replace('&', "&&"));
    RefreshQMenu(*menu, item->submenu());
    bar->addMenu(menu)->setVisible(!item->isHidden());
  }
  rebuildModeBar();
}

void MainWindow::rebuildModeBar() {
  for (QAction* old : m_modeBar->actions()) {
    m_modeBar->removeAction(old);
    old->deleteLater();
  }
  if (!m_menuBarMenu) return;
  // The three modes of the application, as its menus name them.
  for (const char* name : {"layoutAspecta:", "drawAspecta:", "imagraAspecta:"}) {
    const MacShell::Selector action = MacShell::Selector::Named(name);
    if (!m_menuBarMenu->itemWithAction(action)) continue;
    std::shared_ptr<MacShell::Menu> menu = m_menuBarMenu;
    menu->update(&ChainTarget);
    MacShell::MenuItem* item = menu->itemWithAction(action);
    QAction* button = m_modeBar->addAction(Q(item->title()).replace('&', "&&"));
    button->setCheckable(true);
    button->setChecked(item->state() == MacShell::NSOnState);
    button->setEnabled(item->isEnabled());
    QObject::connect(button, &QAction::triggered, this, [this, menu, action] {
      if (MacShell::MenuItem* chosen = menu->itemWithAction(action))
        MacShell::Menu::performActionForItem(*chosen, &ChainTarget);
      // A refused switch leaves the buttons as the modes are.
      QTimer::singleShot(0, this, [this] {
        sync();
        rebuildModeBar();
      });
    });
  }
}

void MainWindow::rebuildDocks(MacShell::WorkspaceInfo* workspace) {
  for (QDockWidget* dock : m_docks) {
    removeDockWidget(dock);
    delete dock;
  }
  m_docks.clear();
  m_dockPages.clear();
  m_docksFilled = false;
  MacShell::StudioDelegate* studio = workspace ? workspace->studioController() : nullptr;
  if (!studio) return;
  auto makeDock = [&](unsigned page) {
    auto* dock = new QDockWidget(StudioPageName(page), this);
    dock->setObjectName("studio." + StudioPageName(page));
    m_docks.push_back(dock);
    m_dockPages.push_back(page);
    return dock;
  };
  // One book: its pages tabbed in one place, the first in front; below the shelf's previous book.
  auto addBook = [&](Qt::DockWidgetArea area, const std::optional<MacShell::StudioDelegate::PageList>& pages,
                     QDockWidget*& previousBook, bool floating) {
    if (!pages || pages->empty()) return;
    QDockWidget* first = nullptr;
    for (unsigned page : *pages) {
      QDockWidget* dock = makeDock(page);
      if (!first) {
        if (previousBook && !floating)
          splitDockWidget(previousBook, dock, Qt::Vertical);
        else
          addDockWidget(area, dock);
        first = dock;
      } else {
        tabifyDockWidget(first, dock);
      }
      dock->setFloating(floating);
      dock->setVisible(studio->isVisibleOnStartUp(page));
    }
    first->raise();
    previousBook = first;
  };
  QDockWidget* previous = nullptr;
  QList<QDockWidget*> east, west;
  for (unsigned book = 0; book < studio->numberOfBookInEastShelf(); ++book)
    addBook(Qt::RightDockWidgetArea, studio->populateEastForBook(book), previous, false);
  if (previous) east << previous;
  previous = nullptr;
  for (unsigned book = 0; book < studio->numberOfBookInWestShelf(); ++book)
    addBook(Qt::LeftDockWidgetArea, studio->populateWestForBook(book), previous, false);
  if (previous) west << previous;
  // The shelves stay narrow: the document gets the room.
  if (!east.isEmpty()) resizeDocks(east, QList<int>(east.size(), 320), Qt::Horizontal);
  if (!west.isEmpty()) resizeDocks(west, QList<int>(west.size(), 200), Qt::Horizontal);
  for (unsigned shelf = 0; shelf < studio->numberOfFloatingShelves(); ++shelf) {
    previous = nullptr;
    for (unsigned book = 0; book < studio->numberOfBookInFloatingShelf(shelf); ++book)
      addBook(Qt::RightDockWidgetArea, studio->populateFloatingForBook(shelf, book), previous, true);
  }
}

void MainWindow::syncDocuments() {
  MacShell::AppController* controller = m_application.appController();
  const std::vector<MacShell::Document*> open =
      controller ? controller->documents() : std::vector<MacShell::Document*>();
  for (auto it = m_canvases.begin(); it != m_canvases.end();) {
    if (std::find(open.begin(), open.end(), it->first) == open.end()) {
      if (it->second) delete it->second.data();
      ForgetDocument(it->first);
      m_changedOnDisk.erase(it->first);
      it = m_canvases.erase(it);
    } else {
      ++it;
    }
  }
  bool opened = false;
  for (MacShell::Document* document : open) {
    if (m_canvases.count(document)) continue;
    auto* canvas = new DocumentCanvas(*document, m_tabs);
    canvas->setZoomChanged([this] { updateStatus(); });
    m_canvases[document] = canvas;
    m_tabs->setCurrentIndex(m_tabs->addTab(canvas, canvas->title()));
    opened = true;
  }
  // A drawing is its layers: the Layer panel comes to the front of its book (the book's tabs keep their order),
  // unless the user has closed it.
  if (opened)
    for (std::size_t i = 0; i < m_docks.size(); ++i)
      if (StudioPageName(m_dockPages[i]) == "Layer" && !m_docks[i]->isHidden()) m_docks[i]->raise();
  watchDocumentFiles();
}

void MainWindow::watchDocumentFiles() {
  MacShell::AppController* controller = m_application.appController();
  QStringList wanted;
  for (MacShell::Document* document : controller ? controller->documents() : std::vector<MacShell::Document*>())
    if (const DocumentRecord* record = FindDocumentRecord(document)) wanted << QFile::decodeName(record->path.c_str());
  const QStringList watched = m_watcher->files();
  for (const QString& path : watched)
    if (!wanted.contains(path)) m_watcher->removePath(path);
  for (const QString& path : wanted)
    if (!watched.contains(path) && QFileInfo::exists(path)) m_watcher->addPath(path);
}

void MainWindow::fileChanged(const QString& path) {
  MacShell::AppController* controller = m_application.appController();
  if (!controller) return;
  QString name;
  for (MacShell::Document* document : controller->documents())
    if (const DocumentRecord* record = FindDocumentRecord(document);
        record && QFile::decodeName(record->path.c_str()) == path) {
      m_changedOnDisk.insert(document);
      if (const DocumentCanvas* canvas = canvasFor(document)) name = canvas->title();
    }
  // A program that saves by writing a new file and renaming it over the old one ends the watch: it starts again on
  // the new file (watchDocumentFiles adds it when it exists).
  m_watcher->removePath(path);
  watchDocumentFiles();
  if (!name.isEmpty()) statusBar()->showMessage(name + " has changed on disk", 15000);
  updateStatus();
}

void MainWindow::installCommandObjects() {
  auto& commands = MacShell::CommandControllerManager::GetInstance();
  // What a command object is sent that this window does not carry out is said in the status bar, whichever way it
  // came (a menu, a key, a context menu); its menu items are disabled with the reason as their tip.
  commands.viewCommands()->setPerformer([this](MacShell::Selector action, MacShell::Object* sender) {
    if (!viewCommand(action, true)) ReportUnavailable(CommandName(action, sender));
  });
  commands.viewCommands()->setValidator([this](MacShell::MenuItem& item) {
    const bool can = viewCommand(item.action(), false);
    item.setToolTip(can ? std::string() : ViewCommandRefusal(item.action()));
    return can;
  });
  commands.studioCommands()->setPerformer([this](MacShell::Selector action, MacShell::Object* sender) {
    if (!studioCommand(action)) ReportUnavailable(CommandName(action, sender));
  });
  commands.studioCommands()->setValidator([this](MacShell::MenuItem& item) {
    QDockWidget* dock = dockForToggle(item.action());
    item.setState(dock && InView(*dock) ? MacShell::NSOnState : MacShell::NSOffState);
    item.setToolTip(dock ? std::string() : "This work mode has no " + item.title() + " panel");
    return dock != nullptr;
  });
  for (MacShell::CommandObject* object :
       {commands.textCommands(), commands.spellingCommands(), commands.tableCommands()}) {
    object->setPerformer([this](MacShell::Selector action, MacShell::Object* sender) {
      ReportUnavailable(CommandName(action, sender));
    });
    object->setValidator([](MacShell::MenuItem& item) {
      item.setToolTip("Not available in this window");
      return false;
    });
  }
}

std::string MainWindow::CommandName(MacShell::Selector action, MacShell::Object* sender) const {
  if (const auto* item = dynamic_cast<const MacShell::MenuItem*>(sender); item && !item->title().empty())
    return item->title();
  // A key's command is named as the key table names it.
  MacShell::AppController* controller = m_application.appController();
  MacShell::WorkspaceInfo* workspace = controller ? controller->currentWorkspace() : nullptr;
  if (auto* keys = workspace ? workspace->keyboardAcceleratorController() : nullptr)
    if (auto entry = keys->keyForSelector(action); entry && !entry->title.empty()) return entry->title;
  return std::string(action.Name());
}

std::string MainWindow::ViewCommandRefusal(MacShell::Selector action) const {
  const std::string_view name = action.Name();
  if (name == "zoomInDefault:" || name == "zoomOutDefault:" || name == "zoomToFit:" || name == "zoomToActualSize:")
    return "Open a drawing first";
  if (name == "switchToNextView" || name == "switchToPreviousView") return "Only one drawing is open";
  return "Not available in this window";
}

bool MainWindow::viewCommand(MacShell::Selector action, bool perform) {
  const std::string_view name = action.Name();
  auto* canvas = dynamic_cast<DocumentCanvas*>(m_tabs->currentWidget());
  const int tabs = m_tabs->count();
  if (name == "zoomInDefault:" || name == "zoomOutDefault:" || name == "zoomToFit:" || name == "zoomToActualSize:") {
    if (!canvas) return false;
    if (!perform) return true;
    if (name == "zoomInDefault:") canvas->zoomIn();
    if (name == "zoomOutDefault:") canvas->zoomOut();
    if (name == "zoomToFit:") canvas->zoomToFit();
    if (name == "zoomToActualSize:") canvas->zoomToActualSize();
    return true;
  }
  if (name == "switchToNextView" || name == "switchToPreviousView") {
    if (tabs < 2) return false;
    const int step = name == "switchToNextView" ? 1 : tabs - 1;
    if (perform) m_tabs->setCurrentIndex((m_tabs->currentIndex() + step) % tabs);
    return true;
  }
  return false;
}

namespace {

// Whether a toggle's name names a page: "toggleTextStylesPage" the page "Text Styles", "toggleAssetPage" the page
// "Assets" (the key tables name some pages in the singular), "toggle32BitPreviewPage" the page "HDR Preview".
bool TogglesPage(std::string_view toggle, const QString& pageName) {
  if (!toggle.starts_with("toggle") || !toggle.ends_with("Page")) return false;
  toggle = toggle.substr(6, toggle.size() - 10);
  const QString name = QString::fromUtf8(toggle.data(), qsizetype(toggle.size()));
  const QString page = QString(pageName).remove(' ');
  return name == page || name + "s" == page || (name == "32BitPreview" && page == "HDRPreview");
}

} // namespace

QDockWidget* MainWindow::dockForToggle(MacShell::Selector action) const {
  for (std::size_t i = 0; i < m_docks.size(); ++i)
    if (TogglesPage(action.Name(), StudioPageName(m_dockPages[i]))) return m_docks[i];
  return nullptr;
}

void MainWindow::listDocksInWindowMenu(MacShell::WorkspaceInfo* workspace) {
  if (!m_menuBarMenu || m_docks.empty()) return;
  MacShell::MenuItem* holder = nullptr;
  for (const auto& item : m_menuBarMenu->itemArray())
    if (item->submenu() && item->title() == "Window") holder = item.get();
  if (!holder) return;
  MacShell::Menu& menu = *holder->submenu();
  auto* keys = workspace ? workspace->keyboardAcceleratorController() : nullptr;
  // The panels the menu lacks, by the names the user knows them by: the key table's where it has the toggle.
  std::vector<std::pair<std::string, MacShell::Selector>> missing;
  for (unsigned page : m_dockPages) {
    const QString name = StudioPageName(page);
    bool listed = false;
    for (const auto& item : menu.itemArray())
      listed = listed || (!item->isSeparatorItem() && TogglesPage(item->action().Name(), name));
    if (listed) continue;
    const QString joined = QString(name).remove(' ');
    const std::string plain = "toggle" + joined.toStdString() + "Page";
    std::pair<std::string, MacShell::Selector> entry{name.toStdString(), MacShell::Selector::Named(plain)};
    for (const std::string& spelling : {plain, "toggle" + joined.chopped(1).toStdString() + "Page"})
      if (auto key = keys ? keys->keyForSelector(MacShell::Selector::Named(spelling)) : nullptr) {
        entry = {key->title.empty() ? entry.first : key->title, MacShell::Selector::Named(spelling)};
        break;
      }
    missing.push_back(entry);
  }
  if (missing.empty()) return;
  std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  menu.addItem(MacShell::MenuItem::separatorItem());
  MacShell::Object* studio = MacShell::CommandControllerManager::GetInstance().studioCommands();
  for (const auto& [title, action] : missing)
    menu.insertItemWithTitle(title, action, "", menu.numberOfItems())->setTarget(studio);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The tab bars of docks tabbed together are the window's own children, where Qt offers no menu: they get the
  // docks' menu too.
  QWidget* child = childAt(event->pos());
  if (qobject_cast<QTabBar*>(child) && child->parentWidget() == this) {
    std::unique_ptr<QMenu> menu(createPopupMenu());
    menu->exec(event->globalPos());
    event->accept();
    return;
  }
  QMainWindow::contextMenuEvent(event);
}

QMenu* MainWindow::createPopupMenu() {
  // The menu of a right click on the docks' title and tab bars: every panel of the mode, as the Window menu has
  // them (checked while in view; one behind another's tab comes forward).
  auto* menu = new QMenu(this);
  std::vector<std::pair<QString, QDockWidget*>> docks;
  for (QDockWidget* dock : m_docks) docks.emplace_back(dock->windowTitle(), dock);
  std::sort(docks.begin(), docks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [title, dock] : docks) {
    QAction* action = menu->addAction(title);
    action->setCheckable(true);
    action->setChecked(InView(*dock));
    QObject::connect(action, &QAction::triggered, this, [this, dock = QPointer<QDockWidget>(dock)] {
      if (!dock) return;
      const bool show = !InView(*dock);
      dock->setVisible(show);
      if (show) dock->raise();
      sync();
    });
  }
  return menu;
}

bool MainWindow::studioCommand(MacShell::Selector action) {
  QDockWidget* dock = dockForToggle(action);
  if (!dock) return false;
  // A panel behind another's tab comes to the front rather than going away unseen.
  const bool show = !InView(*dock);
  dock->setVisible(show);
  if (show) dock->raise();
  return true;
}

DocumentCanvas* MainWindow::canvasFor(const MacShell::Document* document) const {
  auto it = m_canvases.find(document);
  return it == m_canvases.end() ? nullptr : it->second.data();
}

void MainWindow::updateStatus() {
  const auto* canvas = dynamic_cast<DocumentCanvas*>(m_tabs->currentWidget());
  m_zoomLabel->setText(canvas ? QString("%1%").arg(std::lround(canvas->zoom() * 100)) : QString());
  MacShell::AppController* controller = m_application.appController();
  const DocumentRecord* record = FindDocumentRecord(controller ? controller->getCurrentDocument() : nullptr);
  m_notesButton->setVisible(record && !record->notes.empty());
  m_reloadButton->setVisible(record && changedOnDisk(controller->getCurrentDocument()));
  MacShell::WorkspaceInfo* workspace = controller ? controller->currentWorkspace() : nullptr;
  m_modeLabel->setText(workspace ? Q(workspace->localisedName()) : QString());
  Kernel::Counted<Tool> tool = controller ? controller->getCurrentTool() : Kernel::Counted<Tool>();
  if (!tool) {
    m_toolLabel->setText("No document open");
    return;
  }
  QString text = "Tool: " + Q(Tessary::GetToolIDDescription(tool->GetID()).ToString().Bytes());
  // The key that selects it, as the mode's key table has it.
  if (auto* keys = workspace ? workspace->keyboardAcceleratorController() : nullptr)
    if (auto key = keys->keyForToolID(tool->GetID()); key && key->hasValidKey())
      text += "  (key " + Q(KeyEquivalentText(key->key, key->modifierMask)) + ")";
  m_toolLabel->setText(text);
}

void MainWindow::showImportNotes() {
  MacShell::AppController* controller = m_application.appController();
  const MacShell::Document* document = controller ? controller->getCurrentDocument() : nullptr;
  const DocumentRecord* record = FindDocumentRecord(document);
  if (!record || record->notes.empty()) return;
  QStringList notes;
  for (const std::string& note : record->notes) notes << Q(note);
  QDialog dialog(this);
  dialog.setObjectName("ImportNotesDialog");
  const DocumentCanvas* canvas = canvasFor(document);
  dialog.setWindowTitle("Import notes — " + (canvas ? canvas->title() : QString("Untitled")));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QPlainTextEdit(&dialog);
  text->setObjectName("ImportNotesText");
  text->setReadOnly(true);
  text->setPlainText(notes.join("\n\n"));
  text->setMinimumSize(520, 260);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.exec();
}

QString MainWindow::statusText() const { return m_modeLabel->text() + " | " + m_toolLabel->text(); }

bool MainWindow::handleKey(const TranslatedKey& key) {
  MacShell::AppController* controller = m_application.appController();
  MacShell::WorkspaceInfo* workspace = controller ? controller->currentWorkspace() : nullptr;
  bool taken = false;
  if (workspace)
    if (auto* keys = workspace->keyboardAcceleratorController())
      taken = keys->acceptKeyWithModifierMask(key.key, key.modifierMask);
  if (!taken && m_menuBarMenu) {
    auto [menu, index] = FindKeyEquivalent(*m_menuBarMenu, key);
    // Ctrl and + zooms in too: on most keyboards + is the = key with Shift.
    if (!menu && key.key == "=" && key.modifierMask == (MacShell::NSShiftKeyMask | MacShell::NSCommandKeyMask))
      std::tie(menu, index) = FindKeyEquivalent(*m_menuBarMenu, {"=", MacShell::NSCommandKeyMask});
    if (menu) {
      // Kept alive across the action: a mode switch replaces the menu bar's menus.
      std::shared_ptr<MacShell::Menu> holder = m_menuBarMenu;
      menu->update(&ChainTarget);
      taken = PerformMenuItem(*menu, index);
    }
  }
  if (taken) sync();
  return taken;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only keys meant for this window, and not while a menu or a dialog has them.
  if (!widget || widget->window() != this || QApplication::activePopupWidget() || QApplication::activeModalWidget() ||
      TakesText(watched))
    return false;
  // An ignored key travels on to the parent widgets; the key table hears it once, from its first receiver.
  QWidget* first = QApplication::focusWidget();
  if (watched != (first ? first : this)) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  const std::optional<TranslatedKey> key = TranslateKey(keyEvent->key(), keyEvent->modifiers());
  return key && handleKey(*key);
}

void MainWindow::keepDockTabsReadable() {
  // A shelf of many pages would shorten every tab to a letter: tabs keep their whole names and the bar scrolls. The
  // window makes these bars as docks are tabbed together, so each is set as it appears.
  for (QTabBar* bar : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
    if (bar->elideMode() == Qt::ElideNone) continue;
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(true);
    bar->setExpanding(false);
  }
}

void MainWindow::updateTitle() {
  // The platform adds the application's name.
  const auto* canvas = dynamic_cast<const DocumentCanvas*>(m_tabs->currentWidget());
  const QString title = canvas ? canvas->title() : QString();
  if (windowTitle() != title) setWindowTitle(title);
}

namespace {

QString DockLayoutKey(const MacShell::WorkspaceInfo& workspace) {
  return "window/docks/" + QString::fromStdString(workspace.menuName().Bytes());
}

// Bumped when the docks change so much that a saved arrangement no longer fits them.
constexpr int kDockLayoutVersion = 1;

} // namespace

void MainWindow::saveDockLayout(const MacShell::WorkspaceInfo* workspace) {
  if (workspace && !m_docks.empty())
    ApplicationSettings()->setValue(DockLayoutKey(*workspace), saveState(kDockLayoutVersion));
}

void MainWindow::restoreDockLayout(const MacShell::WorkspaceInfo* workspace) {
  if (!workspace || m_docks.empty()) return;
  const QByteArray saved = ApplicationSettings()->value(DockLayoutKey(*workspace)).toByteArray();
  if (!saved.isEmpty()) restoreState(saved, kDockLayoutVersion);
}

void MainWindow::saveSettings() {
  auto settings = ApplicationSettings();
  settings->setValue(kGeometryKey, saveGeometry());
  saveDockLayout(m_shownWorkspace);
}

std::vector<std::string> MainWindow::droppedDrawings(const QMimeData* data) {
  std::vector<std::string> drawings;
  if (!data || !data->hasUrls()) return drawings;
  const std::vector<std::string> types = ImportPanelExtensions();
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo file(url.toLocalFile());
    const std::string suffix = file.suffix().toLower().toStdString();
    if (std::find(types.begin(), types.end(), suffix) != types.end())
      drawings.push_back(QFile::encodeName(file.absoluteFilePath()).toStdString());
  }
  return drawings;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedDrawings(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> drawings = droppedDrawings(event->mimeData());
  if (drawings.empty()) return;
  event->acceptProposedAction();
  // After the drop has returned: the import panels are dialogs, and the application the drawings came from waits
  // until the drop is over.
  QTimer::singleShot(0, this, [drawings] {
    for (const std::string& path : drawings) OpenDocumentAtPath(path, true);
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  saveSettings();
  m_application.terminate();
  event->accept();
  QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
}

} // namespace MacShellQt
