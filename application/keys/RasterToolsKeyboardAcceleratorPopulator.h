#pragma once
// The raster work mode's default shortcuts, and the two shortcut actions the table performs itself.

#include "keys/ToolsKeyboardAcceleratorPopulator.h"

class RasterToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
  void initialise() override;

  // Both ignore the sender and do nothing without a current view.
  void doEditSelectionAsLayer(MacShell::Object* sender);
  void toggleFrequencySep(MacShell::Object* sender);

  bool RespondsToSelector(MacShell::Selector action) const override;
  bool PerformSelector(MacShell::Selector action, MacShell::Object* argument) override;
};
