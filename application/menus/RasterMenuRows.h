#pragma once
// The raster menu's table-driven actions: those that pass the current view's tool to one entry point, and those
// that make the document's tool of one class current.

#include "Aspecta/Tool.h"
#include "Kernel/Counted.h"
#include "MacShell/Selector.h"
#include "menus/RasterMenuSupport.h"

namespace RasterMenuRows {

using Entry = void (*)(const Kernel::Counted<Tool>&);

// The entry point an action forwards to; null when the action is not a forwarding one.
Entry FindForward(MacShell::Selector action);
// The tool class an action makes current; null when the action is not a tool switch.
RasterMenuSupport::ToolTest FindToolSwitch(MacShell::Selector action);

} // namespace RasterMenuRows
