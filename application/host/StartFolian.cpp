#include "host/StartFolian.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "MacShell/ApplicationMain.h"
#include "MacShellQt/QtWindowSystem.h"
#include "FolianIcon.h"
#include "app/FolianApp.h"
#include "host/DrawingImportPanel.h"

namespace {

constexpr const char* kUsage =
    "usage: Folian [DRAWING...]    opens the window, with the drawings (DWG, DXF, DXB) named\n"
    "       Folian --headless      starts and quits without a window\n"
    "       Folian --help          prints this\n"
    "       Folian --version       prints the version\n"
    "Drawings named here open with the import options used last; File > Open asks for them.\n";

// Without a display Qt would abort; the message says what to do instead.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

// The name of the desktop entry (folian.desktop) and of the icon it installs.
constexpr const char* kDesktopName = "folian";

// The icon of the desktop's theme, else the same icon built into the program, drawn at the sizes task bars and
// window switchers ask for.
QIcon ApplicationIcon() {
  QIcon icon = QIcon::fromTheme(kDesktopName);
  if (!icon.isNull()) return icon;
  QSvgRenderer renderer{QByteArray(kFolianIconSvg)};
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

} // namespace

int StartFolian(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (argument == "--version") {
      std::printf("Folian %s\n", FOLIAN_VERSION);
      return 0;
    }
  }
  if (MacShell::WantsHeadless(argc, argv)) return MacShell::ApplicationMain(argc, argv, &FolianApp::Make);
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "Folian: no display to open a window on (DISPLAY is not set); use --headless, or run it "
                 "under xvfb-run\n");
    return 1;
  }
  DrawingImportPanel::Register();
  MacShellQt::QtWindowSystem windowSystem(argc, argv, "Folian");
  QApplication::setApplicationVersion(FOLIAN_VERSION);
  // Task bars and window switchers find the application's entry, and with it its name and icon, by this name
  // (on Wayland the only way); the window carries the icon itself too.
  QGuiApplication::setDesktopFileName(kDesktopName);
  QApplication::setWindowIcon(ApplicationIcon());
  return MacShell::ApplicationMain(argc, argv, &FolianApp::Make, {}, &windowSystem);
}
