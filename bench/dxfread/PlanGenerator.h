#pragma once
// Writes an ASCII DXF (R2000) that looks like a dense floor plan on a 10,000-unit sheet: rooms drawn as closed
// light-weight polylines, tens of short lines in each (1 to 50 units long), short labels (TEXT of 3 to 12
// characters, some MTEXT), a linear dimension with its block, door and tag blocks inserted with attributes,
// ANSI31 hatches over rooms and furniture as polylines of a few vertices. Every entity is of the kind real plans
// hold by the ten thousand, so the whole must import and draw without anything left out.

#include <cstdint>
#include <string>

namespace DxfBench {

// Writes at least `minBytes` bytes (the same drawing for the same seed); returns the size written, 0 when the
// file cannot be written.
std::uint64_t WritePlanDxf(const std::string& path, std::uint64_t minBytes, std::uint64_t seed = 7);

} // namespace DxfBench
