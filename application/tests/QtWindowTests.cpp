// The Folian window on the Qt back end, run on the offscreen platform: start, menus validated as they open, keys
// reaching the mode's key table, mode switches, context menus, the drawing import panel, documents opened from
// drawings, and alerts answered by a click.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <cmath>
#include <memory>
#include <optional>

#include "Aspecta/DocumentController.h"
#include "Aspecta/Nodes.h"
#include "Kernel/Serialiser.h"
#include "MacShell/AlertPanel.h"
#include "MacShell/AppController.h"
#include "MacShell/ApplicationMain.h"
#include "MacShell/Document.h"
#include "MacShell/OpenPanel.h"
#include "MacShell/RunInputSheetHelper.h"
#include "MacShellQt/DocumentCanvas.h"
#include "MacShellQt/DocumentOpener.h"
#include "MacShellQt/DocumentRecords.h"
#include "MacShellQt/KeyTranslation.h"
#include "MacShellQt/MainWindow.h"
#include "MacShellQt/QtServices.h"
#include "MacShellQt/QtWindowSystem.h"
#include "MacShellQt/RecentDocuments.h"
#include "MacShellQt/ReflectedDialog.h"
#include "MacShellQt/TileCache.h"
#include "MacShellQt/WelcomeWindow.h"
#include "MacShellQt/WindowCommands.h"
#include "app/FolianApp.h"
#include "host/DrawingImportPanel.h"

namespace {

using MacShellQt::MainWindow;

// One QApplication for the process, with the user's settings and the panel's state file in a folder of its own.
QTemporaryDir& SettingsFolder() {
  // Created at the first call and removed with its contents when the process ends. One folder
  // serves all tests; SetUp empties it between them.
  static QTemporaryDir folder;
  return folder;
}

// Calling it again is harmless: an existing application is kept, as Qt allows only one at a time.
void EnsureQApplication() {
  if (QApplication::instance()) return;
  // The environment is set before the application exists, so that settings looked up later land in
  // the temporary folder and not in the user's own configuration.
  qputenv("XDG_CONFIG_HOME", SettingsFolder().path().toUtf8());
  qputenv("CAD_SETTINGS_DIR", (SettingsFolder().path() + "/panel/").toUtf8());
  // QApplication keeps references to argc and argv, so they have to live as long as it does and
  // cannot be plain locals.
  static int argc = 1;
  static char name[] = "folian_qt_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv); // lives as long as the process
}

// Runs the event loop until the condition holds or the time runs out; answers the condition.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 60000) {
  // The condition is tested before the first round of events, so one that already holds costs
  // nothing. It is called once more at the end, which means it has to give the same answer when
  // asked twice.
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return condition();
}

// Runs act on the modal widget (or the pop-up) once one shows, retrying for a few seconds until act says it is done.
void WhenShown(std::function<bool(QWidget*)> act, bool popup = false, int triesLeft = 250) {
  // The first try is queued without delay and each later one after 20 ms, so 250 retries last
  // about five seconds. The timer also fires inside the event loop of a modal dialog, so this has
  // to be called before the call that opens the dialog and blocks. If nothing suitable shows, the
  // tries end silently, and the test has to notice through what act recorded. Anything act refers
  // to must live that long.
  QTimer::singleShot(triesLeft == 250 ? 0 : 20, [act, popup, triesLeft] {
    QWidget* shown = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    if (shown && act(shown)) return;
    if (triesLeft > 0) WhenShown(act, popup, triesLeft - 1);
  });
}

// Clicks the button of the next message box that has this text, once it shows; the box's texts go to text.
void ClickInNextMessageBox(const QString& button, QString* text = nullptr) {
  // The button text has to match exactly. Another kind of dialog is left alone and tried again
  // later, but the first message box ends the search whether or not it has the button.
  WhenShown([button, text](QWidget* shown) {
    auto* box = qobject_cast<QMessageBox*>(shown);
    if (!box) return false;
    // The texts are copied before the click, since the click closes the box.
    if (text) *text = box->text() + "\n" + box->informativeText();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == button) b->click();
    return true;
  });
}

// The pixels of an image that the test holds true for (every third row and column).
int Count(const QImage& image, const std::function<bool(QColor)>& test) {
  // Looking at one pixel in nine keeps this quick, so the thresholds in the tests count samples: a
  // view of 900 by 600 gives 300 times 200, or 60000 of them. A null image gives 0.
  int count = 0;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) count += test(image.pixelColor(x, y));
  return count;
}

// The drawing comes from the source tree and is only read; tests that need to change a file work
// on a copy.
std::string SampleDrawing() { return std::string(CAD_SOURCE_DIR) + "/samples/bracket-plan.dxf"; }

// Opens a drawing with the saved options and answers its document canvas.
MacShellQt::DocumentCanvas* OpenDrawing(MainWindow& window, MacShell::AppController& controller,
                                        const std::string& path) {
  // The number of documents is taken first, so this also works when others are already open. It
  // waits until a document was added and the import has ended, and answers null if that does not
  // happen in time. The new document is the last in the controller's list.
  const std::size_t before = controller.documents().size();
  MacShellQt::OpenDocumentAtPath(path, false);
  if (!WaitFor([&] { return controller.documents().size() > before && !MacShellQt::ImportRunning(); })) return nullptr;
  return window.canvasFor(controller.documents().back());
}

// Starts a complete application with its window for each test and takes it down again. The
// QApplication and the settings folder are shared, while the window system, the application and
// the window are new each time.
class QtWindow : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQApplication();
    // Settings, recent files and panel state written by the test before are removed, so every test
    // starts as a first run does.
    QDir(SettingsFolder().path()).removeRecursively();
    QDir().mkpath(SettingsFolder().path() + "/panel");
    static int argc = 1;
    static char name[] = "folian_qt_tests";
    static char* argv[] = {name, nullptr};
    // The order matters: the window system is installed before the application is made and
    // launched, and the main window is asked for only after launched has run.
    system = std::make_unique<MacShellQt::QtWindowSystem>(argc, argv, "Folian");
    system->install();
    DrawingImportPanel::Register();
    app = std::make_unique<FolianApp>();
    app->adoptAppController(app->createAppController());
    MacShell::LaunchApplication(*app);
    system->launched(*app, {});
    window = system->mainWindow();
  }

  void TearDown() override {
    // A hook may refer to locals of the test that set it, so it is removed before anything else
    // can call it.
    MacShellQt::SetImportDialogHook({});
    // The window system is told of the quitting while the application still exists. Afterwards the
    // application goes first and the window system it ran on second.
    system->quitting(*app);
    MacShell::QuitApplication(*app);
    app.reset();
    system.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  MacShell::AppController& controller() { return *app->appController(); }

  // Hidden menus are left out, so the list is what a user would read in the menu bar.
  QStringList MenuBarTitles() const {
    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
      if (action->isVisible()) titles << action->text();
    return titles;
  }

  // Gives the menu the signal it gets when a user opens it, without showing it. That is when items
  // are validated and some menus are filled, so items have to be looked up after this call, and
  // looked up again after the next one. Answers null if there is no such menu.
  QMenu* OpenMenu(const QString& title) const {
    for (QAction* action : window->menuBar()->actions())
      if (action->text() == title && action->menu()) {
        emit action->menu()->aboutToShow();
        return action->menu();
      }
    return nullptr;
  }

  // An item's text may carry its key equivalent after a tab, so only the part before the tab is
  // compared: "Open…" finds the item although its shortcut follows.
  static QAction* Item(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
      if (action->text().section('\t', 0, 0) == title) return action;
    return nullptr;
  }

  QStringList DockNames() const {
    QStringList names;
    for (QDockWidget* dock : window->studioDocks()) names << dock->windowTitle();
    return names;
  }

  // Opens a document that has no file behind it. The sync brings the tabs in line with the
  // controller, so that canvasFor finds the new canvas right away.
  MacShell::Document* OpenEmptyDocument() {
    MacShell::Document* document =
        controller().openDocument(Kernel::Counted<DocumentController const>(Kernel::MakeCounted<DocumentController>()));
    window->sync();
    return document;
  }

  ToolID CurrentTool() {
    auto tool = controller().getCurrentTool();
    // Without a current tool the answer is a value that equals none of the tool numbers used here,
    // so the comparison fails instead of a null being read.
    return tool ? tool->GetID() : ToolID(-1);
  }

  // Members are destroyed in reverse order, so here too the application would go before the window
  // system.
  std::unique_ptr<MacShellQt::QtWindowSystem> system;
  std::unique_ptr<FolianApp> app;
  MainWindow* window = nullptr;
};

TEST_F(QtWindow, StartsWithTheLayoutModesMenusDocksAndWelcomeWindow) {
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(MenuBarTitles(), QStringList({"Folian", "File", "Text", "View", "Aspecta", "Window", "Help"}));
  EXPECT_FALSE(DockNames().isEmpty());
  EXPECT_TRUE(DockNames().contains("Pages")) << DockNames().join(", ").toStdString();
  EXPECT_TRUE(window->statusText().startsWith("Folian")) << window->statusText().toStdString();
  // A first run shows the welcome window beside the main window, which is why tests that need the
  // keyboard focus close it.
  QWidget* welcome = MacShellQt::VisibleWelcomeWindow();
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->findChildren<QWidget*>("WelcomeSample").size(), 4);
  // Its images, drawn from the application's resources.
  for (const char* image : {"WelcomeHeader", "WelcomeFooter", "WelcomeHome", "LeftRightIndicator"}) {
    auto* label = welcome->findChild<QLabel*>(image);
    ASSERT_NE(label, nullptr) << image;
    EXPECT_FALSE(label->pixmap().isNull()) << image;
  }
}

