#pragma once
// The welcome window on a screen: a top-level window for each welcome controller that shows its window, in the
// application's welcome colour, with the controller's header, footer, home and paging images (SVG resources of
// the main bundle), the sample documents the application offers (name and size; no download
// starts by itself) and the switch that says whether the window opens at start-up. Closing it closes the
// application's welcome panel; when the controller orders its window out, the window hides.

#include <QWidget>

namespace MacShell {
class WelcomeWindowController;
}

namespace MacShellQt {

// Installs the presenter (once).
void InstallWelcomeWindows();
// Hides the windows whose controllers ordered them out.
void SyncWelcomeWindows();
// The window of a controller; null when it has none on screen.
QWidget* WelcomeWindowFor(const MacShell::WelcomeWindowController* controller);
// Any welcome window on screen now; null when none.
QWidget* VisibleWelcomeWindow();

// The user default the show-at-start-up switch writes.
inline constexpr const char* kShowWelcomeAtStartKey = "com.corvanehq.ShowWelcomeScreen2";

} // namespace MacShellQt
