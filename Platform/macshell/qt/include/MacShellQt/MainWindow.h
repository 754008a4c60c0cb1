#pragma once
// The application's main window. Its menu bar is the current work mode's menu resource; its docks are the mode's
// studio layout (one dock per page, named as the page, books tabbed together on the east and west shelves,
// floating shelves as floating docks); the status bar shows the mode, the current tool and the zoom. Key presses go to the
// current mode's key table before any widget sees them, then to the menus' key equivalents. Open documents show
// as tabs of document views. sync() brings the window in line with the framework after anything that may have
// changed it (an action, a key, a mode switched by the application model); a timer calls it too. The framework's
// view commands zoom the current document and step through the open ones; its studio commands show and hide
// the docks of their pages. A drawing that opens brings the Layer dock to the front of its book. The files of the
// open documents are watched: when one changes on disk, the status bar offers to reload its document.

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MacShell/Menu.h"
#include "MacShellQt/KeyTranslation.h"

class QAbstractButton;
class QDockWidget;
class QFileSystemWatcher;
class QMimeData;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;

class DocumentController;

namespace MacShell {
class Application;
class Document;
class WorkspaceInfo;
} // namespace MacShell

namespace MacShellQt {

class DocumentCanvas;

class MainWindow : public QMainWindow {
public:
  explicit MainWindow(MacShell::Application& application);
  ~MainWindow() override;

  static MainWindow* instance() noexcept;

  void sync();

  // A key press as the window handles it: the mode's key table, then the menus' key equivalents. True when
  // one of them took it.
  bool handleKey(const TranslatedKey& key);

  // The studio docks now shown, by page name.
  std::vector<QDockWidget*> studioDocks() const { return m_docks; }
  QTabWidget* documentTabs() const noexcept { return m_tabs; }
  // The tool bar of the work modes: one button per mode item of the menu bar, sending the item's action.
  QToolBar* modeBar() const noexcept { return m_modeBar; }
  DocumentCanvas* canvasFor(const MacShell::Document* document) const;
  QString statusText() const;
  // The status bar's button that shows the current document's import notes; hidden when it has none.
  QAbstractButton* importNotesButton() const noexcept { return m_notesButton; }
  // Shows the current document's import notes in a dialog of their own.
  void showImportNotes();
  // The status bar's button that reloads the current document; shown while its file has changed on disk since it
  // was imported.
  QAbstractButton* reloadButton() const noexcept { return m_reloadButton; }
  // Whether the file of an open document has changed on disk since it was imported.
  bool changedOnDisk(const MacShell::Document* document) const { return m_changedOnDisk.count(document) > 0; }
  // The framework menu behind the menu bar (the current mode's main menu); null when none.
  const std::shared_ptr<MacShell::Menu>& menuBarMenu() const noexcept { return m_menuBarMenu; }

  // Keeps the window's place and size and the current mode's dock arrangement in the application's settings; the
  // window restores them when it is made, and each mode's docks when the mode is shown.
  void saveSettings();
  // The dropped files that name drawings this window opens (by their import panels' file types).
  static std::vector<std::string> droppedDrawings(const QMimeData* data);

  // The menu of a right click on the docks' title and tab bars: every panel of the mode, checked while in view.
  QMenu* createPopupMenu() override;

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void rebuildMenuBar(MacShell::WorkspaceInfo* workspace);
  void rebuildDocks(MacShell::WorkspaceInfo* workspace);
  void rebuildModeBar();
  void installCommandObjects();
  // The view commands this window carries out; with perform false, only whether it would now.
  bool viewCommand(MacShell::Selector action, bool perform);
  std::string ViewCommandRefusal(MacShell::Selector action) const;
  // Shows or hides the dock of a studio page's toggle; false when this mode has no dock for it.
  bool studioCommand(MacShell::Selector action);
  QDockWidget* dockForToggle(MacShell::Selector action) const;
  // Adds to the Window menu an item for each of the mode's panels it does not list, so that every panel closed can
  // be brought back.
  void listDocksInWindowMenu(MacShell::WorkspaceInfo* workspace);
  // A command as the user knows it: its menu item's title, or its key table description.
  std::string CommandName(MacShell::Selector action, MacShell::Object* sender) const;
  void syncDocuments();
  // Watches the files of the open documents, and only those.
  void watchDocumentFiles();
  void fileChanged(const QString& path);
  void updateStatus();
  void updateTitle();
  void keepDockTabsReadable();
  void saveDockLayout(const MacShell::WorkspaceInfo* workspace);
  void restoreDockLayout(const MacShell::WorkspaceInfo* workspace);

  MacShell::Application& m_application;
  MacShell::WorkspaceInfo* m_shownWorkspace = nullptr;
  const void* m_shownMenuResource = nullptr;
  std::shared_ptr<MacShell::Menu> m_menuBarMenu;
  std::vector<QDockWidget*> m_docks;
  std::vector<unsigned> m_dockPages;
  const MacShell::Document* m_docksShowDocument = nullptr;
  bool m_docksFilled = false;
  QTabWidget* m_tabs = nullptr;
  QToolBar* m_modeBar = nullptr;
  QLabel* m_modeLabel = nullptr;
  QLabel* m_toolLabel = nullptr;
  QLabel* m_zoomLabel = nullptr;
  QAbstractButton* m_notesButton = nullptr;
  QAbstractButton* m_reloadButton = nullptr;
  QFileSystemWatcher* m_watcher = nullptr;
  std::set<const MacShell::Document*> m_changedOnDisk;
  std::map<const MacShell::Document*, QPointer<DocumentCanvas>> m_canvases;
  bool m_syncing = false;
};

// Called after a menu item's action ran: the window catches up with what it changed.
void AfterAction();

// The display name of a studio page ("Layer"); "Page N" for an ID the framework does not know.
QString StudioPageName(unsigned pageID);
// What a page's dock shows for the current document (null for none): the layer page the document's node tree
// named as a layers list names things, with a check box on each node to show or hide it (a layer in every layout)
// and Show All and Show Only This; the pages page its spreads with their sizes; every other page only its name.
void FillStudioPage(QDockWidget& dock, unsigned pageID, const MacShell::Document* document);
// A page size in the document's unit at its resolution ("297 × 210 mm"); pixels for a document in pixels.
QString PageSizeText(double width, double height, const DocumentController& controller);

} // namespace MacShellQt
