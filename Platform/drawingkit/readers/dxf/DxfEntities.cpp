// Entities of the BLOCKS and ENTITIES sections: the common part every entity record has, and the table that
// hands a record to the builder of its type.

#include <string_view>
#include <unordered_map>

#include "DxfEntityParse.h"

namespace DxfIn {

namespace {

// Subclasses whose own data reuse group codes of the common part: those codes are theirs wherever they stand.
// Multi-line text keeps its column width in 48; table cells hold colours, lineweights and visibility flags of
// their own.
bool SubclassOwnsCode(std::string_view subclass, int code) {
  if (subclass == "AcDbMText") return code == 48;
  return subclass == "AcDbTable";
}

} // namespace

bool EntityParse::ApplyCommonGroup(OdDbEntity* e, const Group& g) {
  switch (g.code) {
    case 8: e->setLayer(rd.LayerByRaw(g)); break;
    case 6: e->setLinetype(rd.LinetypeByName(Text(g))); break;
    case 62: {
      std::int64_t v = Integer(g);
      // The index is the nearest match of a true colour written before it, which it does not replace.
      const OdCmEntityColor current = e->entityColor();
      if (current.isByColor() && !IsForegroundPair(v, current.color())) break;
      if (v >= 0 && v <= 257)
        e->setColorIndex(static_cast<OdInt16>(v));
      else if (v < 0 && v >= -255)
        e->setColorIndex(static_cast<OdInt16>(-v));
      break;
    }
    case 420: {
      std::int64_t v = Integer(g);
      if (e->entityColor().isByACI() && IsForegroundPair(e->colorIndex(), v)) break;
      e->setColor(
          OdCmEntityColor(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v)));
      break;
    }
    case 440: {
      OdCmTransparency t;
      t.serializeIn(static_cast<OdUInt32>(Integer(g)));
      if (!t.isInvalid()) e->setTransparency(t);
      break;
    }
    case 370: {
      std::int64_t v = Integer(g);
      if (v >= -3 && v <= 211) e->setLineWeight(static_cast<OdDb::LineWeight>(v));
      break;
    }
    case 48: {
      double s = Num(g);
      if (s > 0.0) e->setLinetypeScale(s);
      break;
    }
    case 60: e->setVisibility(Integer(g) ? OdDb::kInvisible : OdDb::kVisible); break;
    case 67: out.paperSpace = Integer(g) != 0; break;
    case 347: e->setMaterial(rd.IdFor(g.ToHandle())); break;
    case 390: e->setPlotStyleName(rd.IdFor(g.ToHandle())); break;
    default: return false;
  }
  return true;
}

size_t EntityParse::ApplyCommon(OdDbEntity* e) {
  const auto& gs = r.groups;
  size_t i = 0;
  bool entityPartEnded = false;
  for (; i < gs.size(); ++i) {
    const Group& g = gs[i];
    if (g.code == 100) {
      if (SubclassOf(g) == "AcDbEntity") continue;
      entityPartEnded = true;
      break;
    }
    if (g.code >= 1000) break;
    switch (g.code) {
      case 5: out.handle = g.ToHandle(); break;
      case 330:
        if (out.owner == 0) out.owner = g.ToHandle();
        break;
      case 102: {
        // Application groups "{ACAD_REACTORS ... }", "{ACAD_XDICTIONARY 360 ... }".
        bool xdict = Text(g).find("ACAD_XDICTIONARY") >= 0;
        for (++i; i < gs.size() && !(gs[i].code == 102); ++i)
          if (xdict && gs[i].code == 360) e->setExtensionDictionary(rd.IdFor(gs[i].ToHandle()));
        break;
      }
      default: ApplyCommonGroup(e, g); break;
    }
  }
  // R12 records have no subclass markers: their entity groups come mixed with the common ones.
  if (!entityPartEnded) return 0;
  // Some writers put the common groups after the subclass markers ("100 AcDbEntity / 100 AcDbLine / 8 layer"):
  // they count wherever they stand, unless the subclass there uses the code for data of its own. Types without a
  // kit class keep whatever they hold, and an embedded object (101) holds another entity's groups.
  if (!proxy) {
    std::string_view subclass;
    for (size_t k = i; k < gs.size() && gs[k].code < 1000 && gs[k].code != 101; ++k) {
      const Group& g = gs[k];
      if (g.code == 100) {
        subclass = SubclassOf(g);
        continue;
      }
      if (g.code == 102) {
        while (k + 1 < gs.size() && gs[k + 1].code != 102) ++k;
        ++k;
        continue;
      }
      if (!SubclassOwnsCode(subclass, g.code)) ApplyCommonGroup(e, g);
    }
  }
  return i;
}

namespace {

// Types the kit has no class for become proxy entities that keep their DXF name.
OdDbEntityPtr BuildProxy(EntityParse& c) {
  OdSmartPtr<OdDbProxyEntity> e = OdDbProxyEntity::createObject();
  c.proxy = true;
  c.ApplyCommon(e.get());
  e->setOriginalDxfName(OdString(std::string(c.r.type)));
  return e;
}

// Record type to builder, gathered from the families.
const std::unordered_map<std::string_view, Builder>& Builders() {
  static const std::unordered_map<std::string_view, Builder> table = [] {
    std::unordered_map<std::string_view, Builder> t;
    for (auto family : {CurveBuilders, PolylineBuilders, TextBuilders, BlockBuilders, AnnotationBuilders, HatchBuilders,
                        ViewportBuilders, ImageBuilders, OtherEntityBuilders})
      for (const BuilderRow& row : family()) t.emplace(row.type, row.build);
    return t;
  }();
  return table;
}

} // namespace

BuiltEntity BuildEntity(Reader& reader, const Record& r) {
  EntityParse c(reader, r);
  auto it = Builders().find(r.type);
  OdDbEntityPtr e = it == Builders().end() ? BuildProxy(c) : it->second(c);
  if (e.isNull()) return BuiltEntity();
  if (c.bad) {
    reader.Reject(r, "a value is not a number");
    return BuiltEntity();
  }
  c.out.entity = e;
  return c.out;
}

} // namespace DxfIn
