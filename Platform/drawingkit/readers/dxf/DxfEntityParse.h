#pragma once
// What the entity builders of the DXF reader share: the groups of one entity record, the reading of its common
// part, and one builder per entity type, grouped by family (DxfCurves.cpp, DxfPolylines.cpp, ...).

#include <span>
#include <string_view>

#include "DxfReader.h"

namespace DxfIn {

// The groups of one entity record and what has been read of its common part.
class EntityParse {
public:
  EntityParse(Reader& rd, const Record& r) : rd(rd), r(r) {}

  Reader& rd;
  const Record& r;
  bool bad = false;
  BuiltEntity out;

  const GroupList& Groups() const { return r.groups; }
  // The groups from `first` up to the extended data (codes 1000 and up close every record).
  std::span<const Group> Body(size_t first) const {
    size_t end = first;
    while (end < r.groups.size() && r.groups[end].code < 1000) ++end;
    return std::span<const Group>(r.groups.data() + first, end - first);
  }
  OdString Text(const Group& g) { return rd.Text(g); }
  double Num(const Group& g) {
    double v = 0.0;
    ReadDouble(g, v, bad);
    return v;
  }
  std::int64_t Integer(const Group& g) { return ReadInt(g, bad); }

  // Points by slot: group codes 10..18 (x), 20..28 (y), 30..38 (z).
  bool Point(const Group& g, OdGePoint3d* slots, int first, int count) {
    int c = g.code;
    for (int axis = 0; axis < 3; ++axis) {
      int base = 10 + 10 * axis + first;
      if (c >= base && c < base + count) {
        slots[c - base][axis] = Num(g);
        return true;
      }
    }
    return false;
  }
  bool Normal(const Group& g, OdGeVector3d& n) {
    if (g.code == 210)
      n.x = Num(g);
    else if (g.code == 220)
      n.y = Num(g);
    else if (g.code == 230)
      n.z = Num(g);
    else
      return false;
    return true;
  }

  // Set for types without a kit class: their subclass data are not read for common groups.
  bool proxy = false;

  // Reads the AcDbEntity part into `e`, and the common groups that follow the subclass markers; returns the
  // index of the first group after the AcDbEntity part.
  size_t ApplyCommon(OdDbEntity* e);

private:
  // One group of the common part (layer, linetype, colour, ...); false for any other code.
  bool ApplyCommonGroup(OdDbEntity* e, const Group& g);
};

inline OdGePoint3d OcsToWorld(const OdGeVector3d& n, const OdGePoint3d& p) { return OdGeMatrix3d::planeToWorld(n) * p; }

// Which builder reads a record of a type; each family file lists its own.
using Builder = OdDbEntityPtr (*)(EntityParse&);
struct BuilderRow {
  std::string_view type;
  Builder build;
};

std::span<const BuilderRow> CurveBuilders();
std::span<const BuilderRow> PolylineBuilders();
std::span<const BuilderRow> TextBuilders();
std::span<const BuilderRow> BlockBuilders();
std::span<const BuilderRow> AnnotationBuilders();
std::span<const BuilderRow> HatchBuilders();
std::span<const BuilderRow> ViewportBuilders();
std::span<const BuilderRow> ImageBuilders();
std::span<const BuilderRow> OtherEntityBuilders();

} // namespace DxfIn