// The picture and SHX font folder preferences reach the options of every import; without them pictures are read
// wherever the drawing names them and fonts are looked for beside the drawing only.
TEST_F(QtWindow, FolderPreferencesReachTheImportOptions) {
  MacShell::MemoryUserDefaults defaults;
  DwgImport::ImportOptions options;
  // Empty defaults come first, to show what the options are when no preference has been set.
  ApplyImportPreferences(defaults, options);
  EXPECT_FALSE(options.ConfinePictures);
  EXPECT_TRUE(options.ShxFontFolders.empty());
  EXPECT_FALSE(options.Unlimited);
  defaults.setBool(true, kLocalPicturesKey);
  defaults.setBool(true, kUnlimitedImportKey);
  // Folders are separated by colons and empty parts are dropped: the doubled colon here, and the
  // doubled and trailing ones in the font list, still give two folders each.
  defaults.setString("/srv/logos::/srv/maps", kPictureFoldersKey);
  defaults.setString("/opt/fonts::/home/me/shx:", kShxFontFoldersKey);
  ApplyImportPreferences(defaults, options);
  EXPECT_TRUE(options.ConfinePictures);
  ASSERT_EQ(options.PictureFolders.size(), 2u);
  EXPECT_EQ(options.PictureFolders[0].Bytes(), "/srv/logos");
  EXPECT_EQ(options.PictureFolders[1].Bytes(), "/srv/maps");
  ASSERT_EQ(options.ShxFontFolders.size(), 2u);
  EXPECT_EQ(options.ShxFontFolders[0].Bytes(), "/opt/fonts");
  EXPECT_EQ(options.ShxFontFolders[1].Bytes(), "/home/me/shx");
  EXPECT_TRUE(options.Unlimited);

  // Through the panel, from the application's own settings.
  auto& settings = MacShell::UserDefaults::standardUserDefaults();
  settings.setBool(true, kLocalPicturesKey);
  settings.setString("/opt/fonts", kShxFontFoldersKey);
  // The panel is made after the settings are written, and its options are read once a drawing has
  // been loaded into it.
  DrawingImportPanel panel;
  std::string reason;
  ASSERT_TRUE(panel.loadFile(SampleDrawing(), reason)) << reason;
  const auto chosen = panel.options();
  // The panel answers its options through a general type, so the cast also checks that they are
  // those of a drawing import.
  const auto* record = dynamic_cast<const DwgImport::ImportOptions*>(chosen.Get());
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->ConfinePictures);
  ASSERT_EQ(record->ShxFontFolders.size(), 1u);
  EXPECT_EQ(record->ShxFontFolders[0].Bytes(), "/opt/fonts");
  settings.removeObjectForKey(kLocalPicturesKey);
  settings.removeObjectForKey(kShxFontFoldersKey);
}

TEST_F(QtWindow, WelcomeSwitchIsKeptInTheUserSettings) {
  QWidget* welcome = MacShellQt::VisibleWelcomeWindow();
  ASSERT_NE(welcome, nullptr);
  auto* showAtStart = welcome->findChild<QAbstractButton*>("ShowAtStartUp");
  ASSERT_NE(showAtStart, nullptr);
  EXPECT_TRUE(showAtStart->isChecked());
  // The switch starts checked, so one click turns it off.
  showAtStart->click();
  // A fresh store over the same file reads the switch back as the framework reads a stored truth value.
  MacShellQt::QtUserDefaults reread("Folian");
  // Both checks are needed: a missing key could also read as false, and then nothing would show
  // that the choice had been stored.
  EXPECT_TRUE(reread.hasObjectForKey(MacShellQt::kShowWelcomeAtStartKey));
  EXPECT_FALSE(reread.boolForKey(MacShellQt::kShowWelcomeAtStartKey));
  welcome->close();
  window->sync();
  EXPECT_EQ(MacShellQt::VisibleWelcomeWindow(), nullptr);
}

TEST_F(QtWindow, MenusAreValidatedWhenTheyOpen) {
  QMenu* modes = OpenMenu("Aspecta");
  ASSERT_NE(modes, nullptr);
  QAction* layout = Item(*modes, "Folian");
  QAction* vector = Item(*modes, "Draftel");
  QAction* pixel = Item(*modes, "Pixel");
  ASSERT_TRUE(layout && vector && pixel);
  EXPECT_TRUE(layout->isChecked());
  EXPECT_FALSE(vector->isChecked());
  // A mode this application does not have is hidden.
  EXPECT_FALSE(pixel->isVisible());
  // Key equivalents show beside the titles.
  EXPECT_TRUE(layout->text().contains('\t')) << layout->text().toStdString();
  QMenu* file = OpenMenu("File");
  ASSERT_NE(file, nullptr);
  QAction* open = Item(*file, "Open…");
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->isEnabled());
  // The expected text goes through QKeySequence too, so the comparison holds for whatever way the
  // platform writes the shortcut.
  EXPECT_EQ(open->text().section('\t', 1), QKeySequence("Ctrl+O").toString(QKeySequence::NativeText));
}

TEST_F(QtWindow, KeyPressesReachTheModesKeyTableBeforeTheWidgets) {
  MacShell::Document* document = OpenEmptyDocument();
  MacShellQt::DocumentCanvas* canvas = window->canvasFor(document);
  ASSERT_NE(canvas, nullptr);
  // Keys go to the widget in focus, as when a user has clicked into the drawing.
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_Z);
  EXPECT_EQ(CurrentTool(), 138u);
  // The status bar names the key that chose the tool, so the text has to change again when V picks
  // another one.
  EXPECT_TRUE(window->statusText().contains("(key Z)")) << window->statusText().toStdString();
  const QString zoomStatus = window->statusText();
  QTest::keyClick(canvas, Qt::Key_V);
  EXPECT_EQ(CurrentTool(), 1u);
  EXPECT_NE(window->statusText(), zoomStatus);
}

TEST_F(QtWindow, QuitFromItsKeyEquivalentEndsTheApplication) {
  // Calls the window's key handling directly with the key named as the key tables name it.
  // Quitting is only begun here; TearDown carries out the rest.
  EXPECT_TRUE(window->handleKey({"q", MacShell::NSCommandKeyMask}));
  EXPECT_TRUE(app->isTerminating());
}

TEST_F(QtWindow, AModeSwitchSwapsMenusAndDocks) {
  // Kept to show that the docks really change with the mode and come back the same, in the same
  // order, when the layout mode returns.
  const QStringList layoutDocks = DockNames();
  QMenu* modes = OpenMenu("Aspecta");
  ASSERT_NE(modes, nullptr);
  QAction* vector = Item(*modes, "Draftel");
  ASSERT_NE(vector, nullptr);
  vector->trigger();
  ASSERT_NE(controller().currentWorkspace(), nullptr);
  EXPECT_EQ(controller().currentWorkspace()->menuName().Bytes(), "MainMenuVector");
  EXPECT_TRUE(MenuBarTitles().contains("Edit")) << MenuBarTitles().join(", ").toStdString();
  EXPECT_NE(DockNames(), layoutDocks);
  EXPECT_TRUE(window->statusText().startsWith("Draftel")) << window->statusText().toStdString();
  // The key equivalent of the layout mode's item switches back.
  MainWindow& w = *window;
  // Control-Command-1 is handled by the window without opening a menu, so a key equivalent works
  // while its menu is closed.
  EXPECT_TRUE(w.handleKey({"1", MacShell::NSControlKeyMask | MacShell::NSCommandKeyMask}));
  EXPECT_EQ(controller().currentWorkspace()->menuName().Bytes(), "MainMenuLayout");
  EXPECT_EQ(DockNames(), layoutDocks);
  // And the tool bar's button does what the menu item does.
  QAction* button = nullptr;
  for (QAction* action : window->modeBar()->actions())
    if (action->text() == "Draftel") button = action;
  ASSERT_NE(button, nullptr);
  button->trigger();
  EXPECT_EQ(controller().currentWorkspace()->menuName().Bytes(), "MainMenuVector");
  // After the button the docks are waited for, with a limit of two seconds, as their change may
  // come through the event loop.
  ASSERT_TRUE(WaitFor([&] { return DockNames() != layoutDocks; }, 2000));
}

TEST_F(QtWindow, ARightClickShowsTheModesContextMenu) {
  MacShellQt::DocumentCanvas* canvas = OpenDrawing(*window, controller(), SampleDrawing());
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(CurrentTool(), 1u);
  bool closed = false;
  // Set up beforehand, because showing the context menu does not return until the menu is closed
  // again. The last argument asks for the active pop-up instead of a modal dialog.
  WhenShown(
      [&closed](QWidget* popup) {
        popup->close();
        closed = true;
        return true;
      },
      true);
  canvas->requestContextMenu(canvas->mapToGlobal(QPoint(20, 20)));
  EXPECT_TRUE(closed);
  // The titles are kept from the last pop-up, so they can be read after the menu has gone.
  EXPECT_FALSE(MacShellQt::LastPopUpMenuTitles().empty());
}

TEST_F(QtWindow, TheImportPanelReflectsTheDrawingsLayouts) {
  QStringList selections, pages;
  // The hook takes the place of the user at the options dialog: it works the controls and answers
  // the dialog's result.
  MacShellQt::SetImportDialogHook([&](MacShellQt::ReflectedDialog& dialog) {
    // Controls are found by their four-character tags, so the test depends neither on their titles
    // nor on their places.
    auto* selection = qobject_cast<QComboBox*>(dialog.controlForTag(Kernel::FourCC("LyTp")));
    if (!selection) return int(QDialog::Rejected);
    for (int i = 0; i < selection->count(); ++i) selections << selection->itemText(i);
    selection->setCurrentIndex(selection->findText("Single Page"));
    // Choosing an item from code does not make QComboBox emit activated, which it reserves for the
    // user's choice. It is emitted here so that the dialog reacts.
    emit selection->activated(selection->currentIndex());
    QCoreApplication::processEvents();
    // The page list is looked up only after the events have been handled, because it depends on
    // the selection made above.
    if (auto* page = qobject_cast<QComboBox*>(dialog.controlForTag(Kernel::FourCC("LyNm"))))
      for (int i = 0; i < page->count(); ++i) pages << page->itemText(i);
    dialog.accept();
    return dialog.result();
  });
  MacShellQt::OpenDocumentAtPath(SampleDrawing(), true);
  // The lists are filled by the hook while the import runs, so they are compared only when it has
  // ended.
  ASSERT_TRUE(WaitFor([&] { return !MacShellQt::ImportRunning(); }));
  EXPECT_EQ(selections, QStringList({"All Pages", "Single Page", "Model"}));
  EXPECT_EQ(pages, QStringList({"Layout1"}));
  // The choice is kept: the panel's next use starts from a single page.
  DrawingImportPanel again;
  std::string reason;
  ASSERT_TRUE(again.loadFile(SampleDrawing(), reason)) << reason;
  const auto options = again.options();
  // A new panel has been given nothing but the drawing, so a single page can only come from the
  // saved choice.
  auto* record = dynamic_cast<const DwgImport::ImportOptions*>(options.Get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->LayoutSelectionType, DwgImport::SinglePage);
  EXPECT_EQ(record->LayoutName.Bytes(), "Layout1");
}

