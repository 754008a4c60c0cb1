#include "MacShellQt/WelcomeWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "MacShell/AppController.h"
#include "MacShell/UserDefaults.h"
#include "MacShell/WelcomeWindowController.h"

namespace MacShellQt {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QColor ToQColor(const MacShell::Color& c) {
  return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                          static_cast<float>(c.alpha));
}

class WelcomeWindow : public QWidget {
public:
  explicit WelcomeWindow(MacShell::WelcomeWindowController& controller) : m_controller(&controller) {
    setObjectName("WelcomeWindow");
    setWindowTitle("Welcome to " + QApplication::applicationDisplayName());
    setWindowFlag(Qt::Dialog);
    setAttribute(Qt::WA_DeleteOnClose, false);
    MacShell::AppController* app = MacShell::AppController::controller();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(app ? app->welcomeScreenBackground() : MacShell::Color()));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QApplication::applicationDisplayName(), this);
    QFont big = header->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    header->setFont(big);
    layout->addWidget(header);
    layout->addWidget(new QLabel("Samples", this));
    if (app)
      for (const auto& artist : app->generateWelcomePanelArtist()) {
        const auto& names = artist->sampleNames();
        const auto& sizes = artist->sampleDescription();
        for (std::size_t i = 0; i < names.size(); ++i) {
          const QString size = i < sizes.size() ? Q(sizes[i]) : QString();
          auto* sample = new QLabel(QString("  %1   (%2)").arg(Q(names[i]), size), this);
          sample->setObjectName("WelcomeSample");
          sample->setTextFormat(Qt::PlainText);
          layout->addWidget(sample);
        }
      }
    layout->addStretch(1);
    m_showAtStart = new QCheckBox("Show this window at start-up", this);
    m_showAtStart->setObjectName("ShowAtStartUp");
    auto& defaults = MacShell::UserDefaults::standardUserDefaults();
    m_showAtStart->setChecked(!defaults.hasObjectForKey(kShowWelcomeAtStartKey) ||
                              defaults.boolForKey(kShowWelcomeAtStartKey));
    QObject::connect(m_showAtStart, &QCheckBox::toggled, this, [](bool on) {
      MacShell::UserDefaults::standardUserDefaults().setBool(on, kShowWelcomeAtStartKey);
    });
    auto* close = new QPushButton("Close", this);
    QObject::connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_showAtStart);
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    resize(380, 320);
  }

  void forget() { m_controller = nullptr; }
  MacShell::WelcomeWindowController* controller() const { return m_controller; }

protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (MacShell::AppController* app = MacShell::AppController::controller()) app->closeWelcomePanel();
  }

private:
  MacShell::WelcomeWindowController* m_controller;
  QCheckBox* m_showAtStart;
};

std::map<const MacShell::WelcomeWindowController*, WelcomeWindow*>& Windows() {
  static std::map<const MacShell::WelcomeWindowController*, WelcomeWindow*> windows;
  return windows;
}

class QtWelcomePresenter : public MacShell::WelcomeWindowPresenter {
public:
  void show(MacShell::WelcomeWindowController& controller) override {
    WelcomeWindow*& window = Windows()[&controller];
    if (!window) window = new WelcomeWindow(controller);
    window->show();
    window->raise();
  }
  void forget(MacShell::WelcomeWindowController& controller) override {
    auto it = Windows().find(&controller);
    if (it == Windows().end()) return;
    WelcomeWindow* window = it->second;
    Windows().erase(it);
    window->forget();
    delete window;
  }
};

} // namespace

void InstallWelcomeWindows() {
  static QtWelcomePresenter presenter;
  MacShell::WelcomeWindowPresenter::setCurrent(&presenter);
}

void SyncWelcomeWindows() {
  for (auto& [controller, window] : Windows())
    if (window->isVisible() && window->controller() && !window->controller()->window().isVisible()) window->hide();
}

QWidget* WelcomeWindowFor(const MacShell::WelcomeWindowController* controller) {
  auto it = Windows().find(controller);
  return it == Windows().end() ? nullptr : it->second;
}

QWidget* VisibleWelcomeWindow() {
  for (auto& [controller, window] : Windows())
    if (window->isVisible()) return window;
  return nullptr;
}

} // namespace MacShellQt
