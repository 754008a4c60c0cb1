#include "MacShellQt/QtServices.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>

#include "MacShell/AlertPanel.h"
#include "MacShell/CommandControllerManager.h"
#include "MacShell/Application.h"
#include "MacShell/DateFormatter.h"
#include "MacShell/Locale.h"
#include "MacShell/Menu.h"
#include "MacShell/OpenPanel.h"
#include "MacShell/PopUpMenu.h"
#include "MacShell/RunInputSheetHelper.h"
#include "MacShellQt/KeyTranslation.h"
#include "MacShellQt/MainWindow.h"
#include "MacShellQt/WindowCommands.h"

namespace MacShellQt {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A path as the file system spells it: names that are not UTF-8 keep their bytes.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A title shown in a menu: "&" is a mnemonic to Qt and would vanish, so it is doubled; line breaks and tabs end
// the title or start the key column, so they become spaces.
QString MenuTitle(const std::string& title) {
  QString text = Q(title);
  text.replace('&', "&&");
  text.replace('\t', ' ');
  text.replace('\n', ' ');
  text.replace('\r', ' ');
  return text;
}

MacShell::Object* ChainTarget(MacShell::Selector action) {
  MacShell::Application* app = MacShell::Application::shared();
  return app ? app->targetForAction(action) : nullptr;
}

class QtAlertPresenter : public MacShell::AlertPresenter {
public:
  int runModal(const MacShell::Alert& alert) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    // Messages carry file names and drawing texts: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(Q(alert.title));
    box.setInformativeText(Q(alert.message));
    if (auto* informative = box.findChild<QLabel*>("qt_msgbox_informativelabel"))
      informative->setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Warning);
    QPushButton* defaultButton =
        box.addButton(alert.defaultButton.empty() ? QString("OK") : Q(alert.defaultButton), QMessageBox::AcceptRole);
    QPushButton* alternate =
        alert.alternateButton.empty() ? nullptr : box.addButton(Q(alert.alternateButton), QMessageBox::RejectRole);
    QPushButton* other =
        alert.otherButton.empty() ? nullptr : box.addButton(Q(alert.otherButton), QMessageBox::DestructiveRole);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(alternate ? alternate : defaultButton);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (alternate && clicked == alternate) return MacShell::NSAlertAlternateReturn;
    if (other && clicked == other) return MacShell::NSAlertOtherReturn;
    return MacShell::NSAlertDefaultReturn;
  }
};

class QtPanelPresenter : public MacShell::PanelPresenter {
public:
  int runOpenPanel(MacShell::OpenPanel& panel) override {
    QStringList patterns;
    for (const std::string& type : panel.allowedFileTypes) patterns << "*." + Q(type);
    const QString filter = patterns.isEmpty() ? QString() : "Files (" + patterns.join(' ') + ")";
    QWidget* parent = QApplication::activeWindow();
    QString chosen;
    const QString directory = QFile::decodeName(panel.directory.c_str());
    if (dynamic_cast<MacShell::SavePanel*>(&panel)) {
      QFileDialog dialog(parent, "Save", directory, filter);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      if (!panel.allowedFileTypes.empty()) dialog.setDefaultSuffix(Q(panel.allowedFileTypes.front()));
      if (!panel.nameFieldStringValue.empty()) dialog.selectFile(Q(panel.nameFieldStringValue));
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().front();
    } else if (panel.canChooseDirectories && !panel.canChooseFiles) {
      chosen = QFileDialog::getExistingDirectory(parent, "Open", directory);
    } else {
      chosen = QFileDialog::getOpenFileName(parent, "Open", directory, filter);
    }
    if (chosen.isEmpty()) return MacShell::NSModalResponseCancel;
    panel.setPath(LocalPath(chosen));
    return MacShell::NSModalResponseOK;
  }
};

std::vector<std::string>& LastPopUp() {
  static std::vector<std::string> titles;
  return titles;
}

class QtPopUpMenuPresenter : public MacShell::PopUpMenuPresenter {
public:
  void popUpMenu(const std::shared_ptr<MacShell::Menu>& menu, MacShell::Point, MacShell::DocumentView*) override {
    if (!menu) return;
    QMenu qmenu;
    FillQMenu(qmenu, menu);
    RefreshQMenu(qmenu, menu);
    LastPopUp().clear();
    for (const auto& item : menu->itemArray())
      LastPopUp().push_back(item->isSeparatorItem() ? std::string("-") : item->title());
    // The menu's own loop: an item chosen sends its action before exec returns.
    qmenu.exec(QCursor::pos());
  }
};