TEST_F(QtWindow, ADrawingOpensIntoADocumentWindowShowingItsSheet) {
  MacShellQt::DocumentCanvas* canvas = OpenDrawing(*window, controller(), SampleDrawing());
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(window->documentTabs()->tabText(window->documentTabs()->currentIndex()), "bracket-plan.dxf");
  // The document opens before its picture is finished; an image taken earlier could still lack
  // tiles.
  ASSERT_TRUE(WaitFor([&] { return !canvas->isDrawing(); }));
  EXPECT_GE(canvas->spreadCount(), 1);
  const QImage image = canvas->viewImage();
  ASSERT_FALSE(image.isNull());
  // The page is white with the drawing's dark strokes on it.
  EXPECT_GT(Count(image, [](QColor c) { return c.lightness() > 250; }), 1000);
  EXPECT_GT(Count(image, [](QColor c) { return c.lightness() < 100; }), 10);
  // The layer dock shows the document's tree: the spread, its artboard and the drawing's layers.
  QTreeWidget* layers = nullptr;
  for (QDockWidget* dock : window->studioDocks())
    if (dock->windowTitle() == "Layer") layers = dock->findChild<QTreeWidget*>("LayerTree");
  ASSERT_NE(layers, nullptr);
  int items = 0;
  // The iterator also walks the nested items, so layers below an artboard count as well as the top
  // level.
  for (QTreeWidgetItemIterator it(layers); *it; ++it) ++items;
  EXPECT_GT(items, 3);
  // View > Zoom In zooms the document.
  const auto shownWidth = [canvas] {
    // Measures how many view pixels 100 document units take on the first spread, so the check
    // rests on what is displayed and not on the zoom value alone.
    return (canvas->viewportPoint(0, {100, 0}) - canvas->viewportPoint(0, {0, 0})).x();
  };
  const double before = shownWidth();
  const double zoom = canvas->zoom();
  QMenu* view = OpenMenu("View");
  ASSERT_NE(view, nullptr);
  QAction* zoomIn = Item(*view, "Zoom In");
  ASSERT_TRUE(zoomIn && zoomIn->isEnabled());
  zoomIn->trigger();
  // One step of zooming in is a factor of 1.25. The shown width may be off by one percent of the
  // width before, as view positions can be rounded.
  EXPECT_DOUBLE_EQ(canvas->zoom(), zoom * 1.25);
  EXPECT_NEAR(shownWidth(), before * 1.25, 0.01 * before);
}

// The view's input, as a user gives it: the wheel, clicks and drags on the viewport, keys to the canvas.
struct ViewInput {
  // Mouse input goes to the viewport, which is the child widget that receives it in a scroll area,
  // while keys go to the canvas itself.
  MacShellQt::DocumentCanvas& canvas;

  void wheel(QPointF at, int delta, Qt::KeyboardModifiers modifiers) {
    // A delta of 120 is one notch of an ordinary wheel. The position is given both within the
    // viewport and on the screen, as a real event has it.
    QWheelEvent event(at, canvas.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.viewport(), &event);
  }
  void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, modifiers, at);
  }
  void drag(QPoint from, QPoint to, Qt::MouseButton button) {
    QTest::mousePress(canvas.viewport(), button, Qt::NoModifier, from);
    // The move is built by hand so that it carries the button held down, which is what tells a
    // drag from plain hovering.
    QMouseEvent move(QEvent::MouseMove, to, canvas.viewport()->mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(canvas.viewport(), &move);
    QTest::mouseRelease(canvas.viewport(), button, Qt::NoModifier, to);
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&canvas, key, modifiers); }
};

// Each action starts from the drawing zoomed to four times its fit, the view in the middle of the page. The point
// of the document under `from` before the action lies under `to` afterwards (none: nothing is kept in place).
TEST_F(QtWindow, ViewingActionsZoomAndPanAsTheUserExpects) {
  MacShellQt::DocumentCanvas* canvas = OpenDrawing(*window, controller(), SampleDrawing());
  ASSERT_NE(canvas, nullptr);
  // Keys go to the window that is active: the welcome window would have them.
  if (QWidget* welcome = MacShellQt::VisibleWelcomeWindow()) welcome->close();
  window->activateWindow();
  canvas->setFocus();
  // Waits for the focus and for the drawing together, so that neither keys nor the fitted zoom are
  // read too early.
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == canvas && !canvas->isDrawing(); }));
  // A newly opened drawing is fitted, so this zoom is the reference for every case.
  const double fit = canvas->zoom();
  const QPoint centre = canvas->viewport()->rect().center();
  // The cursor is placed away from the centre, so that zooming about the cursor and zooming about
  // the centre give different results and cannot be mistaken for one another.
  const QPoint cursor = centre + QPoint(-60, -40);
  const QPoint dragged = cursor + QPoint(-45, 30);
  // Makes an action that opens the View menu and triggers one item. If the item is missing nothing
  // happens, and the zoom check of that case fails.
  const auto menu = [this](const char* title) {
    return [this, title](ViewInput&) {
      QMenu* view = OpenMenu("View");
      if (QAction* item = view ? Item(*view, title) : nullptr) item->trigger();
    };
  };
  // zoom is the expected factor, where 0.8 undoes 1.25 exactly. from and to are viewport points: a
  // zoom about a point has the same one twice, a drag has its start and its end. Leaving both
  // empty skips the check of the place.
  const struct {
    const char* name;
    std::function<void(ViewInput&)> act;
    double zoom; // afterwards, times the zoom before; an absolute zoom when fitted or actual is set
    std::optional<QPoint> from, to;
    bool fitted = false, actual = false;
  } cases[] = {
      {"Ctrl and the wheel zoom in about the cursor",
       [&](ViewInput& in) { in.wheel(cursor, 120, Qt::ControlModifier); }, 1.25, cursor, cursor},
      {"Ctrl and the wheel back zoom out about the cursor",
       [&](ViewInput& in) { in.wheel(cursor, -120, Qt::ControlModifier); }, 0.8, cursor, cursor},
      {"the wheel alone scrolls", [&](ViewInput& in) { in.wheel(cursor, -120, Qt::NoModifier); }, 1, {}, {}},
      {"View > Zoom In keeps the view's centre", menu("Zoom In"), 1.25, centre, centre},
      {"View > Zoom Out keeps the view's centre", menu("Zoom Out"), 0.8, centre, centre},
      {"Ctrl+Shift+= zooms in", [](ViewInput& in) { in.key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier); },
       1.25, centre, centre},
      {"Ctrl+= zooms in", [](ViewInput& in) { in.key(Qt::Key_Equal, Qt::ControlModifier); }, 1.25, centre, centre},
      {"Ctrl+- zooms out", [](ViewInput& in) { in.key(Qt::Key_Minus, Qt::ControlModifier); }, 0.8, centre, centre},
      {"Ctrl+0 fits the spread into the view",
       [](ViewInput& in) { in.key(Qt::Key_0, Qt::ControlModifier); },
       1,
       {},
       {},
       true},
      {"View > Zoom to Fit", menu("Zoom to Fit"), 1, {}, {}, true},
      {"Ctrl+1 shows the actual size",
       [](ViewInput& in) { in.key(Qt::Key_1, Qt::ControlModifier); },
       1,
       {},
       {},
       false,
       true},
      {"View > Actual Size", menu("Actual Size"), 1, {}, {}, false, true},
      {"the zoom tool zooms in where it is clicked",
       [&](ViewInput& in) {
         in.key(Qt::Key_Z);
         in.click(cursor);
       },
       1.25, cursor, cursor},
      {"the zoom tool with Alt zooms out",
       [&](ViewInput& in) {
         in.key(Qt::Key_Z);
         in.click(cursor, Qt::AltModifier);
       },
       0.8, cursor, cursor},
      {"the view tool drags the document",
       [&](ViewInput& in) {
         in.key(Qt::Key_H);
         in.drag(cursor, dragged, Qt::LeftButton);
       },
       1, cursor, dragged},
      {"a middle-button drag moves the document", [&](ViewInput& in) { in.drag(cursor, dragged, Qt::MiddleButton); }, 1,
       cursor, dragged},
      {"a drag with the space bar held moves the document",
       [&](ViewInput& in) {
         QTest::keyPress(&in.canvas, Qt::Key_Space);
         in.drag(cursor, dragged, Qt::LeftButton);
         QTest::keyRelease(&in.canvas, Qt::Key_Space);
       },
       1, cursor, dragged},
      {"a drag with the selection tool leaves the view",
       [&](ViewInput& in) { in.drag(cursor, dragged, Qt::LeftButton); }, 1, cursor, cursor},
  };
  auto* zoomLabel = window->findChild<QLabel*>("ZoomLabel");
  ASSERT_NE(zoomLabel, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case begins at the same zoom, place and tool, so their order does not matter and no
    // case inherits the tool of the one before. At four times the fit there is room to scroll in
    // all directions.
    canvas->setZoom(fit * 4);
    canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->maximum() / 2);
    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->maximum() / 2);
    canvas->document()->view().setSuitableToolByID(1); // the selection tool
    const double before = canvas->zoom();
    // Remembers the spread and the place on it under the starting point. Looking the same place up
    // after the action shows where it has moved to.
    const auto held = c.from ? canvas->documentPoint(*c.from) : std::nullopt;
    const QPoint scrolled(canvas->horizontalScrollBar()->value(), canvas->verticalScrollBar()->value());
    ViewInput input{*canvas};
    c.act(input);
    if (c.fitted) {
      // Fitted and actual size are absolute, so they are compared with the first zoom and with 1,
      // not with the zoom before the action.
      EXPECT_NEAR(canvas->zoom(), fit, 1e-9);
    } else if (c.actual) {
      EXPECT_EQ(canvas->zoom(), 1.0);
    } else {
      EXPECT_NEAR(canvas->zoom(), before * c.zoom, 1e-9);
    }
    // The label shows the zoom as a whole percentage, so a zoom of 1.25 reads "125%". Only %1 is
    // replaced; the last percent sign stays as it is.
    EXPECT_EQ(zoomLabel->text(), QString("%1%").arg(std::lround(canvas->zoom() * 100)));
    if (held) {
      const QPointF now = canvas->viewportPoint(held->first, held->second);
      // One pixel is allowed, since scroll bars move in whole pixels and the exact place may fall
      // between two.
      EXPECT_NEAR(now.x(), c.to->x(), 1.0);
      EXPECT_NEAR(now.y(), c.to->y(), 1.0);
    }
    // Only the case of the wheel without Ctrl gets here: it keeps the zoom, names no fixed point
    // and is neither fitted nor actual. What is left to check is that the view has scrolled.
    if (!c.from && c.zoom == 1 && !c.fitted && !c.actual) {
      EXPECT_NE(QPoint(canvas->horizontalScrollBar()->value(), canvas->verticalScrollBar()->value()), scrolled);
    }
  }
}

