#pragma once
// Group-level reading of DXF files: ASCII (code line, value line) and binary (sentinel, then 1-byte group codes
// for R12 files or 2-byte codes for R13 and later, values typed by code range). Both yield the same groups; the
// value of an ASCII group is parsed only when asked for, as a number or as text.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

namespace DxfIn {

struct Group {
  std::string_view raw; // ASCII text, or a binary string / chunk
  int code = 0;
  int line = 0; // line number (ASCII) or byte offset (binary) of the group, for messages
  // How `value` holds the group's value (Flags): a binary number, or nothing (the ASCII text is read when asked).
  std::uint8_t flags = 0;
  union Value {
    double number;
    std::int64_t integer;
  } value{0.0};

  enum Flags : std::uint8_t {
    kBinaryDouble = 1,
    kBinaryInt = 2,
    // Sixteen bytes after the text are readable (the text lies in the data before its last sixteen bytes).
    kSlack = 4,
  };

  // The value as a number; false (and 0) when it is not one.
  bool ToDouble(double& out) const;
  bool ToInt(std::int64_t& out) const;
  // A hexadecimal handle; 0 when the text is not one.
  std::uint64_t ToHandle() const;
};
// Groups are copied on every step of the read: they stay small.
static_assert(sizeof(Group) <= 40);

// Memory for the groups of a record. A record of many groups (a polyline of ten thousand vertices) takes
// megabytes while it is read; from the general heap each 4 KiB page of that is a fault of its own when first
// written, which on a virtual machine costs far more than the reading. Lists that large come in huge pages, and
// grow by moving their pages to a longer range rather than by copying them: a record of millions of groups is
// never held twice while it is read.
void* AllocateGroupMemory(std::size_t bytes);
void FreeGroupMemory(void* p, std::size_t bytes) noexcept;
// Memory of newBytes holding the first usedBytes of p (of oldBytes); p is given back. Throws std::bad_alloc.
void* GrowGroupMemory(void* p, std::size_t oldBytes, std::size_t usedBytes, std::size_t newBytes);

// The groups of a record, in the order read.
class GroupList {
public:
  GroupList() = default;
  GroupList(const GroupList&) = delete;
  GroupList& operator=(const GroupList&) = delete;
  ~GroupList() {
    if (m_data) FreeGroupMemory(m_data, m_capacity * sizeof(Group));
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const Group* data() const { return m_data; }
  const Group* begin() const { return m_data; }
  const Group* end() const { return m_data + m_size; }
  const Group& operator[](std::size_t i) const { return m_data[i]; }
  Group& operator[](std::size_t i) { return m_data[i]; }
  const Group& back() const { return m_data[m_size - 1]; }

  Group& emplace_back() {
    if (m_size == m_capacity) Grow();
    return *new (m_data + m_size++) Group();
  }
  void push_back(const Group& g) { emplace_back() = g; }
  void pop_back() { --m_size; }
  // Keeps the memory for the next record.
  void clear() { m_size = 0; }

private:
  void Grow();

  Group* m_data = nullptr;
  std::size_t m_size = 0, m_capacity = 0;
};

// Which bytes a group code's value takes in a binary file.
enum class BinaryValue { String, Int16, Int32, Int64, Double, Bool, Chunk };
BinaryValue BinaryValueOf(int code);

class GroupReader {
public:
  // `data` must stay alive while the reader is used.
  GroupReader(const std::uint8_t* data, std::size_t size);

  bool IsBinary() const { return m_binary; }
  // Reads the next group; false at the end of the data or when the data is malformed (Error() tells).
  bool Next(Group& g);
  // Appends the groups up to the next group 0 to `out`, leaving out comments (code 999), and reads that group 0
  // into `zero`; false when the groups end first.
  bool NextUntilZero(GroupList& out, Group& zero);
  bool Failed() const { return m_failed; }
  std::string_view Error() const { return m_error; }
  std::size_t Position() const { return m_pos; }
  std::size_t Size() const { return m_size; }

  static bool IsBinaryDxf(const std::uint8_t* data, std::size_t size);

private:
  // Next, for this file's own callers (inline there).
  inline bool NextInPlace(Group& g);
  inline bool NextAscii(Group& g);
  bool NextBinary(Group& g);
  bool Fail(std::string_view why);
  inline std::string_view Line();
  // The line of `len` bytes at `start` (the current position), without its line end; moves past it.
  inline std::string_view EndLine(const std::uint8_t* start, std::size_t len);

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  // The line feeds not yet passed in the bytes from m_feedsAt (bit i: byte m_feedsAt + i), which have been
  // searched up to m_feedsEnd.
  std::uint64_t m_feeds = 0;
  std::size_t m_feedsAt = 0, m_feedsEnd = 0;
  int m_line = 0;
  bool m_binary = false;
  bool m_oneByteCodes = false;
  bool m_failed = false;
  std::string_view m_error;
};

} // namespace DxfIn
