/*
 * Splits a DXF record into head and body in one pass over its groups, and turns its extended data
 * into a linked chain of result buffers. The constructor stops at the first group 100 and leaves
 * the body starting on that marker; XDataChain takes the first run of codes from 1000 up, the same
 * limit at which Body() ends. The colour helpers turn plain group values into colour objects.
 */
#include "DxfRecordParse.h"

namespace DxfIn {

RecordParse::RecordParse(Reader& rd, const Record& r, bool dimstyle) : rd(rd), r(r) {
  const auto& gs = r.groups;
  size_t i = 0;
  for (; i < gs.size(); ++i) {
    const Group& g = gs[i];
    if (g.code == 100) break;
    if (g.code == 5 || (dimstyle && g.code == 105)) {
      if (handle == 0) handle = g.ToHandle();
    } else if (g.code == 330) {
      if (owner == 0) owner = g.ToHandle();
    } else if (g.code == 102) {
      bool xdict = g.raw.find("ACAD_XDICTIONARY") != std::string_view::npos;
      // The inner loop ends on the closing 102, so a 330 inside an application group is never
      // taken for the owner.
      for (++i; i < gs.size() && gs[i].code != 102; ++i)
        if (xdict && gs[i].code == 360) extensionDictionary = gs[i].ToHandle();
    }
  }
  // R12 records have no markers: the body is the whole record.
  bodyStart = i == gs.size() ? 0 : i;
}

void AppendToChain(OdResBufPtr& head, OdResBufPtr& tail, const OdResBufPtr& rb) {
  if (head.isNull())
    head = rb;
  else
    tail->setNext(rb);
  tail = rb;
}

OdResBufPtr XDataChain(Reader& rd, const Record& r) {
  OdResBufPtr head, tail;
  for (const Group& g : r.groups) {
    if (g.code < 1000) {
      if (!head.isNull()) break;
      continue;
    }
    OdResBufPtr rb = OdResBuf::newRb(g.code);
    OdDxfCode::Type t = OdDxfCode::_getType(g.code);
    if (t == OdDxfCode::Double || t == OdDxfCode::Point) {
      double v = 0.0;
      g.ToDouble(v);
      rb->setDouble(v);
      if (t == OdDxfCode::Point) rb->setPoint3d(OdGePoint3d(v, 0, 0));
    } else if (t == OdDxfCode::Integer16 || t == OdDxfCode::Integer32) {
      std::int64_t v = 0;
      g.ToInt(v);
      rb->setInt64(v);
    } else {
      rb->setString(rd.Text(g));
    }
    AppendToChain(head, tail, rb);
  }
  return head;
}

OdCmColor AciColor(std::int64_t v) {
  OdCmColor c;
  // An index outside 0 to 257 leaves the colour as constructed.
  if (v >= 0 && v <= 257) c.setColorIndex(static_cast<OdInt16>(v));
  return c;
}

OdCmColor RgbColor(std::int64_t v) {
  OdCmColor c;
  c.setRGB(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v));
  return c;
}

} // namespace DxfIn