// The view is drawn on workers: a zoom returns before its tiles are drawn, shows the tiles of the zoom before,
// scaled, until they are, and a document closed while its tiles draw goes without harm.
TEST_F(QtWindow, TheViewIsDrawnOnWorkersAndShowsWhatIsReady) {
  MacShellQt::DocumentCanvas* canvas = OpenDrawing(*window, controller(), SampleDrawing());
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !canvas->isDrawing(); }));
  const auto ink = [](const QImage& image) { return Count(image, [](QColor c) { return c.lightness() < 100; }); };
  // Makes sure there are dark strokes to begin with, or the later counts would say nothing about
  // tiles standing in.
  ASSERT_GT(ink(canvas->viewImage()), 10);
  canvas->setZoom(canvas->zoom() * 1.7);
  // No events are handled between the zoom and this line, so it sees the state in which setZoom
  // returned.
  EXPECT_TRUE(canvas->isDrawing());
  EXPECT_GT(ink(canvas->viewImage()), 10) << "the tiles drawn before stand in";
  ASSERT_TRUE(WaitFor([&] { return !canvas->isDrawing(); }));
  EXPECT_GT(ink(canvas->viewImage()), 10);
  canvas->setZoom(canvas->zoom() * 1.7);
  ASSERT_TRUE(canvas->isDrawing());
  // Closed on purpose while tiles are still being drawn for it, which the assertion above has made
  // certain.
  controller().closeDocument(canvas->document());
  window->sync();
  EXPECT_EQ(window->documentTabs()->count(), 0);
  // Waits for work still under way, so that anything it would do to the closed document happens
  // within this test and not during the next.
  MacShellQt::TileCache::waitForWorkers();
}

TEST_F(QtWindow, WindowMenuChecksThePanelsInViewAndBringsThemForward) {
  QDockWidget* layers = nullptr;
  for (QDockWidget* dock : window->studioDocks())
    if (dock->windowTitle() == "Layer") layers = dock;
  ASSERT_NE(layers, nullptr);
  const QList<QDockWidget*> neighbours = window->tabifiedDockWidgets(layers);
  // The first case needs another panel in the same tabbed group, which can be raised in front of
  // the layers.
  ASSERT_FALSE(neighbours.isEmpty());
  // A dock behind another's tab is visible to Qt, but out of sight.
  const auto inView = [&] { return layers->isVisible() && !layers->visibleRegion().isEmpty(); };
  // checked is the state the menu shows before the click, and inViewAfter what the click leads to.
  // A panel out of sight is brought forward whether it was covered or closed; only one already in
  // view is closed.
  const struct {
    const char* before;
    std::function<void()> arrange;
    bool checked;
    bool inViewAfter;
  } cases[] = {
      {"behind another panel's tab", [&] { neighbours.front()->raise(); }, false, true},
      {"in front", [&] { layers->raise(); }, true, false},
      {"closed", [&] { layers->hide(); }, false, true},
  };
  for (const auto& c : cases) {
    c.arrange();
    QCoreApplication::processEvents();
    QMenu* menu = OpenMenu("Window");
    ASSERT_NE(menu, nullptr);
    // The menu names the panel "Layers", while the dock's own title is "Layer".
    QAction* toggle = Item(*menu, "Layers");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isCheckable()) << c.before;
    EXPECT_EQ(toggle->isChecked(), c.checked) << c.before;
    toggle->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(inView(), c.inViewAfter) << c.before;
    // Opens the menu again, because the check mark is worked out at that moment and the earlier
    // item shows an old state.
    EXPECT_EQ(Item(*OpenMenu("Window"), "Layers")->isChecked(), c.inViewAfter) << c.before;
  }
}

// A drawing that opens brings the Layer panel to the front of its book; the book's tabs keep their order, and a
// panel the user closed stays closed.
TEST_F(QtWindow, AnOpenedDrawingBringsTheLayerPanelForward) {
  QDockWidget* layers = nullptr;
  for (QDockWidget* dock : window->studioDocks())
    if (dock->windowTitle() == "Layer") layers = dock;
  ASSERT_NE(layers, nullptr);
  const QList<QDockWidget*> neighbours = window->tabifiedDockWidgets(layers);
  ASSERT_FALSE(neighbours.isEmpty());
  const auto inView = [&] { return layers->isVisible() && !layers->visibleRegion().isEmpty(); };
  // Finds the tab bar by its "Layer" tab and lists all its tabs from left to right.
  const auto tabOrder = [&] {
    QStringList order;
    for (QTabBar* bar : window->findChildren<QTabBar*>())
      for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == "Layer")
          for (int j = 0; j < bar->count(); ++j) order << bar->tabText(j);
    return order;
  };
  // Puts another panel in front, so that the layers are out of sight when the drawing opens.
  neighbours.back()->raise();
  QCoreApplication::processEvents();
  ASSERT_FALSE(inView());
  const QStringList before = tabOrder();
  ASSERT_TRUE(before.contains("Layer"));
  ASSERT_NE(OpenDrawing(*window, controller(), SampleDrawing()), nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(inView());
  // Raising the panel must not rebuild the group, which could put its tab at another place.
  EXPECT_EQ(tabOrder(), before);
  layers->hide();
  // The same drawing is opened a second time and gives a further document, so the opening does
  // happen here and the closed panel is not merely left alone for want of one.
  ASSERT_NE(OpenDrawing(*window, controller(), SampleDrawing()), nullptr);
  EXPECT_TRUE(layers->isHidden()) << "a closed panel stays closed";
}

// A drawing changed on disk is offered for reloading, File > Reload imports it again with the options it was
// opened with, and the new document takes the old one's tab; a document made in memory has nothing to reload.
TEST_F(QtWindow, AChangedDrawingIsOfferedAndReloadedInItsPlace) {
  QTemporaryDir folder;
  const QString first = folder.path() + "/first.dxf";
  const QString second = folder.path() + "/second.dxf";
  // Works on copies, since the files are replaced later and the sample must stay as it is.
  for (const QString& copy : {first, second}) ASSERT_TRUE(QFile::copy(QString::fromStdString(SampleDrawing()), copy));
  ASSERT_NE(OpenDrawing(*window, controller(), first.toStdString()), nullptr);
  ASSERT_NE(OpenDrawing(*window, controller(), second.toStdString()), nullptr);
  // Finds a document by the path in its record, skips documents without a record and answers null
  // if none matches. It is asked again after the reload, because the path then belongs to another
  // document.
  const auto documentOf = [&](const QString& path) -> MacShell::Document* {
    for (MacShell::Document* document : controller().documents())
      if (const auto* record = MacShellQt::FindDocumentRecord(document);
          record && QString::fromStdString(record->path) == path)
        return document;
    return nullptr;
  };
  MacShell::Document* old = documentOf(first);
  ASSERT_NE(old, nullptr);
  QTabWidget* tabs = window->documentTabs();
  const int place = tabs->indexOf(window->canvasFor(old));
  // The second drawing is in front after opening, so the first has to be made current before its
  // change can be offered on the button.
  controller().makeDocumentCurrent(old);
  window->sync();
  ASSERT_EQ(tabs->currentIndex(), place);
  EXPECT_FALSE(window->reloadButton()->isVisible());
  // Saved again by a program that writes a new file over the old one.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(SampleDrawing()), first + ".new"));
  // The standard rename replaces an existing file in one step, where QFile's would refuse. The
  // path then names a different file, which a watch on the old one alone would miss.
  std::filesystem::rename((first + ".new").toStdString(), first.toStdString());
  ASSERT_TRUE(WaitFor([&] { return window->reloadButton()->isVisible(); }));
  EXPECT_TRUE(window->changedOnDisk(old));
  EXPECT_FALSE(window->changedOnDisk(documentOf(second))) << "only the changed file's document";
  window->reloadButton()->click();
  // Three things have to come together: the import has ended, the path belongs to a new document,
  // and there are two documents again, so the old one is gone.
  ASSERT_TRUE(WaitFor([&] {
    return !MacShellQt::ImportRunning() && documentOf(first) && documentOf(first) != old &&
           controller().documents().size() == 2;
  }));
  window->sync();
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->currentWidget(), window->canvasFor(documentOf(first))) << "in front";
  EXPECT_EQ(tabs->indexOf(window->canvasFor(documentOf(first))), place) << "in the old document's place";
  EXPECT_FALSE(window->reloadButton()->isVisible());
  // The new file is watched: a second change, in place this time, is offered too.
  std::filesystem::last_write_time(first.toStdString(),
                                   std::filesystem::last_write_time(first.toStdString()) + std::chrono::seconds(2));
  // The new time lies two seconds ahead, so the change shows even where file times are kept
  // coarsely.
  ASSERT_TRUE(WaitFor([&] { return window->reloadButton()->isVisible(); }));
  // File > Reload does the same for the document in front; a document that has no file cannot reload.
  QAction* reload = Item(*OpenMenu("File"), "Reload");
  ASSERT_TRUE(reload && reload->isEnabled());
  OpenEmptyDocument();
  reload = Item(*OpenMenu("File"), "Reload");
  ASSERT_NE(reload, nullptr);
  // The empty document is now in front, so the item is judged by that one and not by the changed
  // drawing behind it.
  EXPECT_FALSE(reload->isEnabled());
  EXPECT_EQ(reload->toolTip(), "This document was not opened from a file");
}

