#pragma once
// The process-wide mode controller: the command queue, application settings and their folder, and the
// capability switches the application writes once at start-up (they have no setters) for menus and key
// tables to read later.

#include "Aspecta/Commands.h"
#include "Aspecta/DocumentController.h"
#include "Raster/ColourProfile.h"

class AspectaController {
public:
  static AspectaController& GetInstance();

  void EnqueueCommand(Kernel::Counted<AspectaCommand> command) { m_queue.Enqueue(std::move(command)); }
  // Queues a command for a document (an empty reference when there is none); the caller never waits for it.
  void EnqueueCommand(Kernel::Counted<AspectaCommand> command, Kernel::Counted<DocumentController const> document,
                      bool wait) {
    if (!command) return;
    command->SetDocumentController(std::move(document));
    command->SetWaitFlag(wait);
    m_queue.Enqueue(std::move(command));
  }
  CommandQueue& GetCommandQueue() { return m_queue; }

  bool GetLoadRAWLinear() const { return m_loadRawLinear; }
  void SetLoadRAWLinear(bool value) { m_loadRawLinear = value; }

  // The folder for settings files, with a trailing slash: $CAD_SETTINGS_DIR, else $XDG_CONFIG_HOME/Folian, else
  // $HOME/.config/Folian, else the current folder. Created when missing.
  Kernel::StringUtf8 GetSettingsFolder() const;

  void SetShouldGenerateHistograms(bool value) noexcept { m_shouldGenerateHistograms = value; }
  bool ShouldGenerateHistograms() const noexcept { return m_shouldGenerateHistograms; }
  void SetHistorySnapshotsSupported(bool value) noexcept { m_historySnapshotsSupported = value; }
  bool HistorySnapshotsSupported() const noexcept { return m_historySnapshotsSupported; }
  void SetDefaultViewModel(int model) noexcept { m_defaultViewModel = model; }
  int DefaultViewModel() const noexcept { return m_defaultViewModel; }
  void SetSupportsAutoUpdateLinkedResources(bool value) noexcept { m_supportsAutoUpdateLinkedResources = value; }
  bool SupportsAutoUpdateLinkedResources() const noexcept { return m_supportsAutoUpdateLinkedResources; }
  void SetSupportsResourceManager(bool value) noexcept { m_supportsResourceManager = value; }
  bool SupportsResourceManager() const noexcept { return m_supportsResourceManager; }

  // The application's default profile of each kind of raster document (the user's choice; built-in defaults
  // until one is set, a null profile restores them).
  Kernel::Consolidated<Raster::ColourProfile> GetRGBDefaultRasterProfile() const;
  Kernel::Consolidated<Raster::ColourProfile> GetGreyDefaultRasterProfile() const;
  Kernel::Consolidated<Raster::ColourProfile> GetCMYKDefaultRasterProfile() const;
  Kernel::Consolidated<Raster::ColourProfile> GetLABDefaultRasterProfile() const;
  Kernel::Consolidated<Raster::ColourProfile> GetRGBUDefaultRasterProfile() const;
  void SetRGBDefaultRasterProfile(Kernel::Consolidated<Raster::ColourProfile> profile) {
    m_rgbProfile = std::move(profile);
  }
  void SetGreyDefaultRasterProfile(Kernel::Consolidated<Raster::ColourProfile> profile) {
    m_greyProfile = std::move(profile);
  }
  void SetCMYKDefaultRasterProfile(Kernel::Consolidated<Raster::ColourProfile> profile) {
    m_cmykProfile = std::move(profile);
  }
  void SetLABDefaultRasterProfile(Kernel::Consolidated<Raster::ColourProfile> profile) {
    m_labProfile = std::move(profile);
  }
  void SetRGBUDefaultRasterProfile(Kernel::Consolidated<Raster::ColourProfile> profile) {
    m_rgbuProfile = std::move(profile);
  }

  // Switches written directly by the application.
  bool m_canCreatePathText = false;
  bool m_canCreateTextColumns = false;
  bool m_allowTableText = false;
  bool m_allowTextRuler = false;
  bool m_allowTextFramePanel = false;
  bool m_allowPictureFrames = false;
  bool m_preferPixelSelections = false;
  // Three switches whose meaning belongs to the mode controller; the first decides whether context menus
  // keep their item tagged 5.
  bool m_unnamedSwitch1 = false;
  bool m_unnamedSwitch2 = false;
  bool m_unnamedSwitch3 = false;
  // Whether the context menus offer the preflight submenu; a setting of the mode controller's own.
  bool m_preflightSubmenu = true;

private:
  AspectaController() = default;
  CommandQueue m_queue;
  bool m_loadRawLinear = false;
  bool m_shouldGenerateHistograms = false;
  bool m_historySnapshotsSupported = false;
  int m_defaultViewModel = 0;
  bool m_supportsAutoUpdateLinkedResources = false;
  bool m_supportsResourceManager = false;
  Kernel::Consolidated<Raster::ColourProfile> m_rgbProfile, m_greyProfile, m_cmykProfile, m_labProfile, m_rgbuProfile;
};
