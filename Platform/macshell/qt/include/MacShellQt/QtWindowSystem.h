#pragma once
// The framework on Qt 6 Widgets: a QApplication (made here unless one exists), the Qt services in place of the
// headless presenters, the main window once the application has launched, and the Qt event loop until the
// application terminates. Documents named on the command line open as the document opener opens them, with
// the import options saved from the last run and no dialog.

#include <memory>
#include <string>
#include <vector>

#include "MacShell/ApplicationMain.h"

class QApplication;

namespace MacShellQt {

class MainWindow;

class QtWindowSystem : public MacShell::WindowSystem {
public:
  // argc and argv must outlive the window system, as QApplication requires.
  QtWindowSystem(int& argc, char** argv, std::string applicationName);
  ~QtWindowSystem() override;

  void install() override;
  void launched(MacShell::Application& application, const std::vector<std::string>& documents) override;
  int run(MacShell::Application& application) override;
  void quitting(MacShell::Application& application) override;

  MainWindow* mainWindow() const noexcept { return m_window.get(); }

private:
  std::unique_ptr<QApplication> m_ownApplication;
  std::unique_ptr<MainWindow> m_window;
  std::string m_name;
};

} // namespace MacShellQt