// Every panel of the mode can be brought back from the Window menu, and from the menu of a right click on the
// docks' tab bars.
TEST_F(QtWindow, EveryPanelCanBeBroughtBack) {
  ASSERT_GT(window->studioDocks().size(), 20u);
  // Starts from the worst case, in which all the panels are closed.
  for (QDockWidget* dock : window->studioDocks()) dock->hide();
  QMenu* menu = OpenMenu("Window");
  ASSERT_NE(menu, nullptr);
  for (const char* title : {"Transform", "Colour", "Assets", "Stock", "Layers"})
    EXPECT_NE(Item(*menu, title), nullptr) << title;
  // The menu is made again each time it opens.
  QStringList titles;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) titles << action->text();
  // Two panels sharing one item, or a panel without an item, would make the counts differ.
  EXPECT_EQ(titles.size(), qsizetype(window->studioDocks().size())) << "one item for each panel";
  for (const QString& title : titles) {
    // Only the titles are kept from the first opening. The items are made anew each time the menu
    // opens, so each is looked up just before it is used.
    QAction* action = Item(*OpenMenu("Window"), title);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled()) << title.toStdString();
    action->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Item(*OpenMenu("Window"), title)->isChecked()) << title.toStdString();
  }
  for (QDockWidget* dock : window->studioDocks()) EXPECT_TRUE(dock->isVisible()) << dock->windowTitle().toStdString();

  QDockWidget* stock = nullptr;
  for (QDockWidget* dock : window->studioDocks())
    if (dock->windowTitle() == "Stock") stock = dock;
  ASSERT_NE(stock, nullptr);
  stock->hide();
  // Called through QMainWindow, where this function is public. The menu belongs to the caller,
  // hence the unique_ptr.
  std::unique_ptr<QMenu> popup(static_cast<QMainWindow*>(window)->createPopupMenu());
  ASSERT_EQ(popup->actions().size(), qsizetype(window->studioDocks().size()));
  QAction* stockItem = Item(*popup, "Stock");
  ASSERT_TRUE(stockItem && !stockItem->isChecked());
  stockItem->trigger();
  // Being visible is not enough here either: the panel may share a group, and choosing it has to
  // bring its tab to the front.
  EXPECT_TRUE(stock->isVisible() && !stock->visibleRegion().isEmpty());
  // A right click on the tab bar of docks tabbed together shows the same menu.
  QTabBar* docksTabs = nullptr;
  // The main window keeps the tab bars of its docks as direct children. Looking no deeper leaves
  // out the tab bar of the open documents.
  for (QTabBar* bar : window->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    if (bar->isVisible()) docksTabs = bar;
  ASSERT_NE(docksTabs, nullptr);
  QStringList listed;
  // Has to be in place before the event is sent, as the menu holds up the sender until it is
  // closed.
  WhenShown(
      [&listed](QWidget* shown) {
        auto* menu = qobject_cast<QMenu*>(shown);
        if (!menu) return false;
        for (QAction* action : menu->actions()) listed << action->text();
        menu->close();
        return true;
      },
      true);
  const QPoint at = docksTabs->rect().center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, docksTabs->mapToGlobal(at));
  // Sent to the tab bar itself, at its centre, in the way a right click would arrive.
  QApplication::sendEvent(docksTabs, &click);
  EXPECT_EQ(listed.size(), qsizetype(window->studioDocks().size()));
  EXPECT_TRUE(listed.contains("Stock"));
}

// The first view of a drawing is fitted into the window at once, says that it is being drawn, and shows a sketch
// before the whole picture.
TEST_F(QtWindow, TheFirstViewIsFittedAtOnceAndSaysItIsDrawing) {
  MacShellQt::DocumentCanvas* canvas = OpenDrawing(*window, controller(), SampleDrawing());
  ASSERT_NE(canvas, nullptr);
  // The tab's page takes its size.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Layout requests were delivered just before, so the canvas has its final size and the fit is
  // worked out for that size.
  ASSERT_EQ(canvas->spreadCount(), 1) << "the page is known before it is measured";
  const double first = canvas->zoom();
  EXPECT_NE(first, 1.0) << "fitted, not at 100 %";
  // A quiet machine may draw the whole first view while the import is waited for; drawing it anew starts the same
  // way, with the note and the sketch.
  if (!canvas->isDrawing()) canvas->redraw();
  ASSERT_TRUE(canvas->isDrawing());
  const QImage drawing = canvas->viewImage();
  // The corner where the note is written. Sampled every third pixel, its 60 by 16 pixels give 20
  // times 6, or 120 samples, of which more than 20 have to be dark.
  const QRect note(10, 10, 60, 16);
  const auto dark = [&](const QImage& image) {
    return Count(image.copy(note), [](QColor c) { return c.lightness() < 80; });
  };
  EXPECT_GT(dark(drawing), 20) << "the note in the corner says the drawing is under way";
  ASSERT_TRUE(WaitFor([&] { return !canvas->isDrawing(); }));
  // Compared exactly: if the fit were corrected once the drawing had been measured, the view would
  // jump before the user's eyes.
  EXPECT_EQ(canvas->zoom(), first) << "the fit found at once is the fit";
  EXPECT_TRUE(canvas->showsPicture());
  EXPECT_EQ(dark(canvas->viewImage()), 0) << "the note goes once all is drawn";
  canvas->zoomToFit();
  EXPECT_EQ(canvas->zoom(), first);
}

// The layer panel shows and hides the drawing's layers: the view is drawn again at once, and exports leave hidden
// layers out.
TEST_F(QtWindow, LayersAreShownAndHiddenFromTheLayerPanel) {
  MacShellQt::DocumentCanvas* canvas = OpenDrawing(*window, controller(), SampleDrawing());
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !canvas->isDrawing(); }));
  QDockWidget* dock = nullptr;
  for (QDockWidget* d : window->studioDocks())
    if (d->windowTitle() == "Layer") dock = d;
  ASSERT_NE(dock, nullptr);
  auto* tree = dock->findChild<QTreeWidget*>("LayerTree");
  ASSERT_NE(tree, nullptr);
  // Searches all levels of the tree, since layers are nested below their artboard, and takes the
  // first exact match or answers null.
  const auto item = [&](const QString& name) -> QTreeWidgetItem* {
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  };
  QTreeWidgetItem* holes = item("HOLES");
  ASSERT_TRUE(holes && holes->flags().testFlag(Qt::ItemIsUserCheckable));
  EXPECT_EQ(holes->checkState(0), Qt::Checked);
  // The holes are drawn blue, the centre lines red.
  const auto blue = [](QColor c) { return c.blue() - std::max(c.red(), c.green()) > 60; };
  const auto red = [](QColor c) { return c.red() - std::max(c.blue(), c.green()) > 60; };
  // Waits for the view to be complete before it counts, because older tiles may stand in for a
  // while and would still show a hidden layer.
  const auto drawn = [&](const std::function<bool(QColor)>& colour) {
    EXPECT_TRUE(WaitFor([&] { return !canvas->isDrawing(); }));
    return Count(canvas->viewImage(), colour);
  };
  // Blue: the holes, and the logo of the title block.
  const int blueShown = drawn(blue);
  // There has to be something red at the start, or finding red again later would prove nothing.
  ASSERT_GT(drawn(red), 5);

  holes->setCheckState(0, Qt::Unchecked);
  // Checked before any events are handled, so the change of the box itself has started the
  // drawing.
  EXPECT_TRUE(canvas->isDrawing()) << "drawn again at once";
  const int blueHidden = drawn(blue);
  // The blue drops but does not vanish, since the logo is not part of the layer. The red lines
  // must stay.
  EXPECT_LT(blueHidden, blueShown - 5);
  EXPECT_GT(drawn(red), 5);

  // The button works on the selected layer, so the selection is made before it is expected to be
  // enabled.
  tree->setCurrentItem(item("CENTER"));
  auto* only = dock->findChild<QPushButton*>("ShowOnlyThisLayer");
  ASSERT_TRUE(only && only->isEnabled());
  only->click();
  EXPECT_GT(drawn(red), 5);
  EXPECT_EQ(drawn([](QColor c) { return c.lightness() < 60; }), 0) << "the black outline is hidden too";
  EXPECT_EQ(item("OUTLINE")->checkState(0), Qt::Unchecked);

  // The choice is the document's: it goes into what is exported.
  QTemporaryDir folder;
  ASSERT_TRUE(MacShellQt::ExportCurrentDocument((folder.path() + "/centre.svg").toStdString()));
  // The export runs on after the call has returned, so the file is read only when it is finished.
  ASSERT_TRUE(WaitFor([] { return !MacShellQt::ExportRunning(); }));
  QFile svg(folder.path() + "/centre.svg");
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  // The SVG names its groups after the layers, which makes a hidden layer visible by its absence
  // from the text.
  EXPECT_TRUE(text.contains("layer-CENTER"));
  EXPECT_FALSE(text.contains("layer-HOLES"));

  dock->findChild<QPushButton*>("ShowAllLayers")->click();
  EXPECT_EQ(holes->checkState(0), Qt::Checked);
  // The same number of samples as at the start, so showing all layers brings back the very same
  // picture.
  EXPECT_EQ(drawn(blue), blueShown);
}

