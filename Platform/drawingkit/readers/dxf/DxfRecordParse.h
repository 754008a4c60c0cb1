#pragma once
// What the builders of table records and objects share: the head of a record (handle, owner, extension
// dictionary), its body, its extended data as a chain, and the reading of numbers that marks the record bad.

#include <span>

#include "DxfReader.h"

namespace DxfIn {

// One table record or object being read. The head is read on construction: the groups before the first subclass
// marker (handle, owner, application groups); dimension styles keep their handle in group 105.
class RecordParse {
public:
  RecordParse(Reader& rd, const Record& r, bool dimstyle);

  Reader& rd;
  const Record& r;
  std::uint64_t handle = 0;
  std::uint64_t owner = 0;
  std::uint64_t extensionDictionary = 0;
  // Where the body starts: after the head, or at 0 for R12 records, which have no markers.
  size_t bodyStart = 0;
  bool bad = false;

  // The groups of the body up to the extended data.
  std::span<const Group> Body() const {
    const auto& gs = r.groups;
    size_t end = bodyStart;
    while (end < gs.size() && gs[end].code < 1000) ++end;
    return std::span<const Group>(gs.data() + bodyStart, end - bodyStart);
  }
  double Num(const Group& g) {
    double v = 0.0;
    ReadDouble(g, v, bad);
    return v;
  }
  std::int64_t Integer(const Group& g) { return ReadInt(g, bad); }
};

// Appends `rb` to the chain from `head` to `tail`.
void AppendToChain(OdResBufPtr& head, OdResBufPtr& tail, const OdResBufPtr& rb);
// The extended data of a record as a result-buffer chain; null when it has none.
OdResBufPtr XDataChain(Reader& rd, const Record& r);
OdCmColor AciColor(std::int64_t v);
OdCmColor RgbColor(std::int64_t v);

} // namespace DxfIn
