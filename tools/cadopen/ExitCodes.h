#pragma once
// cadopen's exit codes: one condition, one code, whichever way the drawing was opened (statistics, tree or
// render). 10 and 40 are the import's own result codes.

namespace CadOpen {

enum ExitCode : int {
  ExitDone = 0,
  ExitNotWritten = 1,     // the output file could not be written
  ExitUsage = 2,          // the command line is wrong
  ExitContentLeftOut = 3, // written, but the import left content out to keep within its limits
  ExitStrictWarning = 4,  // --strict, and the import warned: nothing written
  ExitUnreadable = 10,    // the drawing could not be read or has nothing to import
  ExitImportFailed = 40,  // the import failed, or the memory ran out while importing or drawing
};

} // namespace CadOpen
