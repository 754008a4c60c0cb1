/*
 * Binds the shared mode template to the raster studio and key table, so startup, shutdown and key
 * resets come from there, and answers the framework's feature questions with constants.
 */
#pragma once
// The raster (pixel) editing work mode. Made with the tool it starts with; 0 unless given.

#include "modes/ModeWorkspace.h"
#include "keys/RasterToolsKeyboardAcceleratorPopulator.h"
#include "studio/StudioRaster.h"

class RasterWorkspace : public ModeWorkspace<StudioRaster, RasterToolsKeyboardAcceleratorPopulator> {
public:
  // Delegates, so both ways of construction run the same settings and key-table creation.
  RasterWorkspace() : RasterWorkspace(0) {}
  explicit RasterWorkspace(ToolID toolID);

  std::string localisedName() const override;

  // The unnamed arguments of these overrides have no effect on the answers.
  bool allowTextRuler(bool) const override { return false; }
  bool allowTextFramePanel(bool) const override { return false; }
  bool canCreatePathText(bool) const override { return true; }
  bool allowTableText(bool) const override { return false; }
  bool exposeHistorySnapshots(bool) const override { return true; }
  bool shouldGenerateHistograms(bool) const override { return true; }
  bool supportLiveFilters(bool) const override { return true; }
  bool prefersPixelSelections(bool) const override { return true; }
  bool allowRasterSelectionInLayersPage() const override { return true; }
  bool prefersLinkageEditor() const override { return true; }
};
