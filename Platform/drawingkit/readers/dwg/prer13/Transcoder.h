#pragma once
// Decodes the header, tables, block definitions and entities of a pre-R13 file into R12 DXF groups (see
// GroupWriter.h). A record that does not decode is left out and counted; walks over entity lists are bounded
// by the file's size, so a damaged or hostile file ends after as many steps as it has bytes at most.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Cursor.h"
#include "GroupWriter.h"
#include "Layout.h"

namespace PreR13 {

// An entity record's field after the common ones (Entities.cpp).
struct Field;

class Transcoder {
public:
  Transcoder(const std::uint8_t* data, const Layout& layout, GroupWriter& out);
  void Run();
  // Records left out because they did not decode, and the first reasons, for the log.
  int LeftOut() const { return m_leftOut; }
  const std::vector<std::string>& Reasons() const { return m_reasons; }

private:
  // The fields every entity record starts with, and the optional ones its flags announce.
  struct Common {
    int type = 0, flags = 0;
    std::size_t begin = 0, end = 0; // the record, checksum excluded
    int layer = 0, opts = 0, extra = 0;
    int color = 0, linetype = 0;
    double elevation = 0.0, thickness = 0.0;
    std::size_t eedBegin = 0, eedSize = 0;
  };

  void ReadTables();
  void WriteHeader();
  void WriteTables();
  void WriteBlocks();
  void WriteEntities();
  // Walks an entity list from `begin`, following jumps into the other lists; `onRecord` gets each record that
  // is not erased and says whether the walk goes on.
  template <class F>
  void Walk(std::size_t begin, std::size_t end, F&& onRecord);
  // An entity record of R2.0 and later as its DXF record, by its kind's table of fields.
  bool WriteEntity(Cursor& c, Common& e);
  bool WriteField(Cursor& c, const Common& e, const Field& field);
  // R1.x records have no size: each kind has its fixed fields, and blocks are defined within the entity list.
  void WriteR1(bool blocks);
  bool WriteR1Entity(Cursor& c, int type, int layer);
  bool ReadCommon(Cursor& c, Common& e);
  void WriteCommon(const Common& e, std::string_view type);
  void WriteExtendedData(const Common& e);
  void LeaveOut(std::size_t at, std::string_view why);

  std::string NameAt(const std::vector<std::string>& names, long index) const;
  std::string LinetypeName(int index) const;
  double Degrees(double radians) const;

  const std::uint8_t* m_data;
  const Layout& m_layout;
  GroupWriter& m_out;
  bool m_r11, m_r10;
  std::vector<std::string> m_layers, m_linetypes, m_styles, m_blocks, m_appIds, m_dimStyles;
  std::vector<std::size_t> m_blockOffsets;
  std::vector<int> m_blockFlags;
  std::size_t m_steps = 0, m_stepLimit = 0;
  // Where R1.x repeats place their copies.
  double m_offsetX = 0.0, m_offsetY = 0.0;
  int m_leftOut = 0;
  std::vector<std::string> m_reasons;
};

} // namespace PreR13
