// Block references: inserts, multiple inserts and tables.

#include <algorithm>
#include <string>

#include "DxfEntityParse.h"

namespace DxfIn {

namespace {

enum class InsertKind { kInsert, kTable };

// Reads the record in two passes. The class of the object depends on the row and column counts,
// and ApplyCommon needs that object to write into, so the counts are looked up first. The second
// pass only gathers values in locals, which are applied once all groups are known.
OdDbEntityPtr BuildInsert(EntityParse& c, InsertKind kind) {
  const bool table = kind == InsertKind::kTable;
  std::int64_t cols = 1, rows = 1;
  for (const Group& g : c.Groups()) {
    // A count of 0 also selects the multiple insert, because the test further down is "not 1".
    // With 70 = 3 and no 71, cols is 3, rows stays 1 and an OdDbMInsertBlock is made.
    if (g.code == 70 && !table) cols = c.Integer(g);
    if (g.code == 71 && !table) rows = c.Integer(g);
  }
  OdSmartPtr<OdDbBlockReference> e;
  if (table)
    e = OdDbTable::createObject();
  else if (cols != 1 || rows != 1)
    e = OdDbMInsertBlock::createObject();
  else
    e = OdDbBlockReference::createObject();
  // For a record without subclass markers this is 0, so the loop below sees the whole record.
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[2];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdGeScale3d scale(1.0, 1.0, 1.0);
  double rotation = 0.0, colSpacing = 0.0, rowSpacing = 0.0;
  OdString blockName;
  std::uint64_t blockHandle = 0, styleHandle = 0;
  std::int64_t tableRows = 0, tableCols = 0;
  bool inTablePart = false;
  for (const Group& g : c.Body(i0)) {
    if (g.code == 100) {
      // Group codes change meaning inside the table's own part: 11 is its direction and 343 the
      // handle of its block. Another marker switches back to the insert codes.
      inTablePart = SubclassOf(g) == "AcDbTable";
      continue;
    }
    if (inTablePart) {
      switch (g.code) {
        case 11: p[1].x = c.Num(g); break;
        case 21: p[1].y = c.Num(g); break;
        case 31: p[1].z = c.Num(g); break;
        case 342: styleHandle = g.ToHandle(); break;
        case 343: blockHandle = g.ToHandle(); break;
        case 91: tableRows = c.Integer(g); break;
        case 92: tableCols = c.Integer(g); break;
        default: break;
      }
      continue;
    }
    if (c.Point(g, p, 0, 1) || c.Normal(g, n)) continue;
    switch (g.code) {
      case 66: c.out.attributesFollow = c.Integer(g) != 0; break;
      case 2: blockName = c.Text(g); break;
      case 41: scale.sx = c.Num(g); break;
      case 42: scale.sy = c.Num(g); break;
      case 43: scale.sz = c.Num(g); break;
      case 50: rotation = Radians(c.Num(g)); break;
      case 44: colSpacing = c.Num(g); break;
      case 45: rowSpacing = c.Num(g); break;
      default: break;
    }
  }
  // The normal may be written after the insertion point, so the point is converted only here, with
  // the normal already made unit length.
  n = SafeNormal(n);
  e->setNormal(n);
  e->setPosition(OcsToWorld(n, p[0]));
  e->setScaleFactors(scale);
  e->setRotation(rotation);
  OdDbObjectId block;
  // The handle wins over the name. If it leads to no object, or to something other than a block
  // table record, block stays null and the name is tried.
  if (blockHandle) {
    OdDbObjectPtr obj = c.rd.IdFor(blockHandle).openObject();
    if (!obj.isNull() && obj->isKindOf(OdDbBlockTableRecord::desc())) block = obj->objectId();
  }
  if (block.isNull()) block = c.rd.BlockByName(blockName);
  if (block.isNull()) {
    // The null result makes BuildEntity return an empty entity straight away, so the record is not
    // rejected a second time for a bad number.
    c.rd.Reject(c.r, std::string("no block name ") + blockName.toUtf8());
    return OdDbEntityPtr();
  }
  e->setBlockTableRecord(block);
  if (auto* m = OdDbMInsertBlock::cast(e.get()).get()) {
    // No rows or no columns place no copy, as in a DWG file.
    m->setColumns(static_cast<OdUInt16>(std::clamp<std::int64_t>(cols, 0, 32767)));
    // Clamping comes before the narrowing: 70000 would otherwise wrap to 4464 in 16 bits, and here
    // becomes 32767.
    m->setRows(static_cast<OdUInt16>(std::clamp<std::int64_t>(rows, 0, 32767)));
    m->setColumnSpacing(colSpacing);
    m->setRowSpacing(rowSpacing);
  }
  if (table) {
    auto* t = static_cast<OdDbTable*>(e.get());
    // Negative counts become 0, and neither count can exceed 1048576, whatever the file says.
    t->setSize(static_cast<OdUInt32>(std::clamp<std::int64_t>(tableRows, 0, 1 << 20)),
               static_cast<OdUInt32>(std::clamp<std::int64_t>(tableCols, 0, 1 << 20)));
    t->setTableStyle(c.rd.IdFor(styleHandle));
    // A zero vector has no direction, so the table then keeps the one it was created with.
    if (!p[1].asVector().isZeroLength()) t->setDirection(p[1].asVector());
  }
  return e;
}

} // namespace

std::span<const BuilderRow> BlockBuilders() {
  // Static because the returned span only refers to the rows. The lambdas capture nothing, which
  // lets them convert to the plain function pointer a Builder is.
  static const BuilderRow rows[] = {
      {"INSERT", [](EntityParse& c) { return BuildInsert(c, InsertKind::kInsert); }},
      {"ACAD_TABLE", [](EntityParse& c) { return BuildInsert(c, InsertKind::kTable); }},
  };
  return rows;
}

} // namespace DxfIn
