#pragma once
// What `cadopen --stats` reports of a drawing: its layouts in tab order and the number of entities of each DXF
// type in model space and the paper-space layouts (entities inside block definitions are not counted).

#include <map>
#include <string>
#include <vector>

#include "DbDatabase.h"

namespace CadOpen {

struct DrawingStats {
  std::vector<std::string> layouts;
  std::map<std::string, long> entityCounts; // by DXF type, sorted
};

DrawingStats CollectStats(OdDbDatabase* db);
std::string FormatStats(const DrawingStats& stats);

} // namespace CadOpen
