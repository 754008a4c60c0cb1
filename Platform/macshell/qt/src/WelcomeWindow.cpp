/*
 * Shows a start window for each welcome controller and keeps the two in step. A map from
 * controller address to widget is the shared state: the presenter's show builds the widget on
 * first use and brings the same one back later, and forget removes and deletes it. Closing only
 * hides a widget, so the pointers in the map stay usable until forget. A separate sync pass hides
 * widgets whose controller's own window is no longer visible.
 */
#include "MacShellQt/WelcomeWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <map>

#include "MacShell/AppController.h"
#include "MacShell/Bundle.h"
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
    // The map keeps a raw pointer to this widget, which deletion on close would leave dangling.
    setAttribute(Qt::WA_DeleteOnClose, false);
    MacShell::AppController* app = MacShell::AppController::controller();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(app ? app->welcomeScreenBackground() : MacShell::Color()));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    const MacShell::WelcomeWindowController::Images& images = controller.images();
    const int width = 420;
    if (QLabel* header = ImageLabel(images.header, width, "WelcomeHeader")) {
      layout->addWidget(header);
    } else {
      header = new QLabel(QApplication::applicationDisplayName(), this);
      QFont big = header->font();
      big.setPointSizeF(big.pointSizeF() * 2.2);
      big.setBold(true);
      header->setFont(big);
      layout->addWidget(header);
    }
    auto* samplesRow = new QHBoxLayout;
    if (QLabel* home = ImageLabel(images.home, 24, "WelcomeHome")) samplesRow->addWidget(home);
    samplesRow->addWidget(new QLabel("Samples", this));
    samplesRow->addStretch(1);
    if (QLabel* arrows = ImageLabel(images.leftRightIndicator, 32, "LeftRightIndicator")) samplesRow->addWidget(arrows);
    layout->addLayout(samplesRow);
    if (app)
      for (const auto& artist : app->generateWelcomePanelArtist()) {
        const auto& names = artist->sampleNames();
        const auto& sizes = artist->sampleDescription();
        for (std::size_t i = 0; i < names.size(); ++i) {
          const QString size = i < sizes.size() ? Q(sizes[i]) : QString();
          // Both texts go into one arg call, so a "%2" inside a sample name is not replaced in
          // turn. With three names and two sizes, the third line ends in "()".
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
    // A key that was never stored counts as on; the stored value matters only once there is one.
    m_showAtStart->setChecked(!defaults.hasObjectForKey(kShowWelcomeAtStartKey) ||
                              defaults.boolForKey(kShowWelcomeAtStartKey));
    // Connected after setChecked, so showing the initial state does not write the default into the
    // settings.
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
    if (QLabel* footer = ImageLabel(images.footer, width, "WelcomeFooter")) layout->addWidget(footer);
    resize(width + 24, 360);
  }

  // Called just before deletion; from then on controller() returns null, which SyncWelcomeWindows
  // tests for.
  void forget() { m_controller = nullptr; }

  // An image of the main bundle (SVG text) drawn at a width; null when the bundle has no such image.
  QLabel* ImageLabel(const std::string& name, int width, const char* objectName) {
    const std::string* svg = name.empty() ? nullptr : MacShell::Bundle::mainBundle().resourceNamed(name);
    if (!svg) return nullptr;
    QSvgRenderer renderer(QByteArray::fromStdString(*svg));
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) return nullptr;
    // The width decides and the height follows, as 10000 is too tall to be the limit for ordinary
    // shapes: a 200 by 50 image at width 420 becomes 420 by 105.
    const QSize size = renderer.defaultSize().scaled(width, 10000, Qt::KeepAspectRatio);
    const qreal scale = devicePixelRatioF();
    // The pixmap is allocated in device pixels, 840 by 210 for that example at a ratio of 2, while
    // the painter goes on working in 420 by 105 logical units.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's contents are undefined, so it has to be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    label->setPixmap(pixmap);
    return label;
  }
  MacShell::WelcomeWindowController* controller() const { return m_controller; }

protected:
  // The Close button and the window frame both end here, so the application controller hears of
  // either.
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
    // Indexing inserts a null entry for a new controller, and the reference lets the new widget be
    // stored straight into it.
    WelcomeWindow*& window = Windows()[&controller];
    if (!window) window = new WelcomeWindow(controller);
    window->show();
    window->raise();
  }
  void forget(MacShell::WelcomeWindowController& controller) override {
    auto it = Windows().find(&controller);
    if (it == Windows().end()) return;
    WelcomeWindow* window = it->second;
    // Erased before the delete, so no lookup can meet a widget that is being destroyed.
    Windows().erase(it);
    window->forget();
    delete window;
  }
};

} // namespace

// The presenter is static because only its address is handed over; calling this again installs the
// same object.
void InstallWelcomeWindows() {
  static QtWelcomePresenter presenter;
  MacShell::WelcomeWindowPresenter::setCurrent(&presenter);
}

// Works one way only: it hides widgets but never shows them. Hiding sends no close event, so
// closeWelcomePanel is not called from here.
void SyncWelcomeWindows() {
  for (auto& [controller, window] : Windows())
    if (window->isVisible() && window->controller() && !window->controller()->window().isVisible()) window->hide();
}

QWidget* WelcomeWindowFor(const MacShell::WelcomeWindowController* controller) {
  auto it = Windows().find(controller);
  return it == Windows().end() ? nullptr : it->second;
}

// The map is ordered by controller address, so with several visible windows the one returned is
// arbitrary.
QWidget* VisibleWelcomeWindow() {
  for (auto& [controller, window] : Windows())
    if (window->isVisible()) return window;
  return nullptr;
}

} // namespace MacShellQt