class QtInputSheetPresenter : public MacShell::InputSheetPresenter {
public:
  Answer runSheet(const MacShell::RunInputSheetHelper& sheet) override {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Q(sheet.message()));
    dialog.setLabelText(Q(sheet.description()));
    dialog.setTextValue(Q(sheet.defaultText()));
    // Wide enough to show the proposed text whole (a date names a snapshot), within reason.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
      const int wanted = field->fontMetrics().horizontalAdvance(dialog.textValue()) + 24;
      field->setMinimumWidth(std::clamp(wanted, 240, 640));
    }
    const bool ok = dialog.exec() == QDialog::Accepted;
    return {ok ? MacShell::NSModalResponseOK : MacShell::NSModalResponseCancel,
            ok ? dialog.textValue().toStdString() : sheet.defaultText()};
  }
};

// The framework's view of the system locale: "C" and "POSIX" name no country.
void TakeSystemLocale() {
  const QLocale system = QLocale::system();
  if (system.territory() == QLocale::AnyTerritory || system.name() == "C") {
    MacShell::Locale::setCurrentCountryCode(std::nullopt);
    return;
  }
  const QString name = system.name(); // "de_DE"
  const qsizetype underscore = name.indexOf('_');
  if (underscore < 0)
    MacShell::Locale::setCurrentCountryCode(std::nullopt);
  else
    MacShell::Locale::setCurrentCountryCode(name.mid(underscore + 1).toStdString());
  MacShell::DateFormatter::setLocale(name.toStdString());
}

} // namespace

namespace {

std::string& SettingsName() {
  static std::string name;
  return name;
}

} // namespace

std::unique_ptr<QSettings> ApplicationSettings() {
  const QString name = Q(SettingsName().empty() ? QApplication::applicationName().toStdString() : SettingsName());
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, name, name);
}

void InstallQtServices(const std::string& applicationName) {
  SettingsName() = applicationName;
  MacShell::AlertPresenter::setCurrent(std::make_unique<QtAlertPresenter>());
  MacShell::PanelPresenter::setCurrent(std::make_unique<QtPanelPresenter>());
  MacShell::PopUpMenuPresenter::setCurrent(std::make_unique<QtPopUpMenuPresenter>());
  MacShell::InputSheetPresenter::setCurrent(std::make_unique<QtInputSheetPresenter>());
  MacShell::UserDefaults::setStandardUserDefaults(std::make_unique<QtUserDefaults>(applicationName));
  TakeSystemLocale();
}

// User defaults.

QtUserDefaults::QtUserDefaults(const std::string& applicationName)
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, Q(applicationName),
                                             Q(applicationName))) {}

namespace {

QString Key(std::string_view key) { return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())); }

} // namespace

bool QtUserDefaults::hasObjectForKey(std::string_view key) const { return m_settings->contains(Key(key)); }

bool QtUserDefaults::boolForKey(std::string_view key) const {
  const QVariant value = m_settings->value(Key(key));
  if (!value.isValid()) return false;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  // The settings file keeps text: "true", "YES" and non-zero numbers are true, as the headless store reads them.
  const QString text = value.toString().trimmed();
  if (!text.isEmpty() && QString("YyTt").contains(text.front())) return true;
  return text.toLongLong() != 0;
}

long long QtUserDefaults::integerForKey(std::string_view key) const {
  const QVariant value = m_settings->value(Key(key));
  if (!value.isValid()) return 0;
  const QString text = value.toString().trimmed();
  if (text == "true") return 1;
  return text.toLongLong();
}

std::string QtUserDefaults::stringForKey(std::string_view key) const {
  const QVariant value = m_settings->value(Key(key));
  return value.isValid() ? value.toString().toStdString() : std::string();
}

void QtUserDefaults::setBool(bool value, std::string_view key) { m_settings->setValue(Key(key), value); }
void QtUserDefaults::setInteger(long long value, std::string_view key) { m_settings->setValue(Key(key), value); }
void QtUserDefaults::setString(std::string value, std::string_view key) { m_settings->setValue(Key(key), Q(value)); }
void QtUserDefaults::removeObjectForKey(std::string_view key) { m_settings->remove(Key(key)); }

// Menus.

