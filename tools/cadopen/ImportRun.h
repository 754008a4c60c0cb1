#pragma once
// Imports a drawing as the host application would (through the load function registered with the plug-in
// manager) and prints or renders the document.

#include "ExitCodes.h"
#include "ImportCommandLine.h"

namespace CadOpen {

// Every failure prints one line "cadopen: ... : <reason>" on stderr and returns its exit code.
int RunImport(const ImportCommandLine& line);

} // namespace CadOpen
