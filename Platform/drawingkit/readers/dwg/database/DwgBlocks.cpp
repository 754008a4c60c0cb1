// Block references: inserts, multiple inserts and tables.

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

// Builds a plain, multiple or table block reference. Its fields come from the data stream in
// order, while the block and attribute handles come from the handle stream, so neither sequence
// may be rearranged.
OdDbObjectPtr DatabaseReader::ReadInsert(ObjectRecord& rec, InsertKind kind) {
  BitReader& d = rec.Data();
  const bool minsert = kind == InsertKind::kMInsert;
  OdSmartPtr<OdDbBlockReference> ref;
  if (minsert)
    ref = OdDbMInsertBlock::createObject();
  else if (m_file.TypeName(rec.type) == "ACAD_TABLE")
    ref = OdDbTable::createObject();
  else
    ref = OdDbBlockReference::createObject();
  const Point3 insertion = d.BD3();
  OdGeScale3d scale;
  if (m_version <= Version::R14) {
    const Point3 s = d.BD3();
    scale = OdGeScale3d(s.x, s.y, s.z);
  } else {
    switch (d.BB()) {
      case 0: {
        const double x = d.RD();
        // y gets its own statement because C++ leaves the order of arguments open, and y must
        // leave the stream before z. With x = 2 both default to 2.
        const double y = d.DD(x);
        scale = OdGeScale3d(x, y, d.DD(x));
        break;
      }
      case 1: {
        const double y = d.DD(1.0);
        scale = OdGeScale3d(1.0, y, d.DD(1.0));
        break;
      }
      case 2: scale = OdGeScale3d(d.RD()); break;
      default: break;
    }
  }
  ref->setScaleFactors(scale);
  ref->setRotation(d.BD());
  const OdGeVector3d normal = Normal(d.BD3());
  ref->setNormal(normal);
  // The insertion point is relative to the plane of the normal, which is stored later, so the
  // conversion has to wait until here.
  ref->setPosition(OcsToWorld(ToPoint(insertion), normal));
  const bool hasAttributes = d.B();
  std::int32_t owned = 0;
  if (m_version >= Version::R2004 && hasAttributes) {
    owned = d.BL();
    // Checked against the handle stream, because that is where the attributes are listed.
    if (!CountOk(rec.Handles(), owned, 8)) return OdDbObjectPtr();
  }
  if (minsert) {
    auto* m = static_cast<OdDbMInsertBlock*>(ref.get());
    m->setColumns(OdUInt16(d.BS()));
    m->setRows(OdUInt16(d.BS()));
    m->setColumnSpacing(d.BD());
    m->setRowSpacing(d.BD());
  }
  ref->setBlockTableRecord(Id(rec.H()));
  if (hasAttributes) {
    ReadChildList(rec, owned, m_insertAttributes[rec.handle]);
  }
  return ref;
}

} // namespace Dwg
