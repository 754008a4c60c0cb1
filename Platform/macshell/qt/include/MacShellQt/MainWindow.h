#pragma once
// The application's main window. Its menu bar is the current work mode's menu resource; its docks are the mode's
// studio layout (one dock per page, named as the page, books tabbed together on the east and west shelves,
// floating shelves as floating docks); the status bar shows the mode, the current tool and the zoom. Key presses go to the
// current mode's key table before any widget sees them, then to the menus' key equivalents. Open documents show
// as tabs of document views. sync() brings the window in line with the framework after anything that may have
// changed it (an action, a key, a mode switched by the application model); a timer calls it too. The framework's
// view commands zoom the current document and step through the open ones; its studio commands show and hide
// the docks of their pages.

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MacShell/Menu.h"
#include "MacShellQt/KeyTranslation.h"

class QAbstractButton;
class QDockWidget;
class QLabel;
class QTabWidget;
class QToolBar;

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
  // The framework menu behind the menu bar (the current mode's main menu); null when none.
  const std::shared_ptr<MacShell::Menu>& menuBarMenu() const noexcept { return m_menuBarMenu; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void rebuildMenuBar(MacShell::WorkspaceInfo* workspace);
  void rebuildDocks(MacShell::WorkspaceInfo* workspace);
  void rebuildModeBar();
  void viewCommand(MacShell::Selector action);
  void studioCommand(MacShell::Selector action);
  void syncDocuments();
  void updateStatus();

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
  std::map<const MacShell::Document*, QPointer<DocumentCanvas>> m_canvases;
  bool m_syncing = false;
};

// Called after a menu item's action ran: the window catches up with what it changed.
void AfterAction();

// The display name of a studio page ("Layer"); "Page N" for an ID the framework does not know.
QString StudioPageName(unsigned pageID);
// What a page's dock shows for the current document (null for none): the layer page the document's node tree,
// the pages page its spreads; every other page only its name.
void FillStudioPage(QDockWidget& dock, unsigned pageID, const MacShell::Document* document);

} // namespace MacShellQt