// A PNG or an SVG holds one sheet: a document of several is exported to a file per sheet, numbered in their order.
TEST_F(QtWindow, ExportWritesEverySheet) {
  const std::string drawing =
      std::string(CAD_SOURCE_DIR) + "/Libraries/libdwgimport/pipeline/tests/data/two_sheets.dxf";
  MacShellQt::SetImportDialogHook([](MacShellQt::ReflectedDialog& dialog) {
    auto* selection = qobject_cast<QComboBox*>(dialog.controlForTag(Kernel::FourCC("LyTp")));
    if (selection) {
      selection->setCurrentIndex(selection->findText("All Pages"));
      emit selection->activated(selection->currentIndex());
    }
    dialog.accept();
    return dialog.result();
  });
  ASSERT_NE(OpenDrawing(*window, controller(), drawing), nullptr);
  QTemporaryDir folder;
  ASSERT_TRUE(MacShellQt::ExportCurrentDocument((folder.path() + "/plan.svg").toStdString()));
  ASSERT_TRUE(WaitFor([] { return !MacShellQt::ExportRunning(); }));
  // Each sheet's number goes between the name and the extension, and no plain plan.svg is written.
  // The directory lists its files by name, so the order is settled.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"plan-1.svg", "plan-2.svg"}));
  QFile second(folder.path() + "/plan-2.svg");
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  // The width is in points: 200 mm divided by 25.4 and times 72 is 566.9. It stands in the opening
  // tag, so the first 512 bytes are enough.
  EXPECT_TRUE(second.read(512).contains("width=\"566")) << "Sheet2, 200 mm wide";
  EXPECT_TRUE(window->statusBar()->currentMessage().endsWith("plan-2.svg (2 sheets)"))
      << window->statusBar()->currentMessage().toStdString();
}

TEST_F(QtWindow, FileOpenRunsThePanelsAndImportsTheChosenDrawing) {
  auto panels = std::make_unique<MacShell::HeadlessPanelPresenter>();
  // The headless presenter answers the next panel with OK and this path, so no file dialog has to
  // be operated.
  panels->scriptAnswers({{MacShell::NSModalResponseOK, SampleDrawing()}});
  // setCurrent takes the presenter over, so a plain pointer is kept for reading what was shown.
  MacShell::HeadlessPanelPresenter* shownPanels = panels.get();
  MacShell::PanelPresenter::setCurrent(std::move(panels));
  int dialogs = 0;
  MacShellQt::SetImportDialogHook([&dialogs](MacShellQt::ReflectedDialog& dialog) {
    ++dialogs;
    dialog.accept();
    return dialog.result();
  });
  QMenu* file = OpenMenu("File");
  ASSERT_NE(file, nullptr);
  QAction* open = Item(*file, "Open…");
  ASSERT_NE(open, nullptr);
  open->trigger();
  ASSERT_EQ(shownPanels->shown().size(), 1u);
  EXPECT_EQ(shownPanels->shown().front().allowedFileTypes, (std::vector<std::string>{"dwg", "dxb", "dxf"}));
  // The drawing is read for its panel on a worker: the window goes on answering meanwhile.
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(MacShellQt::ImportRunning());
  EXPECT_TRUE(WaitFor([&] { return controller().documents().size() == 1 && !MacShellQt::ImportRunning(); }));
  // The options dialog is asked for once in the whole run, after the drawing has been read.
  EXPECT_EQ(dialogs, 1);
}

TEST_F(QtWindow, ACancelledImportLeavesNoDocument) {
  MacShellQt::OpenDocumentAtPath(SampleDrawing(), false);
  // The progress dialog exists as soon as the call returns, and the import cannot finish first
  // because no events have been handled yet.
  auto* progress = window->findChild<QProgressDialog*>("ImportProgress");
  ASSERT_NE(progress, nullptr);
  auto* cancel = progress->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  ASSERT_TRUE(WaitFor([] { return !MacShellQt::ImportRunning(); }));
  // One more round of events gives a result that was already on its way the chance to arrive, so
  // that an unwanted document would be noticed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(controller().documents().empty());
}

TEST_F(QtWindow, ACorpusDrawingOpensIntoADocumentWindow) {
  const char* env = std::getenv("CAD_CORPUS_DIR");
  // The environment variable takes precedence over the folder set at build time.
  const std::filesystem::path corpus = env ? env : CAD_CORPUS_DIR;
  const std::filesystem::path drawing = corpus / "libredwg" / "example_2018.dwg";
  // The corpus is not needed to run the tests: without the file this one is skipped, not failed.
  if (!std::filesystem::exists(drawing)) GTEST_SKIP() << "corpus drawing absent: " << drawing;
  MacShellQt::DocumentCanvas* canvas = OpenDrawing(*window, controller(), drawing.string());
  ASSERT_NE(canvas, nullptr);
  // Its spreads are known once they are measured for drawing.
  ASSERT_TRUE(WaitFor([&] { return !canvas->isDrawing(); }));
  EXPECT_GE(canvas->spreadCount(), 1);
}

// All Pages gives each layout a spread of its own: the application prefers several spreads.
TEST_F(QtWindow, AllPagesOpensASpreadPerLayout) {
  const char* env = std::getenv("CAD_CORPUS_DIR");
  const std::filesystem::path corpus = env ? env : CAD_CORPUS_DIR;
  const std::filesystem::path drawing = corpus / "acadsharp" / "samples" / "sample_AC1015_ascii.dxf";
  if (!std::filesystem::exists(drawing)) GTEST_SKIP() << "corpus drawing absent: " << drawing;
  MacShellQt::SetImportDialogHook([](MacShellQt::ReflectedDialog& dialog) {
    auto* selection = qobject_cast<QComboBox*>(dialog.controlForTag(Kernel::FourCC("LyTp")));
    // Without the expected control the import is rejected, so the test fails at the wait below
    // instead of going on with other options.
    if (!selection) return int(QDialog::Rejected);
    selection->setCurrentIndex(selection->findText("All Pages"));
    emit selection->activated(selection->currentIndex());
    dialog.accept();
    return dialog.result();
  });
  MacShellQt::OpenDocumentAtPath(drawing.string(), true);
  ASSERT_TRUE(WaitFor([&] { return controller().documents().size() == 1 && !MacShellQt::ImportRunning(); }));
  const auto document = controller().documents().front()->safeDocumentController()->GetDocument();
  std::vector<std::string> spreads;
  // The document may have children of other kinds, so only spreads are counted.
  for (const auto& child : document->GetChildren(StructureInterface::ChildListChildren))
    if (dynamic_cast<const SpreadNode*>(child.Get())) spreads.push_back(child->GetUserDescription().Bytes());
  EXPECT_EQ(spreads.size(), 3u);
}

TEST_F(QtWindow, AnAlertIsAnsweredByAClick) {
  QString shown;
  // Prepared first, because the alert below blocks until one of its buttons is clicked.
  ClickInNextMessageBox("Discard", &shown);
  const int answer =
      MacShell::RunAlertPanel("Close the <b>file</b>?", "%@ has changes.", "Save", "Discard", "Cancel", {"a & b <i>"});
  // The buttons are given as default, alternate and other, so the second one, "Discard", has to
  // come back as the alternate answer.
  EXPECT_EQ(answer, MacShell::NSAlertAlternateReturn);
  // Texts show as written, never as markup.
  EXPECT_TRUE(shown.contains("<b>file</b>")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("a & b <i> has changes.")) << shown.toStdString();
}

// An unreadable drawing names its reason in the alert, as the command-line host words it; no options panel shows
// first and no document is left behind.
TEST_F(QtWindow, AnInputSheetShowsItsProposedTextWhole) {
  const std::string proposed = "Thursday, 17 December 2026 at 09:48:40 Coordinated Universal Time";
  bool whole = false;
  // The sheet blocks while it runs, so the field is measured from a timer while it is on screen,
  // and the dialog is accepted unchanged.
  WhenShown([&](QWidget* shown) {
    auto* dialog = qobject_cast<QInputDialog*>(shown);
    auto* field = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
    if (!field) return false;
    // The text is measured in the field's own font. The field has to be wider than the text, as
    // some of its width goes to the frame and margins.
    whole = field->width() > field->fontMetrics().horizontalAdvance(QString::fromStdString(proposed));
    dialog->accept();
    return true;
  });
  std::string answer;
  MacShell::RunInputSheetHelper("Add Document Snapshot", "Enter a name for the snapshot", nullptr, proposed,
                                [&](const std::string& text, int response) {
                                  // The text counts only with an OK, so a cancelled sheet would
                                  // leave the answer empty and fail the last check.
                                  if (response == MacShell::NSModalResponseOK) answer = text;
                                })
      .run();
  EXPECT_TRUE(whole);
  EXPECT_EQ(answer, proposed);
}

