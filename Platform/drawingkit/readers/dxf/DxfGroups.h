#pragma once
// Group-level reading of DXF files: ASCII (code line, value line) and binary (sentinel, then 1-byte group codes
// for R12 files or 2-byte codes for R13 and later, values typed by code range). Both yield the same groups; the
// value of an ASCII group is parsed only when asked for, as a number or as text.

#include <atomic>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

namespace DxfIn {

struct Group {
  std::string_view raw; // ASCII text, or a binary string / chunk
  int code = 0;
  int line = 0; // line number (ASCII) or byte offset (binary) of the group, for messages
  // How `value` holds the group's value (Flags): a binary number, or readings of the ASCII text made ahead; the
  // readings not made ahead are made when asked for.
  std::uint8_t flags = 0;
  union Value {
    double number;
    std::int64_t integer;
    std::uint64_t handle;
  } value{0.0};

  enum Flags : std::uint8_t {
    kBinaryDouble = 1,
    kBinaryInt = 2,
    kDoubleOk = 4,
    kDoubleBad = 8,
    kIntOk = 16,
    kIntBad = 32,
    kHandle = 64,
    // Sixteen bytes after the text are readable (the text lies in the data before its last sixteen bytes).
    kSlack = 128,
  };

  // The value as a number; false (and 0) when it is not one.
  bool ToDouble(double& out) const;
  bool ToInt(std::int64_t& out) const;
  // A hexadecimal handle; 0 when the text is not one.
  std::uint64_t ToHandle() const;
  // Makes the reading a builder will ask for of this group's code, so that it can be made on another thread;
  // what the getters answer does not change.
  void ParseAhead();
};
// Groups are copied on every step of the read: they stay small.
static_assert(sizeof(Group) <= 40);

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
  bool Failed() const { return m_failed; }
  std::string_view Error() const { return m_error; }
  std::size_t Position() const { return m_pos; }
  std::size_t Size() const { return m_size; }

  static bool IsBinaryDxf(const std::uint8_t* data, std::size_t size);

private:
  friend class GroupStream;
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

// The groups of a GroupReader, read in place or ahead on a second thread: that thread splits the text into groups
// and parses their numbers, in blocks, while the caller builds objects from the groups before them. The caller
// sees exactly what the GroupReader yields, including where and why it fails.
//
// Reading ahead is off unless asked for: on the DXF read benchmark (8 virtual cores) it was slower than reading in
// place, about 1.0 s against 0.76 s for 100 MB, as every group and the text it names then pass from one core's
// cache to another's.
class GroupStream {
public:
  // Data of at least `aheadFrom` bytes is read ahead; smaller data is read on the caller's thread. `data` must stay
  // alive while the stream is used.
  GroupStream(const std::uint8_t* data, std::size_t size, std::size_t aheadFrom = kNever);
  ~GroupStream();
  GroupStream(const GroupStream&) = delete;
  GroupStream& operator=(const GroupStream&) = delete;

  static constexpr std::size_t kNever = ~std::size_t(0);

  bool IsBinary() const { return m_binary; }
  // As GroupReader::Next.
  bool Next(Group& g) {
    if (m_at < m_count) {
      g = m_block[m_at++];
      return true;
    }
    return NextBlock(g);
  }
  // Appends the groups up to the next group 0 to `out`, leaving out comments (code 999), and reads that group 0
  // into `zero`; false when the groups end first.
  bool NextUntilZero(std::vector<Group>& out, Group& zero);
  // As GroupReader: whether the groups ended in malformed data, once Next has answered false.
  bool Failed() const { return m_failed; }
  std::string_view Error() const { return m_error; }

private:
  static constexpr std::size_t kBlockGroups = 4096;
  static constexpr unsigned kBlocks = 8;

  bool NextBlock(Group& g);
  void Produce();

  GroupReader m_reader;
  bool m_binary = false;
  bool m_ahead = false;
  bool m_failed = false;
  std::string_view m_error;

  // The block the caller reads: m_count groups, m_at of them taken.
  const Group* m_block = nullptr;
  std::size_t m_count = 0, m_at = 0;

  // A ring of blocks the reading thread fills in order and the caller takes in order.
  struct Block {
    std::vector<Group> groups;
    bool last = false; // no block follows this one
  };
  std::vector<Block> m_ring;
  // Blocks filled and blocks given back, counted from the start (they wrap together; kBlocks divides 2^32).
  std::atomic<unsigned> m_produced{0}, m_consumed{0};
  std::atomic<bool> m_stop{false};
  unsigned m_taken = 0;        // the caller's count of blocks given back
  bool m_taking = false;       // the caller holds block m_taken
  bool m_readerFailed = false; // the reading thread's final state, valid with the last block
  std::string_view m_readerError;
  std::thread m_thread;
};

} // namespace DxfIn
