#include "MacShell/ApplicationMain.h"

#include <cstdio>
#include <exception>
#include <string>

#include "Tessary/Application.h"

namespace MacShell {

namespace {

int Run(bool headless, const std::vector<std::string>& documents, const PrincipalClass& principalClass,
        const LaunchObserver& observer, WindowSystem* windowSystem) {
  if (windowSystem) windowSystem->install();
  std::unique_ptr<Application> application = principalClass ? principalClass() : nullptr;
  if (!application) {
    std::fprintf(stderr, "no application object\n");
    return 1;
  }
  std::unique_ptr<AppController> made = application->createAppController();
  if (!made) {
    std::fprintf(stderr, "no application controller\n");
    return 1;
  }
  application->adoptAppController(std::move(made));
  AppController& controller = LaunchApplication(*application, observer, !documents.empty());
  const std::string name = application->applicationName();
  int rc = 0;
  if (windowSystem) {
    windowSystem->launched(*application, documents);
    rc = windowSystem->run(*application);
    windowSystem->quitting(*application);
  } else {
    if (headless) {
      const WorkspaceInfo* current = controller.currentWorkspace();
      std::printf("%s: launched headless, work mode %s\n", name.c_str(),
                  current ? current->localisedName().c_str() : "(none)");
    }
    // Without a window system there is no event source: the loop has nothing to wait for.
    application->terminate();
  }
  QuitApplication(*application, observer);
  if (headless) std::printf("%s: quit\n", name.c_str());
  return rc;
}

} // namespace

AppController& LaunchApplication(Application& application, const LaunchObserver& observer, bool withDocuments) {
  auto phase = [&](std::string_view name) {
    if (observer) observer(name, application);
  };
  AppController& controller = *application.appController();
  phase("controller");
  controller.initialise();
  phase("initialise");
  controller.adoptWorkspaces(controller.createWorkspaces());
  if (!controller.workspaces().empty()) controller.setupWorkspaceByUID(controller.workspaces().front()->tessaryUID());
  phase("workspaces");
  controller.setLaunchedWithDocuments(withDocuments);
  controller.applicationDidFinishLaunching();
  phase("launched");
  return controller;
}

void QuitApplication(Application& application, const LaunchObserver& observer) {
  if (AppController* controller = application.appController()) {
    controller->shutDown();
    if (observer) observer("shutDown", application);
  }
  application.releaseAppController();
}

bool WantsHeadless(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--headless") return true;
  return false;
}

int ApplicationMain(int argc, char** argv, const PrincipalClass& principalClass, const LaunchObserver& observer,
                    WindowSystem* windowSystem) {
  const bool headless = WantsHeadless(argc, argv);
  std::vector<std::string> documents;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') documents.emplace_back(argv[i]);
  try {
    return Run(headless, documents, principalClass, observer, headless ? nullptr : windowSystem);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "start-up failed: %s\n", e.what());
    return 1;
  }
}

} // namespace MacShell
