#pragma once
// The vector work mode's default shortcuts.

#include "keys/ToolsKeyboardAcceleratorPopulator.h"

class VectorToolsKeyboardAcceleratorPopulator : public ToolsKeyboardAcceleratorPopulator {
public:
  void initialise() override;
};
