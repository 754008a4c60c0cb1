#pragma once
// The layout work mode's default shortcuts.

#include "keys/ToolsKeyboardAcceleratorPopulator.h"

class LayoutToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
  void initialise() override;
};
