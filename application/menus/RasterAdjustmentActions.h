#pragma once
// The raster menu's adjustment-layer actions: each adds one adjustment layer with its starting values for a
// tool, then opens the Adjustments panel (Invert only adds its layer).

#include "Aspecta/Tool.h"
#include "Kernel/Counted.h"
#include "MacShell/Selector.h"

bool IsRasterAdjustmentAction(MacShell::Selector action);
// Does nothing for an action that is not an adjustment action. The tool may be empty.
void PerformRasterAdjustment(MacShell::Selector action, Kernel::Counted<Tool> tool);
