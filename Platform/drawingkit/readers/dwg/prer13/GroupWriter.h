#pragma once
// Writes DXF groups in the binary form of R12 (one-byte group codes, values typed by code range), in memory.
//
// Every record of a pre-R13 drawing is one record of the R12 drawing model: the same tables, blocks and entities
// with the same fields. The pre-R13 reader decodes each record into those groups and the DXF reader builds the
// database from them, so a DWG and the DXF written from the same drawing fill it through the same code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PreR13 {

class GroupWriter {
public:
  GroupWriter();

  void String(int code, std::string_view text);
  void Int(int code, int value);
  void Double(int code, double value);
  // Codes c, c+10 and c+20.
  void Point(int code, double x, double y, double z);
  // A binary chunk (1004 in extended data): at most 127 bytes are kept.
  void Chunk(int code, const std::uint8_t* bytes, std::size_t size);

  // Group 0 with a record type.
  void Record(std::string_view type) { String(0, type); }
  void BeginSection(std::string_view name);
  void EndSection() { Record("ENDSEC"); }

  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  // Takes back what was written after a mark (a record that turned out not to decode).
  std::size_t Mark() const { return m_bytes.size(); }
  void Rewind(std::size_t mark) { m_bytes.resize(mark); }

private:
  void Code(int code);
  std::vector<std::uint8_t> m_bytes;
};

} // namespace PreR13
