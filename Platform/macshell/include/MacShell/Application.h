#pragma once
// The framework's application object (one per process, shared()). It asks the application for its controller,
// adopts it, and is asked the application's capability questions; the answers here are the framework's
// defaults. It is the last object of the responder chain.

#include <cstdint>
#include <memory>
#include <string>

#include "MacShell/AppController.h"
#include "MacShell/Object.h"

namespace MacShell {

// The framework's own settings of the application; the one-byte switch enables DWG/DXF import.
struct ApplicationDefaults {
  std::uint8_t m_allowDwgImport = 1;
};

class Application : public Object {
public:
  Application();
  ~Application() override;

  static Application* shared() noexcept;

  virtual std::unique_ptr<AppController> createAppController() { return std::make_unique<AppController>(); }
  AppController* appController() const noexcept { return m_controller.get(); }
  // Takes the controller over and makes it AppController::controller(); the application model, when there is one,
  // takes the answer of preferMultiSpread.
  void adoptAppController(std::unique_ptr<AppController> controller);
  // Destroys the controller (and with it the work modes and documents).
  void releaseAppController();

  ApplicationDefaults* defaults() const noexcept { return m_defaults.get(); }
  void setDefaults(std::unique_ptr<ApplicationDefaults> defaults) { m_defaults = std::move(defaults); }

  // The first object that answers the action: the application controller, this object, then the window
  // system's responder (documents opened from files). Null when nobody answers it.
  Object* targetForAction(Selector action) const;
  // The window system's responder, not owned; null for none.
  void setWindowSystemResponder(Object* responder) noexcept { m_windowSystemResponder = responder; }
  // Sends an action to its target, or along the responder chain when target is null; false when nobody
  // answers it.
  bool sendAction(Selector action, Object* target, Object* sender);

  void terminate() noexcept { m_terminating = true; }
  bool isTerminating() const noexcept { return m_terminating; }

  virtual std::string applicationName() const { return {}; }
  virtual std::string documentExtension() const { return {}; }
  virtual std::string autoUpdateProductName() const { return {}; }
  virtual std::string publicBetaURL() const { return {}; }
  virtual std::string tutorialsURL() const { return {}; }
  virtual bool deployToAppStore() const { return false; }
  virtual bool deployToCustomerBeta() const { return false; }
  virtual bool deployToPublicBeta() const { return false; }
  virtual bool preferMultiSpread() const { return false; }
  virtual bool supportPreflight() const { return false; }
  virtual bool exposeHistorySnapshots() const { return false; }
  virtual bool supportsCreateArtboards() const { return false; }
  virtual bool supportGridPlanes() const { return false; }
  virtual bool allowAdvancedTextFeatures() const { return false; }
  virtual bool allowTextRuler() const { return false; }
  virtual bool allowTextFramePanel() const { return false; }
  virtual bool canCreatePathText() const { return false; }
  virtual bool canCreateTextColumns() const { return false; }
  virtual bool allowTableText() const { return false; }
  virtual bool supportsTableText() const { return false; }
  virtual bool shouldGenerateHistograms() const { return false; }
  virtual bool preferAllowCanvasRotation() const { return false; }
  virtual bool supportLiveFilters() const { return false; }
  virtual bool allowPictureFrames() const { return false; }
  virtual bool preferPixelSelections() const { return false; }
  virtual bool hasAdjustmentsCustomPreset() const { return false; }
  virtual bool canHandleCrashes() const { return false; }
  virtual bool supportsPreviewMode() const { return false; }
  virtual bool allowDwgImport() const { return false; }

  bool RespondsToSelector(Selector action) const override;
  bool PerformSelector(Selector action, Object* argument) override;

private:
  std::unique_ptr<AppController> m_controller;
  std::unique_ptr<ApplicationDefaults> m_defaults;
  bool m_terminating = false;
  Object* m_windowSystemResponder = nullptr;
};

} // namespace MacShell
