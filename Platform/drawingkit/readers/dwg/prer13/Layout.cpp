#include "Layout.h"

#include "Cursor.h"

namespace PreR13 {

namespace {

// Table directory entries: 16-bit record size and count, 16 bits unused, 32-bit file offset.
bool ReadTableRange(const std::uint8_t* data, std::size_t size, std::size_t at, TableRange& out) {
  Cursor c(data, at, size);
  out.itemSize = c.U16();
  out.count = c.U16();
  c.Skip(2);
  out.begin = c.U32();
  if (!c.Ok()) return false;
  // A table must lie inside the file, records of a sane size; an empty table may point anywhere.
  if (out.count == 0) return true;
  if (out.itemSize < 8 || out.itemSize > 4096 || out.begin >= size) return false;
  return out.count <= (size - out.begin) / out.itemSize;
}

} // namespace

bool ReadLayout(const std::uint8_t* data, std::size_t size, Layout& l, std::string& error) {
  l = Layout();
  l.size = size;
  l.release = ReleaseFromMagic(std::string_view(reinterpret_cast<const char*>(data), size < 6 ? size : 6));
  if (l.release == Release::Unknown) {
    error = "not a release before R13";
    return false;
  }
  if (l.release <= Release::R1_4) {
    // R1.x: the entity list runs from the end of the fixed header to the address at 0x24.
    Cursor c(data, 0x24, size);
    l.entitiesEnd = c.U32();
    l.entitiesBegin = 0x202;
    l.headerEnd = l.entitiesBegin;
    if (!c.Ok() || l.entitiesEnd > size || l.entitiesEnd < l.entitiesBegin) {
      error = "the entity list lies outside the file";
      return false;
    }
    return true;
  }
  Cursor c(data, 0x14, size);
  l.entitiesBegin = c.U32();
  l.entitiesEnd = c.U32();
  l.blocksBegin = c.U32();
  const std::uint32_t blocksSize = c.U32() & 0x00FFFFFF;
  l.extrasBegin = c.U32();
  const std::uint32_t extrasSize = c.U32() & 0x00FFFFFF;
  if (!c.Ok()) {
    error = "the header is cut short";
    return false;
  }
  l.blocksEnd = l.blocksBegin + blocksSize;
  l.extrasEnd = l.extrasBegin + extrasSize;
  auto inside = [&](std::size_t a, std::size_t b) { return a <= b && b <= size; };
  if (!inside(l.entitiesBegin, l.entitiesEnd) || l.entitiesBegin < 0x5E) {
    error = "the entity list lies outside the file";
    return false;
  }
  // Block and extra entities are optional parts: out of the file, they are read as empty.
  if (!inside(l.blocksBegin, l.blocksEnd)) l.blocksBegin = l.blocksEnd = 0;
  if (!inside(l.extrasBegin, l.extrasEnd)) l.extrasBegin = l.extrasEnd = 0;
  l.headerEnd = l.entitiesBegin;
  static constexpr std::size_t first[] = {0x2C, 0x36, 0x40, 0x4A, 0x54};
  for (int t = 0; t < 5; ++t)
    if (!ReadTableRange(data, size, first[t], l.tables[t])) l.tables[t] = TableRange();
  // Tables that came with R10 and R11 have their directory entries among the drawing variables.
  struct Later {
    Table table;
    std::size_t at;
  };
  static constexpr Later later[] = {{Table::kUcs, 0x3EF},
                                    {Table::kVport, 0x500},
                                    {Table::kAppId, 0x512},
                                    {Table::kDimStyle, 0x522},
                                    {Table::kVx, 0x69F}};
  if (l.release >= Release::R10)
    for (const Later& t : later)
      if (t.at + 10 <= l.headerEnd && !ReadTableRange(data, size, t.at, l.tables[static_cast<int>(t.table)]))
        l.tables[static_cast<int>(t.table)] = TableRange();
  return true;
}

} // namespace PreR13
