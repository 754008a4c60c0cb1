#pragma once
// The application object. It owns the application model from its creation to its end, makes the application
// controller, copies its capability answers into the mode controller, and answers the framework's capability
// questions: constants, or the current work mode's answer with a default (false when there is no controller
// or no current mode, with allowTableText true when there is no controller at all).

#include <memory>
#include <string>

#include "MacShell/Application.h"
#include "MacShell/WorkspaceInfo.h"
#include "Tessary/Application.h"

class FolianApp : public MacShell::Application {
public:
  FolianApp();
  ~FolianApp() override;

  static std::unique_ptr<MacShell::Application> Make() { return std::make_unique<FolianApp>(); }

  std::unique_ptr<MacShell::AppController> createAppController() override;
  virtual void initAspectaController();
  Tessary::Application* application() const noexcept { return _application.get(); }

  std::string applicationName() const override;
  std::string documentExtension() const override { return "tsfol"; }
  std::string autoUpdateProductName() const override { return "folian"; }
  std::string publicBetaURL() const override { return "https://www.corvanehq.com/folian/beta/"; }
  std::string tutorialsURL() const override { return "https://www.corvanehq.com/folian/tutorials/"; }
  bool deployToAppStore() const override { return false; }
  bool deployToCustomerBeta() const override { return false; }
  bool deployToPublicBeta() const override { return false; }
  bool preferMultiSpread() const override { return true; }
  bool supportPreflight() const override { return true; }
  bool exposeHistorySnapshots() const override;
  bool supportsCreateArtboards() const override;
  bool supportGridPlanes() const override;
  bool allowAdvancedTextFeatures() const override { return true; }
  bool allowTextRuler() const override;
  bool allowTextFramePanel() const override;
  bool canCreatePathText() const override;
  bool canCreateTextColumns() const override;
  bool allowTableText() const override;
  bool supportsTableText() const override { return true; }
  bool shouldGenerateHistograms() const override;
  bool preferAllowCanvasRotation() const override { return false; }
  bool supportLiveFilters() const override;
  bool allowPictureFrames() const override { return true; }
  bool preferPixelSelections() const override;
  bool hasAdjustmentsCustomPreset() const override;
  bool canHandleCrashes() const override { return true; }
  bool supportsPreviewMode() const override { return true; }
  bool allowDwgImport() const override;

private:
  using Question = bool (MacShell::WorkspaceInfo::*)(bool) const;
  bool Forward(Question question, bool dflt) const;

  std::unique_ptr<Tessary::Application> _application;
};
