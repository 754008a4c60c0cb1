#pragma once
// The framework's services on a screen: alerts as message boxes, open and save panels as file dialogs, pop-up
// menus, input sheets, user defaults in the user's configuration folder (QSettings, under the XDG config
// folder), and the locale and date formats of the system. Install puts every one of them in place.

#include <QSettings>
#include <memory>
#include <string>

#include "MacShell/UserDefaults.h"

class QMenu;

namespace MacShell {
class Menu;
}

namespace MacShellQt {

// Installs every service below for the application named; the widgets are made when they are first needed.
void InstallQtServices(const std::string& applicationName);
// The settings of the application named at installation (the file the user defaults live in).
std::unique_ptr<QSettings> ApplicationSettings();

class QtUserDefaults : public MacShell::UserDefaults {
public:
  explicit QtUserDefaults(const std::string& applicationName);

  bool hasObjectForKey(std::string_view key) const override;
  bool boolForKey(std::string_view key) const override;
  long long integerForKey(std::string_view key) const override;
  std::string stringForKey(std::string_view key) const override;
  void setBool(bool value, std::string_view key) override;
  void setInteger(long long value, std::string_view key) override;
  void setString(std::string value, std::string_view key) override;
  void removeObjectForKey(std::string_view key) override;

  QString fileName() const { return m_settings->fileName(); }

private:
  std::unique_ptr<QSettings> m_settings;
};

// Builds a Qt menu over a framework menu: the validation pass runs each time it opens, the items show their
// enabled, checked, hidden and retitled state and their key equivalents, and choosing one sends its action.
// The framework menu is kept alive by the Qt menu.
void FillQMenu(QMenu& qmenu, std::shared_ptr<MacShell::Menu> menu);
// Runs the validation pass and shows its result in the Qt menu (FillQMenu calls it when the menu opens).
void RefreshQMenu(QMenu& qmenu, const std::shared_ptr<MacShell::Menu>& menu);
// Sends the action of a menu's item as a click does, then lets the window catch up. When the item's receiver hands
// its work to something this window does not have, the status bar says that nothing was changed. False when the
// item is disabled or nobody answers it.
bool PerformMenuItem(MacShell::Menu& menu, std::size_t index);
// Says in the status bar that a command (named as its menu item or key shows it) is not available in this window.
void ReportUnavailable(const std::string& what);
// What the last pop-up menu offered: its titles, "-" for separators (for tests and the journal).
std::vector<std::string> LastPopUpMenuTitles();

} // namespace MacShellQt