TEST_F(QtWindow, AFailedImportShowsItsReason) {
  QTemporaryDir folder;
  // A release tag followed by zeros, with one byte set, is enough for the importer to call the
  // drawing password-protected. No complete file is needed, as it is refused at its header.
  QByteArray locked("AC1018");
  locked.append(QByteArray(0x200, '\0'));
  locked[0x18] = 1;
  struct Case {
    const char* name;
    const char* file;
    QByteArray bytes;
    const char* reason;
  };
  // Each file fails at a different stage: its format, its size, its release, its protection or its
  // length. The alert has to give that reason and the file's name.
  const Case cases[] = {
      {"not a drawing", "broken.dxf", "this is no drawing at all\n", "Unknown drawing format"},
      {"empty", "empty.dxf", "", "The file is empty"},
      {"release before R1.2", "old.dwg", QByteArray("MC0.0").append(QByteArray(200, '\0')),
       "DWG release MC0.0 (before R13) is not supported"},
      {"password-protected", "locked.dwg", locked, "the drawing is password-protected"},
      {"ends early", "short.dwg", QByteArray("AC1015").append(QByteArray(40, '\0')), "file too short for a DWG header"},
  };
  // Stays false to the end, although the files are opened with the request for the options dialog.
  bool dialogShown = false;
  MacShellQt::SetImportDialogHook([&dialogShown](MacShellQt::ReflectedDialog& dialog) {
    dialogShown = true;
    dialog.accept();
    return dialog.result();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.path() + "/" + c.file;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    QString shown;
    // shown is new for each case and is filled when the box is clicked, so a text that is not
    // empty means the alert has come and gone.
    ClickInNextMessageBox("OK", &shown);
    MacShellQt::OpenDocumentAtPath(path.toStdString(), true);
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }, 10000));
    EXPECT_TRUE(shown.contains(c.file)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
  }
  EXPECT_FALSE(dialogShown);
  EXPECT_TRUE(controller().documents().empty());
  QString shown;
  ClickInNextMessageBox("OK", &shown);
  MacShellQt::OpenDocumentAtPath((folder.path() + "/absent.dwg").toStdString(), false);
  // No wait is needed here: a missing file is reported before the call returns, unlike the
  // failures above, which are found while the import runs.
  EXPECT_TRUE(shown.contains("There is no such file.")) << shown.toStdString();
}

// What the import worked around stays readable after the status bar has moved on: the notes button shows all of it.
TEST_F(QtWindow, ImportNotesStayBehindTheStatusBarButton) {
  QTemporaryDir folder;
  QFile sample(QString::fromStdString(SampleDrawing()));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const QByteArray whole = sample.readAll();
  const QString cut = folder.path() + "/cut.dxf";
  QFile file(cut);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Cut off after two thirds, the drawing can still be opened but has something to report, which
  // is what fills the notes.
  file.write(whole.left(whole.size() * 2 / 3));
  file.close();
  MacShellQt::DocumentCanvas* canvas = OpenDrawing(*window, controller(), cut.toStdString());
  ASSERT_NE(canvas, nullptr);
  // Cleared to show that the notes do not depend on the message still being there.
  window->statusBar()->clearMessage();
  window->sync();
  ASSERT_TRUE(window->importNotesButton()->isVisible());
  QString notes;
  // The dialog is recognised by its text field and then closed, since the button's click does not
  // return before that.
  WhenShown([&notes](QWidget* shown) {
    auto* text = shown->findChild<QPlainTextEdit*>("ImportNotesText");
    if (!text) return false;
    notes = text->toPlainText();
    static_cast<QDialog*>(shown)->reject();
    return true;
  });
  window->importNotesButton()->click();
  EXPECT_TRUE(notes.contains("the file ends early")) << notes.toStdString();
  // A drawing without notes hides the button.
  ASSERT_NE(OpenDrawing(*window, controller(), SampleDrawing()), nullptr);
  // The drawing in front has changed, and the button goes by that one, although the cut drawing is
  // still open.
  EXPECT_FALSE(window->importNotesButton()->isVisible());
}

