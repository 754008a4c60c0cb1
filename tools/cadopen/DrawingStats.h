#pragma once
// What `cadopen --stats` reports of a drawing: the release it was saved in, its units, its layouts in tab order
// with their paper, and the number of entities of each DXF type in model space and the paper-space layouts
// (entities inside block definitions are not counted).

#include <map>
#include <string>
#include <vector>

#include "DbDatabase.h"

namespace CadOpen {

struct DrawingStats {
  struct Layout {
    std::string name;
    // The paper as the layout's plot settings give it, in millimetres (0 when not set), the unit it is shown
    // in, its media name and its rotation in degrees.
    double paperWidth = 0, paperHeight = 0;
    bool inches = false;
    std::string media;
    int rotation = 0;
  };
  std::string release; // "AC1015 (R2000)"
  std::string units;   // "millimetres, metric"
  std::vector<Layout> layouts;
  std::map<std::string, long> entityCounts; // by DXF type, sorted
};

DrawingStats CollectStats(OdDbDatabase* db);
std::string FormatStats(const DrawingStats& stats);

// Reads the drawing and prints its statistics on standard output; a failure prints one line on standard error.
// Returns the exit code (ExitCodes.h).
int RunStats(const char* path);

} // namespace CadOpen
