#pragma once
// Where the parts of a pre-R13 file lie: the header's section addresses and its directory of tables, each
// checked against the file's size.
//
// From R2.x to R12 a file is a header (section addresses, the table directory and the drawing variables), the
// entity list, the table records (fixed-size records per table), the entities of the block definitions, and an
// "extra" entity list that the others jump into. R1.x files hold the header and the entity list only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Release.h"

namespace PreR13 {

enum class Table { kBlock, kLayer, kStyle, kLinetype, kView, kUcs, kVport, kAppId, kDimStyle, kVx, kCount };

struct TableRange {
  std::size_t itemSize = 0, count = 0, begin = 0;
};

struct Layout {
  Release release = Release::Unknown;
  std::size_t size = 0;
  // The header's drawing variables end where the first later part begins.
  std::size_t headerEnd = 0;
  std::size_t entitiesBegin = 0, entitiesEnd = 0;
  std::size_t blocksBegin = 0, blocksEnd = 0;
  std::size_t extrasBegin = 0, extrasEnd = 0;
  TableRange tables[static_cast<int>(Table::kCount)];

  const TableRange& Of(Table t) const { return tables[static_cast<int>(t)]; }
  // R11/R12 records end in a checksum and give each table record a use count.
  bool HasRecordChecksums() const { return release == Release::R11; }
};

// Reads the layout of `data`; false with `error` set when the file cannot be a drawing of its release.
bool ReadLayout(const std::uint8_t* data, std::size_t size, Layout& layout, std::string& error);

} // namespace PreR13
