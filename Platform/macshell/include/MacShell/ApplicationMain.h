#pragma once
// The application loop. ApplicationMain makes the application object (the principal class), asks it for its
// controller, and calls the controller's hooks: initialise, createWorkspaces (the first mode is started),
// applicationDidFinishLaunching; it then runs the loop until the application terminates, and at quit calls
// shutDown and destroys controller and application. An observer, when given, hears each phase by name after
// it ran ("controller", "initialise", "workspaces", "launched", "shutDown").
//
// The loop belongs to a window system. Without one (and with the argument "--headless") the loop has no event
// source and ends at once; "--headless" reports the launch on standard output. Arguments that are not options
// name documents to open once the application has launched.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MacShell/Application.h"

namespace MacShell {

using PrincipalClass = std::function<std::unique_ptr<Application>()>;
using LaunchObserver = std::function<void(std::string_view phase, Application& application)>;

// What puts the application on a screen. install runs before the application object is made (the presenters of
// alerts, panels and menus, the user defaults); launched after applicationDidFinishLaunching, with the documents
// named on the command line; run turns the event loop until the application terminates; quitting runs before the
// controller's shutDown.
class WindowSystem {
public:
  virtual ~WindowSystem() = default;
  virtual void install() {}
  virtual void launched(Application& application, const std::vector<std::string>& documents) = 0;
  virtual int run(Application& application) = 0;
  virtual void quitting(Application&) {}
};

int ApplicationMain(int argc, char** argv, const PrincipalClass& principalClass, const LaunchObserver& observer = {},
                    WindowSystem* windowSystem = nullptr);
// Whether the arguments ask for the headless framework.
bool WantsHeadless(int argc, char** argv);

// The launch and quit halves of ApplicationMain, for an application whose controller is adopted already. With
// documents, the application launches to open them (without its welcome window).
AppController& LaunchApplication(Application& application, const LaunchObserver& observer = {},
                                 bool withDocuments = false);
void QuitApplication(Application& application, const LaunchObserver& observer = {});

} // namespace MacShell