namespace {

// The actions of the work-mode switches: the framework carries them out by switching the window's menus and docks.
bool IsModeSwitch(MacShell::Selector action) {
  static const std::array<MacShell::Selector, 9> switches = {
      MacShell::Selector::Named("layoutAspecta:"),   MacShell::Selector::Named("drawAspecta:"),
      MacShell::Selector::Named("imagraAspecta:"),   MacShell::Selector::Named("pixelAspecta:"),
      MacShell::Selector::Named("liquifyAspecta:"),  MacShell::Selector::Named("developAspecta:"),
      MacShell::Selector::Named("HDRAspecta:"),      MacShell::Selector::Named("exportAspecta:"),
      MacShell::Selector::Named("technicalAspecta:")};
  return std::find(switches.begin(), switches.end(), action) != switches.end();
}

// Studio page toggles and mode switches are checked while their panel or mode is shown, unchecked otherwise.
bool ShowsOnOffState(const MacShell::MenuItem& item) {
  return item.target() == MacShell::CommandControllerManager::GetInstance().studioCommands() ||
         IsModeSwitch(item.action());
}

MacShell::Object* ReceiverOf(const MacShell::MenuItem& item) {
  if (MacShell::Object* target = item.target()) return target->RespondsToSelector(item.action()) ? target : nullptr;
  return ChainTarget(item.action());
}

// Whether this window carries out what the item's receiver does with its action. The framework's command objects
// say for themselves what they cannot do; the application's own controllers hand their work to a document model
// and panels this window does not have, except for the mode switches.
bool WindowCarriesOut(const MacShell::Object& receiver, MacShell::Selector action) {
  if (dynamic_cast<const MacShell::CommandObject*>(&receiver)) return true;
  const MacShell::Application* app = MacShell::Application::shared();
  if (&receiver == app || &receiver == &WindowCommandsResponder()) return true;
  return IsModeSwitch(action);
}

} // namespace

bool PerformMenuItem(MacShell::Menu& menu, std::size_t index) {
  if (index >= menu.numberOfItems()) return false;
  // Kept across the action, which may replace the menus.
  const std::shared_ptr<MacShell::MenuItem> item = menu.itemArray()[index];
  MacShell::Object* receiver = ReceiverOf(*item);
  const bool performed = menu.performActionForItemAtIndex(index, &ChainTarget);
  if (performed && receiver && !WindowCarriesOut(*receiver, item->action())) ReportUnavailable(item->title());
  AfterAction();
  return performed;
}

void ReportUnavailable(const std::string& what) {
  QString name = Q(what).trimmed();
  while (name.endsWith(QChar(0x2026)) || name.endsWith('.')) name.chop(1);
  if (MainWindow* window = MainWindow::instance())
    window->statusBar()->showMessage("“" + name + "” is not available in this window: nothing was changed.", 10000);
}

void FillQMenu(QMenu& qmenu, std::shared_ptr<MacShell::Menu> menu) {
  qmenu.setTitle(MenuTitle(menu->title()));
  qmenu.setToolTipsVisible(true);
  QMenu* target = &qmenu;
  QObject::connect(&qmenu, &QMenu::aboutToShow, &qmenu, [target, menu] { RefreshQMenu(*target, menu); });
}

void RefreshQMenu(QMenu& qmenu, const std::shared_ptr<MacShell::Menu>& menu) {
  menu->update(&ChainTarget);
  qmenu.clear();
  for (QMenu* old : qmenu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  const auto& items = menu->itemArray();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::shared_ptr<MacShell::MenuItem>& item = items[i];
    if (item->isSeparatorItem()) {
      qmenu.addSeparator()->setVisible(!item->isHidden());
      continue;
    }
    if (const auto& submenu = item->submenu()) {
      auto* sub = new QMenu(&qmenu);
      FillQMenu(*sub, submenu);
      sub->setTitle(MenuTitle(item->title()));
      QAction* holder = qmenu.addMenu(sub);
      holder->setVisible(!item->isHidden());
      // A submenu holder without an action of its own opens whatever its items say.
      if (item->action()) holder->setEnabled(item->isEnabled());
      continue;
    }
    QString text = MenuTitle(item->title());
    const std::string keys = KeyEquivalentText(item->keyEquivalent(), item->keyEquivalentModifierMask());
    // Shown beside the title, not bound as a Qt shortcut: key presses go to the mode's key table first and
    // reach the menus through the window.
    if (!keys.empty()) text += '\t' + Q(keys);
    QAction* action = qmenu.addAction(text);
    action->setEnabled(item->isEnabled());
    action->setVisible(!item->isHidden());
    action->setData(static_cast<qlonglong>(item->tag()));
    // A disabled item that nobody answers says so; any other tip is the validator's.
    QString tip = Q(item->toolTip());
    if (tip.isEmpty() && !item->isEnabled() && item->action() && !ReceiverOf(*item))
      tip = "Not available in this window";
    action->setToolTip(tip.isEmpty() ? MenuTitle(item->title()) : tip);
    // Items that show a panel or a mode are checked while it is shown; an item whose state is on is checked too.
    if (item->state() != MacShell::NSOffState || ShowsOnOffState(*item)) {
      action->setCheckable(true);
      action->setChecked(item->state() == MacShell::NSOnState);
    }
    QObject::connect(action, &QAction::triggered, &qmenu, [menu, i] { PerformMenuItem(*menu, i); });
  }
}

std::vector<std::string> LastPopUpMenuTitles() { return LastPopUp(); }

} // namespace MacShellQt