// File, View, Text and Help items: each enabled only when this window can do its work (a disabled one says why in
// its tip), and each enabled one does what it says.
TEST_F(QtWindow, MenuCommandsDoWhatTheySay) {
  QTemporaryDir folder;
  // Puts a new presenter in place that answers the next save panel with OK and a path in the
  // temporary folder.
  auto saveTo = [&folder](const char* name) {
    auto panels = std::make_unique<MacShell::HeadlessPanelPresenter>();
    panels->scriptAnswers({{MacShell::NSModalResponseOK, (folder.path() + "/" + name).toStdString()}});
    MacShell::PanelPresenter::setCurrent(std::move(panels));
  };
  // Waits for the export to end and then looks for the mark within the first 256 bytes instead of
  // at the very start, as the PNG signature and an SVG's first line have something before it.
  auto fileStartsWith = [&](const char* name, const QByteArray& head) {
    ASSERT_TRUE(WaitFor([] { return !MacShellQt::ExportRunning(); }));
    QFile file(folder.path() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    EXPECT_TRUE(file.read(256).contains(head)) << name;
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Exported to")) << name;
  };
  const std::function<void()> nothing = [] {};
  QString about;
  // A case prepares the window in arrange, opens the menu and looks at the item. If the item is
  // enabled it is triggered and check follows; if not, only its tip is compared.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* menu;
    const char* item;
    bool enabled;
    const char* tip; // of a disabled item
    std::function<void()> check;
  };
  // The cases build on each other and have to stay in this order. The first four need an empty
  // window, the PDF case opens the drawing that the cases up to Close use, and Close takes it away
  // again.
  const Case cases[] = {
      {"Close needs a drawing", nothing, "File", "Close", false, "Open a drawing first", nothing},
      {"Export needs a drawing", nothing, "File", "Export as PDF…", false, "Open a drawing first", nothing},
      {"Zoom needs a drawing", nothing, "View", "Zoom In", false, "Open a drawing first", nothing},
      {"Text commands are not carried out here", nothing, "Text", "Insert Hyperlink", false,
       "Not available in this window", nothing},
      {"Export as PDF",
       [&] {
         ASSERT_NE(OpenDrawing(*window, controller(), SampleDrawing()), nullptr);
         saveTo("plan.pdf");
       },
       "File", "Export as PDF…", true, "", [&] { fileStartsWith("plan.pdf", "%PDF"); }},
      {"Export as PNG asks for the resolution",
       [&] {
         saveTo("plan.png");
         // The dialog asking for the resolution appears during the trigger, so its answer is
         // prepared here in arrange.
         WhenShown([](QWidget* shown) {
           auto* resolution = shown->findChild<QSpinBox*>("PngResolution");
           if (!resolution) return false;
           EXPECT_EQ(resolution->value(), 300) << "proposed the first time";
           resolution->setValue(150);
           // The sheet is 297 by 210 mm. At 150 pixels per inch that is 1753.9 by 1240.2 pixels,
           // which the dialog shows rounded up as 1754 by 1241.
           EXPECT_TRUE(shown->findChild<QLabel*>("PngSize")->text().startsWith("1754 × 1241 pixels"))
               << shown->findChild<QLabel*>("PngSize")->text().toStdString();
           static_cast<QDialog*>(shown)->accept();
           return true;
         });
       },
       "File", "Export as PNG…", true, "",
       [&] {
         fileStartsWith("plan.png", "PNG");
         // 150 pixels per inch are 5906 per metre, and an A4 sheet across is 1754 of them.
         QFile file(folder.path() + "/plan.png");
         ASSERT_TRUE(file.open(QIODevice::ReadOnly));
         // 5906 is 0x1712, stored once for each direction in four bytes. The length of 12 has to
         // be given, since the text contains zero bytes and would otherwise end at the first of
         // them.
         EXPECT_TRUE(file.readAll().contains(QByteArray("pHYs\0\0\x17\x12\0\0\x17\x12", 12)));
         EXPECT_EQ(QImage(folder.path() + "/plan.png").width(), 1754);
       }},
      {"Export as SVG", [&] { saveTo("plan.svg"); }, "File", "Export as SVG…", true, "",
       [&] { fileStartsWith("plan.svg", "<svg"); }},
      {"Switching views needs a second drawing", nothing, "View", "Switch to Next View", false,
       "Only one drawing is open", nothing},
      {"Close closes the drawing in front", nothing, "File", "Close", true, "",
       [&] {
         EXPECT_TRUE(controller().documents().empty());
         EXPECT_EQ(window->documentTabs()->count(), 0);
       }},
      {"About names the application", [&] { ClickInNextMessageBox("OK", &about); }, "Help", "About Folian", true, "",
       [&] { EXPECT_TRUE(about.contains("Folian")) << about.toStdString(); }},
      {"Welcome Screen brings the welcome window back",
       [&] {
         controller().closeWelcomePanel();
         window->sync();
         ASSERT_EQ(MacShellQt::VisibleWelcomeWindow(), nullptr);
       },
       "Help", "Welcome Screen", true, "", [] { EXPECT_NE(MacShellQt::VisibleWelcomeWindow(), nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    QMenu* menu = OpenMenu(c.menu);
    ASSERT_NE(menu, nullptr);
    QAction* action = Item(*menu, c.item);
    ASSERT_NE(action, nullptr);
    // The state is read after the menu was opened, as it depends on what arrange has just done to
    // the window.
    EXPECT_EQ(action->isEnabled(), c.enabled);
    if (!c.enabled) {
      EXPECT_EQ(action->toolTip(), c.tip);
      continue;
    }
    action->trigger();
    c.check();
  }
}

// The receivers of the application's own menus hand their work to a document model this window does not have: the
// status bar says nothing was changed. The framework's command objects and the window's own commands say nothing.
TEST_F(QtWindow, WorkThisWindowDoesNotDoIsSaidInTheStatusBar) {
  // Stands in for one of the application's receivers: it accepts a single action and claims to
  // have carried it out.
  struct Answering : MacShell::Object {
    bool RespondsToSelector(MacShell::Selector action) const override { return action.Name() == "doSomething:"; }
    bool PerformSelector(MacShell::Selector, MacShell::Object*) override { return true; }
  } model;
  MacShell::Menu menu("Test");
  // Only this item has a target of its own. The next one has none, so its action goes to whoever
  // answers it in the application.
  menu.insertItemWithTitle("Convert to Curves…", MacShell::Selector::Named("doSomething:"), "", 0)->setTarget(&model);
  menu.insertItemWithTitle("Quit", MacShell::Selector::Named("terminate:"), "", 1);
  window->statusBar()->clearMessage();
  // True because the action found a receiver; the message is added all the same. It gives the
  // title without its three dots.
  EXPECT_TRUE(MacShellQt::PerformMenuItem(menu, 0));
  EXPECT_EQ(window->statusBar()->currentMessage(),
            "“Convert to Curves” is not available in this window: nothing was changed.");
  window->statusBar()->clearMessage();
  EXPECT_TRUE(MacShellQt::PerformMenuItem(menu, 1));
  // The message had been cleared before, so an empty text shows that the window added none.
  EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
  // A key whose command the view does not carry out answers the same way, named as the key table names it.
  MacShell::Document* document = OpenEmptyDocument();
  MacShellQt::DocumentCanvas* canvas = window->canvasFor(document);
  ASSERT_NE(canvas, nullptr);
  canvas->setFocus();
  // The entry for X is found and its command is sent, so the key counts as used. The message takes
  // the entry's title from the key table, as there is no menu item involved.
  QTest::keyClick(canvas, Qt::Key_X);
  EXPECT_EQ(window->statusBar()->currentMessage(),
            "“Toggle Fill Context” is not available in this window: nothing was changed.");
}

TEST_F(QtWindow, OpenRecentListsTheDrawingsOpenedAndOpensThemAgain) {
  // File has to be opened again after every change, because the state of Open Recent is worked out
  // when its menu opens.
  QAction* holder = Item(*OpenMenu("File"), "Open Recent");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->isEnabled()) << "nothing opened yet";
  ASSERT_NE(OpenDrawing(*window, controller(), SampleDrawing()), nullptr);
  EXPECT_EQ(MacShellQt::RecentDocuments(), std::vector<std::string>{SampleDrawing()});
  holder = Item(*OpenMenu("File"), "Open Recent");
  ASSERT_TRUE(holder && holder->isEnabled() && holder->menu());
  // The submenu is filled by its own signal, so opening File alone would leave it without the
  // drawings.
  emit holder->menu()->aboutToShow();
  // The menu shows the file's name only, while the list itself holds the whole path.
  QAction* recent = Item(*holder->menu(), "bracket-plan.dxf");
  ASSERT_NE(recent, nullptr);
  int dialogs = 0;
  MacShellQt::SetImportDialogHook([&dialogs](MacShellQt::ReflectedDialog& dialog) {
    ++dialogs;
    dialog.accept();
    return dialog.result();
  });
  recent->trigger();
  EXPECT_TRUE(WaitFor([&] { return controller().documents().size() == 2 && !MacShellQt::ImportRunning(); }));
  EXPECT_EQ(dialogs, 1) << "a drawing chosen from the menu asks for its options";
  // Paths are kept whole: the list serves any folder the application starts in, and one file is listed once.
  MacShellQt::ClearRecentDocuments();
  const QString here = QDir::currentPath();
  // Three spellings of one file: relative, relative with a detour, and absolute. All of them come
  // down to the same absolute path, so a single entry is left.
  MacShellQt::NoteRecentDocument("drawings/plan.dxf");
  MacShellQt::NoteRecentDocument("./drawings/../drawings/plan.dxf");
  MacShellQt::NoteRecentDocument((here + "/drawings/plan.dxf").toStdString());
  EXPECT_EQ(MacShellQt::RecentDocuments(), std::vector<std::string>{(here + "/drawings/plan.dxf").toStdString()});
  // The list keeps each drawing once, newest first, within its limit.
  for (int i = 0; i < int(MacShellQt::kMaxRecentDocuments) + 2; ++i)
    MacShellQt::NoteRecentDocument("/drawings/" + std::to_string(i) + ".dxf");
  // Noting two more than the limit has pushed drawings 0 and 1 off the end. Drawing 3 is still
  // listed, so noting it again has to move it to the front without adding a second entry.
  MacShellQt::NoteRecentDocument("/drawings/3.dxf");
  const std::vector<std::string> recentNow = MacShellQt::RecentDocuments();
  ASSERT_EQ(recentNow.size(), MacShellQt::kMaxRecentDocuments);
  EXPECT_EQ(recentNow.front(), "/drawings/3.dxf");
  EXPECT_EQ(std::count(recentNow.begin(), recentNow.end(), "/drawings/3.dxf"), 1);
  holder = Item(*OpenMenu("File"), "Open Recent");
  ASSERT_TRUE(holder && holder->menu());
  emit holder->menu()->aboutToShow();
  QAction* clear = Item(*holder->menu(), "Clear Menu");
  ASSERT_NE(clear, nullptr);
  clear->trigger();
  EXPECT_TRUE(MacShellQt::RecentDocuments().empty());
}

// The window's place and size and each mode's docks come back as the user left them.
TEST_F(QtWindow, WindowPlaceAndDocksAreRemembered) {
  window->resize(1000, 700);
  QDockWidget* pages = nullptr;
  for (QDockWidget* dock : window->studioDocks())
    if (dock->windowTitle() == "Pages") pages = dock;
  ASSERT_TRUE(pages && pages->isVisible());
  pages->hide();
  // Quitting writes the window's state and launching reads it, so this pair acts as a restart
  // within one test. The window is asked for again afterwards and the dock is looked up anew,
  // since the old pointers may no longer hold.
  system->quitting(*app);
  system->launched(*app, {});
  window = system->mainWindow();
  EXPECT_EQ(window->size(), QSize(1000, 700));
  pages = nullptr;
  for (QDockWidget* dock : window->studioDocks())
    if (dock->windowTitle() == "Pages") pages = dock;
  ASSERT_NE(pages, nullptr);
  EXPECT_FALSE(pages->isVisible());
}

// The tab in front is the current document: the title, the docks and the framework follow it.
TEST_F(QtWindow, TheDrawingInFrontNamesTheWindow) {
  // With no title of its own, the window is left to show the application's name.
  EXPECT_TRUE(window->windowTitle().isEmpty()) << "no drawing: the application's name alone";
  ASSERT_NE(OpenDrawing(*window, controller(), SampleDrawing()), nullptr);
  MacShell::Document* first = controller().documents().back();
  EXPECT_EQ(window->windowTitle(), "bracket-plan.dxf");
  MacShell::Document* second = OpenEmptyDocument();
  EXPECT_EQ(window->windowTitle(), "Untitled");
  // Changes the tab as a click would, and nothing else is told: the controller and the title have
  // to follow by themselves.
  window->documentTabs()->setCurrentWidget(window->canvasFor(first));
  EXPECT_EQ(controller().getCurrentDocument(), first);
  EXPECT_EQ(window->windowTitle(), "bracket-plan.dxf");
  controller().closeDocument(first);
  window->sync();
  // Closing the document in front must not leave the tabs without a current one, so the remaining
  // document moves up.
  EXPECT_EQ(window->documentTabs()->currentWidget(), window->canvasFor(second));
}

TEST_F(QtWindow, DrawingsDroppedOnTheWindowOpen) {
  QMimeData data;
  // Only the first of the three is taken: the second is a local file but no drawing, and the third
  // is named like a drawing but is not a local file.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(SampleDrawing())), QUrl::fromLocalFile("/etc/hostname"),
                QUrl("https://example.com/a.dxf")});
  EXPECT_EQ(MainWindow::droppedDrawings(&data), std::vector<std::string>{SampleDrawing()});
  // Accepts the options as they are proposed, so that the import goes on without a user.
  MacShellQt::SetImportDialogHook([](MacShellQt::ReflectedDialog& dialog) {
    dialog.accept();
    return dialog.result();
  });
  // As a drag does: it enters the window (which takes drawings), then drops.
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The drop further down is sent only after the window has accepted the entering drag, which is
  // what makes it a drop target.
  QApplication::sendEvent(window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // A single document: the other two entries were left out and did not stop the drawing from
  // opening.
  EXPECT_TRUE(WaitFor([&] { return controller().documents().size() == 1 && !MacShellQt::ImportRunning(); }));
}

// A key press as Qt reports it, and the key text and modifier mask that a key table would look up.
struct KeyCase {
  const char* name;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  const char* key;
  std::uint64_t mask;
};

TEST(QtKeyTranslation, KeysAreNamedAsTheKeyTablesNameThem) {
  // Qt's Control stands for Command, Meta for Control and Alt for Option. Shift is given in the
  // mask and not in the key, so a tilde typed with Shift becomes the grave key plus Shift. F15 is
  // U+F712, here written as its three UTF-8 bytes, the same character the layout table uses.
  const KeyCase cases[] = {
      {"letter", Qt::Key_M, Qt::NoModifier, "m", 0},
      {"shifted letter", Qt::Key_M, Qt::ShiftModifier, "m", MacShell::NSShiftKeyMask},
      {"command", Qt::Key_O, Qt::ControlModifier, "o", MacShell::NSCommandKeyMask},
      {"control and command", Qt::Key_1, Qt::ControlModifier | Qt::MetaModifier, "1",
       MacShell::NSControlKeyMask | MacShell::NSCommandKeyMask},
      {"option", Qt::Key_X, Qt::AltModifier, "x", MacShell::NSAlternateKeyMask},
      {"shifted punctuation is its key with Shift", Qt::Key_AsciiTilde, Qt::ShiftModifier | Qt::ControlModifier, "`",
       MacShell::NSShiftKeyMask | MacShell::NSCommandKeyMask},
      {"function key", Qt::Key_F15, Qt::NoModifier, "\xEF\x9C\x92", 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key = MacShellQt::TranslateKey(c.qtKey, c.modifiers);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->key, c.key);
    EXPECT_EQ(key->modifierMask, c.mask);
  }
  // A modifier pressed alone is not a key to look up, so there is no translation for it.
  EXPECT_FALSE(MacShellQt::TranslateKey(Qt::Key_Shift, Qt::ShiftModifier).has_value());
}

} // namespace
