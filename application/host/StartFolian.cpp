#include "host/StartFolian.h"

#include <cstdio>
#include <cstdlib>

#include "MacShell/ApplicationMain.h"
#include "MacShellQt/QtWindowSystem.h"
#include "app/FolianApp.h"
#include "host/DrawingImportPanel.h"

namespace {

// Without a display Qt would abort; the message says what to do instead.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

} // namespace

int StartFolian(int argc, char** argv) {
  if (MacShell::WantsHeadless(argc, argv)) return MacShell::ApplicationMain(argc, argv, &FolianApp::Make);
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "Folian: no display to open a window on (DISPLAY is not set); use --headless, or run it "
                 "under xvfb-run\n");
    return 1;
  }
  DrawingImportPanel::Register();
  MacShellQt::QtWindowSystem windowSystem(argc, argv, "Folian");
  return MacShell::ApplicationMain(argc, argv, &FolianApp::Make, {}, &windowSystem);
}
