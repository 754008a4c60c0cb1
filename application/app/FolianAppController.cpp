/*
 * Supplies the framework with the start-up defaults, the work modes, the documents and the welcome
 * window. At launch only a request for the welcome window is set; the window is built when
 * showWelcomePanel is first called. After that the show, close and shut-down methods work on the
 * same m_welcomePanel, which stays null until then. The sample list and the check address are both
 * built on kSampleServer, so moving the server means changing that one constant.
 */
#include "app/FolianAppController.h"

#include "modes/LayoutWorkspace.h"
#include "MacShell/Locale.h"
#include "MacShell/UserDefaults.h"
#include "modes/RasterWorkspace.h"
#include "modes/VectorWorkspace.h"

namespace {

constexpr const char* kDocumentDefaultSize = "DocumentDefaultSize";
constexpr const char* kShowWelcomeScreen = "com.corvanehq.ShowWelcomeScreen2";

} // namespace

FolianAppController::~FolianAppController() { m_welcomePanel.reset(); }

void FolianAppController::initialise() {
  SharedAppController::initialise();
  // Written at every start on purpose: the size follows the locale the application runs in now.
  const bool us = MacShell::Locale::currentCountryCode() == "US";
  // Only the exact code "US" gives 48; any other code, an empty one included, gives 41. The base
  // class has already run, so this value replaces anything it stored under the key, as well as a
  // value from an earlier run.
  MacShell::UserDefaults::standardUserDefaults().setInteger(us ? 48 : 41, kDocumentDefaultSize);
}

// The modes are handed over in the order layout, vector, raster, and the caller owns them.
std::vector<std::unique_ptr<MacShell::WorkspaceInfo>> FolianAppController::createWorkspaces() {
  std::vector<std::unique_ptr<MacShell::WorkspaceInfo>> workspaces;
  workspaces.push_back(std::make_unique<LayoutWorkspace>());
  workspaces.push_back(std::make_unique<VectorWorkspace>());
  workspaces.push_back(std::make_unique<RasterWorkspace>(1));
  return workspaces;
}

std::unique_ptr<MacShell::Document> FolianAppController::createDocumentWithController(
    Kernel::Counted<DocumentController const> controller, bool embedded) {
  return std::make_unique<MacShell::Document>(std::move(controller), embedded);
}

// The base class shuts down first. A panel that was never shown is skipped, and an existing one is
// only told to shut down; the object itself lasts until the destructor.
void FolianAppController::shutDown() {
  SharedAppController::shutDown();
  if (m_welcomePanel) m_welcomePanel->shutDown();
}

void FolianAppController::applicationDidFinishLaunching() {
  auto& defaults = MacShell::UserDefaults::standardUserDefaults();
  // A missing key counts as yes, so the welcome window is requested until false has been stored.
  // The request is made before the base call so that it is already set when the base does its
  // launch work.
  if (!defaults.hasObjectForKey(kShowWelcomeScreen) || defaults.boolForKey(kShowWelcomeScreen))
    setWillShowWelcomePanel(true);
  SharedAppController::applicationDidFinishLaunching();
}

namespace {

// The sample documents live on the maker's sample server, with the splash text beside them.
constexpr const char* kSampleServer = "https://samples.corvanehq.com/folian/";

} // namespace

void FolianAppController::showWelcomePanel() {
  if (!m_welcomePanel) {
    m_welcomePanel = std::make_unique<MacShell::WelcomeWindowController>();
    // The image names are set before window() is called, so they are in place when the window
    // loads.
    m_welcomePanel->setBackgroundAndHeaderAndFooterAndHomeAndLeftRightIndicator("", "WelcomeHeader", "WelcomeFooter",
                                                                                "WelcomeHome", "LeftRightIndicator");
    // Loaded now so that the first showing does not wait for it.
    m_welcomePanel->window();
  }
  m_welcomePanel->showWindow(this);
}

// Showing comes first because it guarantees that m_welcomePanel exists; the next line uses it
// without a check.
void FolianAppController::showWelcomePanelWithSampleName(const std::string& name) {
  showWelcomePanel();
  m_welcomePanel->bringSampleToFront(name);
}

// Only takes the window off the screen. The controller is kept, so the next showing reuses it, and
// closing before any showing does nothing.
void FolianAppController::closeWelcomePanel() {
  if (m_welcomePanel) m_welcomePanel->window().orderOut(this);
}

// The four lists belong together by position: the third entry of each gives Catalogue.tsfol, its
// image, the name "Catalogue" and "245.0 MB". A sample added, removed or moved must change at the
// same place in all four. The sizes are fixed text, not measured, so they need updating when a
// sample file changes.
std::vector<std::unique_ptr<MacShell::WelcomeWindowArtistInfo>> FolianAppController::generateWelcomePanelArtist()
    const {
  auto artist = std::make_unique<MacShell::WelcomeWindowArtistInfo>();
  const std::string server = kSampleServer;
  artist->setSamples(
      {server + "Brochure.tsfol", server + "Magazine.tsfol", server + "Catalogue.tsfol", server + "Poster.tsfol"});
  artist->setSampleImages(
      {"WelcomeSampleBrochure", "WelcomeSampleMagazine", "WelcomeSampleCatalogue", "WelcomeSamplePoster"});
  artist->setSampleNames({"Brochure", "Magazine", "Catalogue", "Poster"});
  artist->setSampleDescription({"7.3 MB", "62.1 MB", "245.0 MB", "11.0 MB"});
  std::vector<std::unique_ptr<MacShell::WelcomeWindowArtistInfo>> artists;
  artists.push_back(std::move(artist));
  return artists;
}

MacShell::Color FolianAppController::welcomeScreenBackground() const {
  return MacShell::Color::colorWithDeviceRGBA(0.08, 0.5, 0.53, 1.0);
}

std::string FolianAppController::welcomeScreenCheckURL() const { return std::string(kSampleServer) + "splash.txt"; }
