#pragma once
// Group-level reading of DXF files: ASCII (code line, value line) and binary (sentinel, then 1-byte group codes
// for R12 files or 2-byte codes for R13 and later, values typed by code range). Both yield the same groups; the
// value of an ASCII group is parsed only when asked for, as a number or as text.

#include <cstdint>
#include <string_view>

namespace DxfIn {

struct Group {
  int code = 0;
  std::string_view raw;     // ASCII text, or a binary string / chunk
  double number = 0.0;      // binary numeric value
  std::int64_t integer = 0; // binary integer value
  bool binaryNumber = false;
  int line = 0; // line number (ASCII) or byte offset (binary) of the group, for messages

  // The value as a number; false (and 0) when it is not one.
  bool ToDouble(double& out) const;
  bool ToInt(std::int64_t& out) const;
  // A hexadecimal handle; 0 when the text is not one.
  std::uint64_t ToHandle() const;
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
  bool Failed() const { return m_failed; }
  std::string_view Error() const { return m_error; }
  std::size_t Position() const { return m_pos; }
  std::size_t Size() const { return m_size; }

  static bool IsBinaryDxf(const std::uint8_t* data, std::size_t size);

private:
  bool NextAscii(Group& g);
  bool NextBinary(Group& g);
  bool Fail(std::string_view why);
  std::string_view Line();

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  int m_line = 0;
  bool m_binary = false;
  bool m_oneByteCodes = false;
  bool m_failed = false;
  std::string_view m_error;
};

} // namespace DxfIn
