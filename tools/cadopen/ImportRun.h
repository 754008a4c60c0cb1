#pragma once
// Imports drawings as the host application would (through the load function registered with the plug-in
// manager) and prints or renders each document.

#include "ExitCodes.h"
#include "ImportCommandLine.h"

namespace CadOpen {

// Every failure prints one line "cadopen: DRAWING: <reason>" on stderr; a drawing that fails does not stop the
// others. Returns the run's exit code (see ImportCommandLine::Usage).
int RunImport(const ImportCommandLine& line);

// The drawing of a command that reads one (--stats, --thumbnail): the drawing given, or the only drawing under
// the folder given. Empty, with the reason printed and the exit code in `code`, when the folder holds none or
// several.
std::string OnlyDrawing(const ImportCommandLine& line, int& code);

} // namespace CadOpen
