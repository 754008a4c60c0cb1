/*
 * Appends DXF groups to one growing byte buffer that starts with the binary DXF sentinel. Each
 * value writer emits its group code through Code and then the value, low byte first for numbers;
 * Point and BeginSection are built from those writers. Nothing already written is changed, so
 * cutting the buffer back to an earlier length undoes whole groups.
 */
#include "GroupWriter.h"

#include <cmath>
#include <cstring>

#include "../../dxf/DxfGroups.h"

namespace PreR13 {

GroupWriter::GroupWriter() {
  static constexpr char sentinel[] = "AutoCAD Binary DXF\r\n\x1a";
  m_bytes.assign(sentinel, sentinel + sizeof sentinel); // with its terminating zero byte
}

// Codes from 255 up take three bytes, 255 itself being the escape: 1000 (0x3E8) becomes FF E8 03.
void GroupWriter::Code(int code) {
  if (code < 255) {
    m_bytes.push_back(static_cast<std::uint8_t>(code));
  } else {
    m_bytes.push_back(255);
    m_bytes.push_back(static_cast<std::uint8_t>(code & 0xFF));
    m_bytes.push_back(static_cast<std::uint8_t>(code >> 8));
  }
}

void GroupWriter::String(int code, std::string_view text) {
  Code(code);
  // A zero byte ends the value; line ends would be taken apart by nothing here, but keep text on one line as
  // every DXF consumer expects.
  for (char c : text) {
    if (c == '\0') break;
    m_bytes.push_back(static_cast<std::uint8_t>(c == '\r' || c == '\n' ? ' ' : c));
  }
  m_bytes.push_back(0);
}

void GroupWriter::Int(int code, int value) {
  Code(code);
  const DxfIn::BinaryValue kind = DxfIn::BinaryValueOf(code);
  // The width comes from the DXF reader's own table, since a value of another width would shift
  // every group after it.
  const int bytes = kind == DxfIn::BinaryValue::Int32 ? 4 : kind == DxfIn::BinaryValue::Bool ? 1 : 2;
  for (int i = 0; i < bytes; ++i) m_bytes.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(value) >> (8 * i)));
}

void GroupWriter::Double(int code, double value) {
  Code(code);
  // NaN and infinities become 0.
  if (!std::isfinite(value)) value = 0.0;
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void GroupWriter::Point(int code, double x, double y, double z) {
  Double(code, x);
  Double(code + 10, y);
  Double(code + 20, z);
}

void GroupWriter::Chunk(int code, const std::uint8_t* bytes, std::size_t size) {
  Code(code);
  if (size > 127) size = 127;
  m_bytes.push_back(static_cast<std::uint8_t>(size));
  m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void GroupWriter::BeginSection(std::string_view name) {
  Record("SECTION");
  String(2, name);
}

} // namespace PreR13
