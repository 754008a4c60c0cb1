#pragma once
// Writes a large ASCII DXF (R2000) of mixed entities: lines, arcs, light-weight polylines, texts, block
// references and hatches, with layers and a block, streamed to a file. Its work stays within the import's budget
// for a file of its size: cadopen draws all of it (exit 0, not 3), at every size.

#include <cstdint>
#include <string>

namespace DxfBench {

// Writes at least `minBytes` bytes; returns the size written.
std::uint64_t WriteMixedDxf(const std::string& path, std::uint64_t minBytes);

} // namespace DxfBench
