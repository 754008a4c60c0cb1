// Symbol table records of the TABLES section: the fields every record has, then those of its table, read by the
// reader the record's type names.

#include <string_view>
#include <unordered_map>

#include "DxfRecordParse.h"

namespace DxfIn {

namespace {

// Group 70 of a block record is its insert units, not flags.
void ReadBlockRecord(RecordParse& rp, OdDbBlockTableRecord* btr) {
  // Runs after BuildTableRecord has stored group 70 as flags, which is why the flags are cleared
  // at the end. A value of 4 ends up as unit 4 with flags 0, and a value outside the known units
  // changes neither.
  for (const Group& g : rp.Body()) {
    if (g.code == 340) btr->setLayoutId(rp.rd.IdFor(g.ToHandle()));
    if (g.code == 70) {
      std::int64_t u = rp.Integer(g);
      if (u >= 0 && u <= OdDb::kUnitsMax) btr->setBlockInsertUnits(static_cast<OdDb::UnitsValue>(u));
    }
    if (g.code == 280) btr->setExplodable(rp.Integer(g) != 0);
    if (g.code == 281) btr->setBlockScaling(rp.Integer(g) != 0);
  }
  btr->setFlags(0);
}

void ReadLayer(RecordParse& rp, OdDbLayerTableRecord* layer) {
  // Both colours are held until after the loop, because the choice between them needs the pair and
  // the groups may come in either order. The true colour is used unless IsForegroundPair accepts
  // the two together; then the index is used if there was one. With 62 = -3 and no 420, the layer
  // is off and has colour 3.
  std::int64_t aci = 0, rgb = 0;
  bool haveAci = false, haveRgb = false;
  for (const Group& g : rp.Body()) {
    switch (g.code) {
      case 62: {
        aci = rp.Integer(g);
        haveAci = true;
        // A negative colour is the layer switched off.
        layer->setIsOff(aci < 0);
        break;
      }
      case 420:
        rgb = rp.Integer(g);
        haveRgb = true;
        break;
      case 6: layer->setLinetypeObjectId(rp.rd.LinetypeByName(rp.rd.Text(g))); break;
      case 290: layer->setIsPlottable(rp.Integer(g) != 0); break;
      case 370: {
        std::int64_t w = rp.Integer(g);
        if (w >= -3 && w <= 211) layer->setLineWeight(static_cast<OdDb::LineWeight>(w));
        break;
      }
      case 390: layer->setPlotStyleNameId(rp.rd.IdFor(g.ToHandle())); break;
      default: break;
    }
  }
  if (haveRgb && !IsForegroundPair(aci, rgb))
    layer->setColor(RgbColor(rgb));
  else if (haveAci)
    layer->setColor(AciColor(aci < 0 ? -aci : aci));
  // Transparency is extended data of application "AcCmTransparency".
  OdResBufPtr x = XDataChain(rp.rd, rp.r);
  // The chain is flat, so each 1001 decides whether the values after it belong to the transparency
  // application.
  bool inTransparency = false;
  for (OdResBufPtr rb = x; !rb.isNull(); rb = rb->next()) {
    if (rb->restype() == 1001)
      inTransparency = rb->getString().iCompare("AcCmTransparency") == 0;
    else if (inTransparency && rb->restype() == 1071) {
      OdCmTransparency t;
      t.serializeIn(static_cast<OdUInt32>(rb->getInt64()));
      if (!t.isInvalid()) layer->setTransparency(t);
    }
  }
}

void ReadLinetype(RecordParse& rp, OdDbLinetypeTableRecord* lt) {
  OdDbLinetypeTableRecord::Dash dash;
  bool inDash = false;
  // A 49 opens a dash and the groups after it fill it in. Only the next 49 or the end of the body
  // shows that it is complete, so the call after the loop is needed for the last dash. Resetting
  // `dash` keeps one dash's style, text or offset from leaking into the next.
  auto flush = [&]() {
    if (inDash) lt->appendDash(dash);
    dash = OdDbLinetypeTableRecord::Dash();
    inDash = false;
  };
  for (const Group& g : rp.Body()) {
    switch (g.code) {
      case 3: lt->setComments(rp.rd.Text(g)); break;
      case 40: lt->setPatternLength(rp.Num(g)); break;
      case 49:
        flush();
        dash.length = rp.Num(g);
        inDash = true;
        break;
      case 74: dash.complexType = static_cast<OdUInt16>(rp.Integer(g)); break;
      case 75: dash.shapeNumber = static_cast<OdUInt16>(rp.Integer(g)); break;
      case 340: dash.style = rp.rd.IdFor(g.ToHandle()); break;
      case 46: dash.scale = rp.Num(g); break;
      case 50: dash.rotation = Radians(rp.Num(g)); break;
      case 44: dash.offset.x = rp.Num(g); break;
      case 45: dash.offset.y = rp.Num(g); break;
      case 9: dash.text = rp.rd.Text(g); break;
      default: break;
    }
  }
  flush();
}

void ReadTextStyle(RecordParse& rp, OdDbTextStyleTableRecord* st) {
  for (const Group& g : rp.Body()) {
    switch (g.code) {
      case 3: st->setFileName(rp.rd.Text(g)); break;
      case 4: st->setBigFontFileName(rp.rd.Text(g)); break;
      case 40: st->setTextSize(rp.Num(g)); break;
      case 41: {
        double w = rp.Num(g);
        // Only a positive width factor replaces the default.
        if (w > 0.0) st->setXScale(w);
        break;
      }
      case 50: st->setObliquingAngle(Radians(rp.Num(g))); break;
      case 71: st->setTextGenerationFlags(static_cast<OdUInt16>(rp.Integer(g))); break;
      case 42: st->setPriorSize(rp.Num(g)); break;
      default: break;
    }
  }
  // The TrueType description is extended data of application ACAD: typeface (1000) and flags (1071).
  st->setFontFromXData(XDataChain(rp.rd, rp.r));
}

void ReadView(RecordParse& rp, OdDbViewTableRecord* view) {
  // Points are gathered by slot, the last digit of the code: 0 for the centre, 1 for the
  // direction, 2 for the target. They are set after the loop, when all their coordinates have been
  // read.
  OdGePoint3d p[3];
  for (const Group& g : rp.Body()) {
    switch (g.code) {
      case 10: p[0].x = rp.Num(g); break;
      case 20: p[0].y = rp.Num(g); break;
      case 11: p[1].x = rp.Num(g); break;
      case 21: p[1].y = rp.Num(g); break;
      case 31: p[1].z = rp.Num(g); break;
      case 12: p[2].x = rp.Num(g); break;
      case 22: p[2].y = rp.Num(g); break;
      case 32: p[2].z = rp.Num(g); break;
      case 40: view->setHeight(rp.Num(g)); break;
      case 41: view->setWidth(rp.Num(g)); break;
      case 42: view->setLensLength(rp.Num(g)); break;
      case 50: view->setViewTwist(Radians(rp.Num(g))); break;
      default: break;
    }
  }
  view->setCenterPoint(p[0].convert2d());
  view->setViewDirection(SafeNormal(p[1].asVector()));
  view->setTarget(p[2]);
}

void ReadViewportRecord(RecordParse& rp, OdDbViewportTableRecord* vp) {
  OdGePoint3d p[8];
  double height = 1.0, aspect = 1.0;
  for (const Group& g : rp.Body()) {
    // The digits of the code give slot and axis: 17 is p[7], axis 0, and 36 is p[6], axis 2. The
    // test on the last digit keeps codes such as 18 or 29 from indexing past the eight slots.
    if (g.code >= 10 && g.code <= 37 && g.code % 10 <= 7) {
      int slot = g.code % 10, axis = g.code / 10 - 1;
      p[slot][axis] = rp.Num(g);
      continue;
    }
    if (g.code == 40) height = rp.Num(g);
    if (g.code == 41) aspect = rp.Num(g);
    if (g.code == 42) vp->setLensLength(rp.Num(g));
    if (g.code == 51) vp->setViewTwist(Radians(rp.Num(g)));
  }
  vp->setCorners(p[0].convert2d(), p[1].convert2d());
  vp->setCenterPoint(p[2].convert2d());
  vp->setViewDirection(SafeNormal(p[6].asVector()));
  vp->setTarget(p[7]);
  vp->setHeight(height);
  // Group 41 is the ratio of width to height, so the width can be worked out only after both are
  // known: 8 and 1.25 give 10.
  vp->setWidth(height * aspect);
}

void ReadDimStyle(RecordParse& rp, OdDbDimStyleTableRecord* ds) {
  for (const Group& g : rp.Body()) {
    // These groups are the name, flags, marker and handle, not dimension variables. All others
    // except 340 go to setVariable under their own code, as a number or text according to the
    // code's type.
    if (g.code == 2 || g.code == 70 || g.code == 100 || g.code == 105) continue;
    if (g.code == 340) {
      ds->setDimtxsty(rp.rd.IdFor(g.ToHandle()));
      continue;
    }
    OdResBufPtr rb = OdResBuf::newRb(g.code);
    OdDxfCode::Type t = OdDxfCode::_getType(g.code);
    if (t == OdDxfCode::Double || t == OdDxfCode::Angle)
      rb->setDouble(rp.Num(g));
    else if (t == OdDxfCode::Integer16 || t == OdDxfCode::Integer8 || t == OdDxfCode::Integer32 || t == OdDxfCode::Bool)
      rb->setInt64(rp.Integer(g));
    else
      rb->setString(rp.rd.Text(g));
    ds->setVariable(g.code, rb);
  }
}

void ReadUcs(RecordParse& rp, OdDbUCSTableRecord* ucs) {
  OdGePoint3d p[3];
  for (const Group& g : rp.Body()) {
    // The limit of 2 on the last digit matches the three slots: 32 is p[2], axis 2, while 13 is
    // ignored.
    if (g.code >= 10 && g.code <= 32 && g.code % 10 <= 2) p[g.code % 10][g.code / 10 - 1] = rp.Num(g);
  }
  ucs->set(p[0], p[1].asVector(), p[2].asVector());
}

// For tables with no fields beyond the shared ones. It lets BuildTableRecord call `read` without a
// null test.
template <class T>
void ReadNothing(RecordParse&, T*) {}

// Pairs the creation of a record with its reader. `read` takes the base type but casts down, so it
// must be given only a record that came from `create` of the same entry.
struct TableRecordKind {
  OdDbSymbolTableRecordPtr (*create)();
  void (*read)(RecordParse&, OdDbSymbolTableRecord*);
};

// Builds both functions from one type, so the unchecked static_cast always matches the object
// created. The reader is a template argument because a lambda that captured it could not convert
// to a plain function pointer.
template <class T, void (*Read)(RecordParse&, T*)>
TableRecordKind Kind() {
  return {[]() -> OdDbSymbolTableRecordPtr { return T::createObject(); },
          [](RecordParse& rp, OdDbSymbolTableRecord* rec) { Read(rp, static_cast<T*>(rec)); }};
}

const std::unordered_map<std::string_view, TableRecordKind>& TableRecordKinds() {
  // Built on the first call and kept for the rest of the run. The string_view keys are valid
  // throughout because they refer to string literals.
  static const std::unordered_map<std::string_view, TableRecordKind> table = {
      {"BLOCK_RECORD", Kind<OdDbBlockTableRecord, ReadBlockRecord>()},
      {"LAYER", Kind<OdDbLayerTableRecord, ReadLayer>()},
      {"LTYPE", Kind<OdDbLinetypeTableRecord, ReadLinetype>()},
      {"STYLE", Kind<OdDbTextStyleTableRecord, ReadTextStyle>()},
      {"VIEW", Kind<OdDbViewTableRecord, ReadView>()},
      {"VPORT", Kind<OdDbViewportTableRecord, ReadViewportRecord>()},
      {"DIMSTYLE", Kind<OdDbDimStyleTableRecord, ReadDimStyle>()},
      {"APPID", Kind<OdDbRegAppTableRecord, ReadNothing<OdDbRegAppTableRecord>>()},
      {"UCS", Kind<OdDbUCSTableRecord, ReadUcs>()},
  };
  return table;
}

} // namespace

// The head is parsed first, then the type is looked up, the shared fields are set and the table's
// reader runs. To add a table, write a reader and add its entry to TableRecordKinds.
OdDbSymbolTableRecordPtr BuildTableRecord(Reader& rd, const Record& r, std::uint64_t& handle) {
  RecordParse rp(rd, r, r.type == "DIMSTYLE");
  // The handle is passed out before the lookup, so the caller has it even if the record is
  // rejected.
  handle = rp.handle;
  auto kind = TableRecordKinds().find(r.type);
  if (kind == TableRecordKinds().end()) {
    rd.Reject(r, "unknown table record");
    return OdDbSymbolTableRecordPtr();
  }
  OdDbSymbolTableRecordPtr rec = kind->second.create();
  if (rp.extensionDictionary) rec->setExtensionDictionary(rd.IdFor(rp.extensionDictionary));

  // Fields every record has.
  for (const Group& g : rp.Body()) {
    if (g.code == 2) rec->setName(rd.Text(g));
    if (g.code == 70) rec->setFlags(static_cast<OdUInt16>(rp.Integer(g)));
  }
  // Must follow the shared loop, because ReadBlockRecord undoes the flags set there.
  kind->second.read(rp, rec.get());
  // `bad` gathers failures from both the shared loop and the reader, so one test here covers every
  // number read through `rp`.
  if (rp.bad) {
    rd.Reject(r, "a value is not a number");
    return OdDbSymbolTableRecordPtr();
  }
  OdResBufPtr x = XDataChain(rd, r);
  if (!x.isNull()) rec->setXData(x);
  return rec;
}

} // namespace DxfIn
