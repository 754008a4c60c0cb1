/*
 * Starts, runs and shuts down the Qt side of the application. The constructor makes sure a
 * QApplication exists and names it, which has to happen before any widget is made. After that,
 * install registers the services, launched builds the main window and opens the documents, run
 * hands control to Qt's event loop, and quitting takes the window down again. The window is shared
 * by launched and quitting through m_window.
 */
#include "MacShellQt/QtWindowSystem.h"

#include <QApplication>
#include <QScreen>

#include "MacShell/Application.h"
#include "MacShellQt/DocumentOpener.h"
#include "MacShellQt/MainWindow.h"
#include "MacShellQt/QtServices.h"
#include "MacShellQt/TileCache.h"
#include "MacShellQt/WelcomeWindow.h"
#include "MacShellQt/WindowCommands.h"

namespace MacShellQt {

QtWindowSystem::QtWindowSystem(int& argc, char** argv, std::string applicationName)
    : m_name(std::move(applicationName)) {
  // An application object that already exists is used as it is and stays its creator's. One made
  // here refers to argc and argv, so both must outlive it.
  if (!QApplication::instance()) m_ownApplication = std::make_unique<QApplication>(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(m_name));
  QApplication::setApplicationDisplayName(QString::fromStdString(m_name));
  QApplication::setOrganizationName(QString::fromStdString(m_name));
}

// Widgets must not outlive the QApplication, so the window goes first, whatever the order of the
// members.
QtWindowSystem::~QtWindowSystem() { m_window.reset(); }

void QtWindowSystem::install() {
  InstallQtServices(m_name);
  InstallWelcomeWindows();
}

void QtWindowSystem::launched(MacShell::Application& application, const std::vector<std::string>& documents) {
  application.setWindowSystemResponder(&WindowCommandsResponder());
  m_window = std::make_unique<MainWindow>(application);
  m_window->show();
  // A welcome window shown while the application launched comes to the front: beside the window when the screen
  // has room for it, else over the window's middle.
  if (QWidget* welcome = VisibleWelcomeWindow()) {
    const QRect frame = m_window->frameGeometry();
    const QRect screen = m_window->screen() ? m_window->screen()->availableGeometry() : QRect();
    // With the screen ending at 1919, the frame at 1400 and a welcome window 480 wide, 519 >= 496
    // puts it beside.
    if (screen.right() - frame.right() >= welcome->frameGeometry().width() + 16)
      welcome->move(frame.right() + 16, frame.top() + 40);
    else
      welcome->move(frame.center() - welcome->rect().center());
    welcome->raise();
    welcome->activateWindow();
  }
  for (const std::string& path : documents) OpenDocumentAtPath(path, /*askForOptions=*/false);
  m_window->sync();
}

int QtWindowSystem::run(MacShell::Application& application) {
  // A quit asked for during launch comes before the loop, and exec would start waiting regardless.
  if (application.isTerminating()) return 0;
  return QApplication::exec();
}

void QtWindowSystem::quitting(MacShell::Application& application) {
  WaitForImports();
  // Settings are saved while the window still exists; it is null if launched was not reached.
  if (m_window) m_window->saveSettings();
  application.setWindowSystemResponder(nullptr);
  m_window.reset();
  TileCache::waitForWorkers();
}

} // namespace MacShellQt
