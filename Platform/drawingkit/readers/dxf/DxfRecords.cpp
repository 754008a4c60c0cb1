// Symbol table records (TABLES section) and objects (OBJECTS section).

#include <algorithm>
#include <cmath>
#include <span>

#include "DxfReader.h"

namespace DxfIn {

namespace {

// The groups before the first subclass marker: handle, owner, application groups.
struct ObjectHead {
  std::uint64_t handle = 0;
  std::uint64_t owner = 0;
  std::uint64_t extensionDictionary = 0;
  // Index of the first 100 group itself, not of the group after it, so loops over the body also
  // meet the marker. BuildObject relies on this to tell which subclass a group belongs to.
  size_t bodyStart = 0;
};

// The groups from `first` up to the extended data.
std::span<const Group> bodyOf(const std::vector<Group>& gs, size_t first) {
  // Stopping at the first code of 1000 or more keeps extended data from being read as fields of
  // the record. If `first` is already the end of the groups, the span is empty.
  size_t end = first;
  while (end < gs.size() && gs[end].code < 1000) ++end;
  return std::span<const Group>(gs.data() + first, end - first);
}

// Walks the groups up to the first 100 and keeps the first nonzero handle and owner it meets. A
// record without a 100 is walked to its end, so its handle is found wherever it stands.
ObjectHead readHead(const Record& r, bool dimstyle) {
  ObjectHead h;
  const auto& gs = r.groups;
  size_t i = 0;
  for (; i < gs.size(); ++i) {
    const Group& g = gs[i];
    if (g.code == 100) break;
    if (g.code == 5 || (dimstyle && g.code == 105)) {
      if (h.handle == 0) h.handle = g.toHandle();
    } else if (g.code == 330) {
      if (h.owner == 0) h.owner = g.toHandle();
    } else if (g.code == 102) {
      bool xdict = g.raw.find("ACAD_XDICTIONARY") != std::string_view::npos;
      // Steps over the application group up to its closing 102, which the outer loop then passes.
      // Without this, a 330 listed inside such a group could be taken for the owner.
      for (++i; i < gs.size() && gs[i].code != 102; ++i)
        if (xdict && gs[i].code == 360) h.extensionDictionary = gs[i].toHandle();
    }
  }
  // R12 records have no markers: the body is the whole record.
  h.bodyStart = i == gs.size() ? 0 : i;
  return h;
}

// Collects the first unbroken run of groups with codes from 1000 up. Lower codes before the run
// are skipped, and the first lower code after it ends the chain. The application names (1001) stay
// in the chain as ordinary buffers, so callers must track which application a later buffer belongs
// to.
OdResBufPtr xdataChain(Reader& rd, const Record& r) {
  OdResBufPtr head, tail;
  for (const Group& g : r.groups) {
    if (g.code < 1000) {
      if (!head.isNull()) break;
      continue;
    }
    OdResBufPtr rb = OdResBuf::newRb(g.code);
    OdDxfCode::Type t = OdDxfCode::_getType(g.code);
    if (t == OdDxfCode::Double || t == OdDxfCode::Point) {
      // Numbers in extended data are read without the `bad` flag of the builders, so a malformed
      // one here does not cause the record to be rejected.
      double v = 0.0;
      g.toDouble(v);
      rb->setDouble(v);
      if (t == OdDxfCode::Point) rb->setPoint3d(OdGePoint3d(v, 0, 0));
    } else if (t == OdDxfCode::Integer16 || t == OdDxfCode::Integer32) {
      std::int64_t v = 0;
      g.toInt(v);
      rb->setInt64(v);
    } else {
      rb->setString(rd.text(g));
    }
    if (head.isNull())
      head = rb;
    else
      tail->setNext(rb);
    tail = rb;
  }
  return head;
}

OdCmColor aciColor(std::int64_t v) {
  OdCmColor c;
  // An index outside 0 to 257 is dropped before the narrowing cast and leaves the colour as
  // constructed.
  if (v >= 0 && v <= 257) c.setColorIndex(static_cast<OdInt16>(v));
  return c;
}

// The value packs red, green and blue from high to low byte: 16744448 is 0xFF8000, which gives
// 255, 128, 0. The casts discard whatever lies above the low 24 bits.
OdCmColor rgbColor(std::int64_t v) {
  OdCmColor c;
  c.setRGB(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v));
  return c;
}

} // namespace

// Creates the record its type names, fills the name and flags shared by all tables, then lets one
// branch of the cast chain read the fields of its own table. An unknown type or a malformed number
// rejects the record and returns null. APPID matches no branch, because the shared fields are all
// that is read for it.
OdDbSymbolTableRecordPtr BuildTableRecord(Reader& rd, const Record& r, std::uint64_t& handle) {
  std::string_view type = r.type;
  const bool dimstyle = type == "DIMSTYLE";
  ObjectHead head = readHead(r, dimstyle);
  // Set before anything can be rejected, so the caller receives the handle even when the result is
  // null.
  handle = head.handle;
  // Shared by `num` and `integer` below. Reading carries on after a failure, and the flag is
  // tested once, after all fields have been read.
  bool bad = false;
  auto num = [&](const Group& g) {
    double v = 0.0;
    ReadDouble(g, v, bad);
    return v;
  };
  auto integer = [&](const Group& g) { return ReadInt(g, bad); };
  const auto& gs = r.groups;

  OdDbSymbolTableRecordPtr rec;
  if (type == "BLOCK_RECORD")
    rec = OdDbBlockTableRecord::createObject();
  else if (type == "LAYER")
    rec = OdDbLayerTableRecord::createObject();
  else if (type == "LTYPE")
    rec = OdDbLinetypeTableRecord::createObject();
  else if (type == "STYLE")
    rec = OdDbTextStyleTableRecord::createObject();
  else if (type == "VIEW")
    rec = OdDbViewTableRecord::createObject();
  else if (type == "VPORT")
    rec = OdDbViewportTableRecord::createObject();
  else if (dimstyle)
    rec = OdDbDimStyleTableRecord::createObject();
  else if (type == "APPID")
    rec = OdDbRegAppTableRecord::createObject();
  else if (type == "UCS")
    rec = OdDbUCSTableRecord::createObject();
  else {
    rd.reject(r, "unknown table record");
    return OdDbSymbolTableRecordPtr();
  }
  if (head.extensionDictionary) rec->setExtensionDictionary(rd.idFor(head.extensionDictionary));

  // Fields every record has.
  for (const Group& g : bodyOf(gs, head.bodyStart)) {
    // This loop runs before the table's own branch, so a branch can replace what was set here. The
    // flags keep only the low 16 bits of the value.
    if (g.code == 2) rec->setName(rd.text(g));
    if (g.code == 70) rec->setFlags(static_cast<OdUInt16>(integer(g)));
  }

  // The smart pointer returned by the cast lives only for this expression. The raw pointer stays
  // valid because `rec` holds the object until the function returns.
  if (auto* btr = OdDbBlockTableRecord::cast(rec.get()).get()) {
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      if (g.code == 340) btr->setLayoutId(rd.idFor(g.toHandle()));
      if (g.code == 70) {
        std::int64_t u = integer(g);
        // The range check comes before the cast so that an unknown unit number leaves the default
        // units in place.
        if (u >= 0 && u <= OdDb::kUnitsMax) btr->setBlockInsertUnits(static_cast<OdDb::UnitsValue>(u));
      }
      if (g.code == 280) btr->setExplodable(integer(g) != 0);
      if (g.code == 281) btr->setBlockScaling(integer(g) != 0);
    }
    // The shared loop has already stored group 70 as flags, but here it means insert units. A
    // value of 4 would have set flags to 4; this clears them after the units are taken.
    rec->setFlags(0);
  } else if (auto* layer = OdDbLayerTableRecord::cast(rec.get()).get()) {
    // Lets the true colour win whichever group comes first: a 420 overwrites an earlier 62, and a
    // later 62 is kept from overwriting the 420.
    bool haveRgb = false;
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      switch (g.code) {
        case 62: {
          std::int64_t v = integer(g);
          // A negative colour is the layer switched off.
          layer->setIsOff(v < 0);
          // The sign only carries the off state, so the index is its absolute value: -7 gives a
          // layer that is off and has colour 7.
          if (!haveRgb) layer->setColor(aciColor(v < 0 ? -v : v));
          break;
        }
        case 420:
          layer->setColor(rgbColor(integer(g)));
          haveRgb = true;
          break;
        case 6: layer->setLinetypeObjectId(rd.linetypeByName(rd.text(g))); break;
        case 290: layer->setIsPlottable(integer(g) != 0); break;
        case 370: {
          std::int64_t w = integer(g);
          // Weights outside -3 to 211 are ignored and the layer keeps its default.
          if (w >= -3 && w <= 211) layer->setLineWeight(static_cast<OdDb::LineWeight>(w));
          break;
        }
        case 390: layer->setPlotStyleNameId(rd.idFor(g.toHandle())); break;
        default: break;
      }
    }
    // Transparency is extended data of application "AcCmTransparency".
    OdResBufPtr x = xdataChain(rd, r);
    // Every 1001 starts the data of another application, so the flag is set afresh at each one. A
    // 1071 that belongs to some other application is therefore not read as transparency.
    bool inTransparency = false;
    for (OdResBufPtr rb = x; !rb.isNull(); rb = rb->next()) {
      if (rb->restype() == 1001)
        inTransparency = rb->getString().iCompare("AcCmTransparency") == 0;
      else if (inTransparency && rb->restype() == 1071) {
        OdCmTransparency t;
        // The packed value is cut to 32 bits before it is unpacked, and a result that reports
        // itself invalid leaves the layer's transparency alone.
        t.serializeIn(static_cast<OdUInt32>(rb->getInt64()));
        if (!t.isInvalid()) layer->setTransparency(t);
      }
    }
  } else if (auto* lt = OdDbLinetypeTableRecord::cast(rec.get()).get()) {
    OdDbLinetypeTableRecord::Dash dash;
    bool inDash = false;
    // A dash has no closing group, so it is appended when the next 49 or the end of the body shows
    // that it is complete. For lengths 0.5 and -0.25, the first 49 appends nothing, the second
    // appends 0.5, and the call after the loop appends -0.25. The reset also drops dash fields
    // that came before the first 49.
    auto flush = [&]() {
      if (inDash) lt->appendDash(dash);
      dash = OdDbLinetypeTableRecord::Dash();
      inDash = false;
    };
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      switch (g.code) {
        case 3: lt->setComments(rd.text(g)); break;
        case 40: lt->setPatternLength(num(g)); break;
        case 49:
          flush();
          dash.length = num(g);
          inDash = true;
          break;
        case 74: dash.complexType = static_cast<OdUInt16>(integer(g)); break;
        case 75: dash.shapeNumber = static_cast<OdUInt16>(integer(g)); break;
        case 340: dash.style = rd.idFor(g.toHandle()); break;
        case 46: dash.scale = num(g); break;
        case 50: dash.rotation = Radians(num(g)); break;
        case 44: dash.offset.x = num(g); break;
        case 45: dash.offset.y = num(g); break;
        case 9: dash.text = rd.text(g); break;
        default: break;
      }
    }
    flush();
  } else if (auto* st = OdDbTextStyleTableRecord::cast(rec.get()).get()) {
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      switch (g.code) {
        case 3: st->setFileName(rd.text(g)); break;
        case 4: st->setBigFontFileName(rd.text(g)); break;
        case 40: st->setTextSize(num(g)); break;
        case 41: {
          double w = num(g);
          // A zero or negative width factor is ignored and the default stays.
          if (w > 0.0) st->setXScale(w);
          break;
        }
        case 50: st->setObliquingAngle(Radians(num(g))); break;
        case 71: st->setTextGenerationFlags(static_cast<OdUInt16>(integer(g))); break;
        case 42: st->setPriorSize(num(g)); break;
        default: break;
      }
    }
    // The TrueType description is extended data of application ACAD: typeface (1000) and flags (1071).
    OdResBufPtr x = xdataChain(rd, r);
    // Follows the current application as the layer branch does. Within ACAD the first nonempty
    // 1000 is kept as the typeface, while the last 1071 supplies the flags.
    bool inAcad = false;
    OdString typeface;
    std::int64_t flags = 0;
    for (OdResBufPtr rb = x; !rb.isNull(); rb = rb->next()) {
      if (rb->restype() == 1001)
        inAcad = rb->getString().iCompare("ACAD") == 0;
      else if (inAcad && rb->restype() == 1000 && typeface.isEmpty())
        typeface = rb->getString();
      else if (inAcad && rb->restype() == 1071)
        flags = rb->getInt64();
    }
    // Without a typeface the flags are not used and the style keeps its font files. The flag word
    // is taken apart by masks: 0x02000122 gives true, then false, then 1 from the second byte and
    // 34 from the lowest.
    if (!typeface.isEmpty())
      st->setFont(typeface, (flags & 0x02000000) != 0, (flags & 0x01000000) != 0, static_cast<int>((flags >> 8) & 0xFF),
                  static_cast<int>(flags & 0xFF));
  } else if (auto* view = OdDbViewTableRecord::cast(rec.get()).get()) {
    // Each coordinate arrives in a group of its own, so the points are gathered here and handed
    // over after the loop. The last digit of the code picks the point and the tens digit the axis;
    // a missing coordinate stays 0.
    OdGePoint3d p[3];
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      switch (g.code) {
        case 10: p[0].x = num(g); break;
        case 20: p[0].y = num(g); break;
        case 11: p[1].x = num(g); break;
        case 21: p[1].y = num(g); break;
        case 31: p[1].z = num(g); break;
        case 12: p[2].x = num(g); break;
        case 22: p[2].y = num(g); break;
        case 32: p[2].z = num(g); break;
        case 40: view->setHeight(num(g)); break;
        case 41: view->setWidth(num(g)); break;
        case 42: view->setLensLength(num(g)); break;
        case 50: view->setViewTwist(Radians(num(g))); break;
        default: break;
      }
    }
    view->setCenterPoint(p[0].convert2d());
    view->setViewDirection(SafeNormal(p[1].asVector()));
    view->setTarget(p[2]);
  } else if (auto* vp = OdDbViewportTableRecord::cast(rec.get()).get()) {
    OdGePoint3d p[8];
    // Group 41 holds a ratio, not a width. Both values are kept until after the loop so that their
    // order in the record does not matter: height 10 and aspect 1.5 give width 15.
    double height = 1.0, aspect = 1.0;
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      // The last digit is the slot and the tens digit less one is the axis, so 26 goes to p[6],
      // axis 1. Limiting the digit to 7 keeps the slot inside the array, and the upper limit of 37
      // keeps the axis at 2 or below.
      if (g.code >= 10 && g.code <= 37 && g.code % 10 <= 7) {
        int slot = g.code % 10, axis = g.code / 10 - 1;
        p[slot][axis] = num(g);
        continue;
      }
      if (g.code == 40) height = num(g);
      if (g.code == 41) aspect = num(g);
      if (g.code == 42) vp->setLensLength(num(g));
      if (g.code == 51) vp->setViewTwist(Radians(num(g)));
    }
    vp->setCorners(p[0].convert2d(), p[1].convert2d());
    vp->setCenterPoint(p[2].convert2d());
    vp->setViewDirection(SafeNormal(p[6].asVector()));
    vp->setTarget(p[7]);
    vp->setHeight(height);
    vp->setWidth(height * aspect);
  } else if (auto* ds = OdDbDimStyleTableRecord::cast(rec.get()).get()) {
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      // The name and flags were set by the shared loop, 105 is the handle and 100 only a marker.
      // None of them is a dimension variable, so they must not reach setVariable.
      if (g.code == 2 || g.code == 70 || g.code == 100 || g.code == 105) continue;
      if (g.code == 340) {
        ds->setDimtxsty(rd.idFor(g.toHandle()));
        continue;
      }
      // Every remaining group becomes a variable keyed by its code, with the buffer's value type
      // chosen from the code's type. A new variable thus needs no case here as long as the record
      // accepts its code.
      OdResBufPtr rb = OdResBuf::newRb(g.code);
      OdDxfCode::Type t = OdDxfCode::_getType(g.code);
      if (t == OdDxfCode::Double || t == OdDxfCode::Angle)
        rb->setDouble(num(g));
      else if (t == OdDxfCode::Integer16 || t == OdDxfCode::Integer8 || t == OdDxfCode::Integer32 ||
               t == OdDxfCode::Bool)
        rb->setInt64(integer(g));
      else
        rb->setString(rd.text(g));
      ds->setVariable(g.code, rb);
    }
  } else if (auto* ucs = OdDbUCSTableRecord::cast(rec.get()).get()) {
    OdGePoint3d p[3];
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      // Same digit scheme as for viewports, with three slots: 21 goes to p[1], axis 1. Slot 0 is
      // passed on as a point, slots 1 and 2 as vectors.
      if (g.code >= 10 && g.code <= 32 && g.code % 10 <= 2) p[g.code % 10][g.code / 10 - 1] = num(g);
    }
    ucs->set(p[0], p[1].asVector(), p[2].asVector());
  }
  // One malformed number discards the whole record; the partly filled object is released when
  // `rec` goes out of scope.
  if (bad) {
    rd.reject(r, "a value is not a number");
    return OdDbSymbolTableRecordPtr();
  }
  // Attached only once the record is accepted, and for every table, including data that the layer
  // and text style branches have already interpreted.
  OdResBufPtr x = xdataChain(rd, r);
  if (!x.isNull()) rec->setXData(x);
  return rec;
}

// Builds the object its type names and reports its handle and owner through the out parameters,
// which are set before any field is read. An unknown type is not an error here, unlike in
// BuildTableRecord: it becomes a proxy, and only a malformed number gives null.
OdDbObjectPtr BuildObject(Reader& rd, const Record& r, std::uint64_t& handle, OdDbObjectId& owner) {
  ObjectHead head = readHead(r, false);
  handle = head.handle;
  owner = rd.idFor(head.owner);
  bool bad = false;
  auto num = [&](const Group& g) {
    double v = 0.0;
    ReadDouble(g, v, bad);
    return v;
  };
  auto integer = [&](const Group& g) { return ReadInt(g, bad); };
  const auto& gs = r.groups;
  const std::string_view type = r.type;
  OdDbObjectPtr result;

  if (type == "DICTIONARY" || type == "ACDBDICTIONARYWDFLT") {
    // Both sides are converted to the base pointer because the conditional operator needs a common
    // type.
    OdDbDictionaryPtr d = type == "DICTIONARY" ? OdDbDictionaryPtr(OdDbDictionary::createObject())
                                               : OdDbDictionaryPtr(OdDbDictionaryWithDefault::createObject());
    // Holds the key from group 3 until the group with the entry's handle arrives.
    OdString name;
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      switch (g.code) {
        case 280: d->setHardOwner(integer(g) != 0); break;
        case 281: d->setMergeStyle(static_cast<int>(integer(g))); break;
        case 3: name = rd.text(g); break;
        case 350:
        case 360:
          if (!name.isEmpty()) d->setAt(name, rd.idFor(g.toHandle()));
          // A name serves one entry, so it is cleared after use, and a second 350 or 360 with no
          // new 3 before it adds nothing.
          name.empty();
          break;
        case 340:
          // Only the dictionary with a default has somewhere to put this id; for a plain one the
          // cast gives null and the group is ignored.
          if (auto* wd = OdDbDictionaryWithDefault::cast(d.get()).get()) wd->setDefaultId(rd.idFor(g.toHandle()));
          break;
        default: break;
      }
    }
    result = d;
  } else if (type == "LAYOUT" || type == "PLOTSETTINGS") {
    OdSmartPtr<OdDbPlotSettings> ps =
        type == "LAYOUT" ? OdSmartPtr<OdDbPlotSettings>(OdDbLayout::createObject()) : OdDbPlotSettings::createObject();
    // Null for PLOTSETTINGS. A layout is also plot settings, so one loop fills both kinds through
    // `ps` and uses `layout` for the extra fields.
    auto* layout = OdDbLayout::cast(ps.get()).get();
    // The latest subclass marker decides what a code means. Group 70 is the plot flags until the
    // AcDbLayout marker and the layout flags after it; group 1 changes from the settings name to
    // the layout name in the same way.
    std::string_view sub;
    double margins[4] = {0, 0, 0, 0}, paper[2] = {0, 0}, origin[2] = {0, 0}, image[2] = {0, 0},
           window[4] = {0, 0, 0, 0};
    double numerator = 1.0, denominator = 1.0;
    OdGePoint3d p[8];
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      if (g.code == 100) {
        sub = SubclassOf(g);
        continue;
      }
      if (sub == "AcDbLayout" && layout) {
        switch (g.code) {
          case 1: layout->setLayoutName(rd.text(g)); break;
          case 70: layout->setLayoutFlags(static_cast<int>(integer(g))); break;
          case 71: layout->setTabOrder(static_cast<int>(integer(g))); break;
          case 330: layout->setBlockTableRecordId(rd.idFor(g.toHandle())); break;
          case 331: layout->setActiveViewportId(rd.idFor(g.toHandle())); break;
          default:
            // Slot and axis come from the digits of the code: 25 goes to p[5], axis 1. The digit
            // test rejects codes such as 16 or 27, which would otherwise fill slots not read here.
            if (g.code >= 10 && g.code <= 35 && g.code % 10 <= 5) p[g.code % 10][g.code / 10 - 1] = num(g);
            break;
        }
        continue;
      }
      switch (g.code) {
        case 1: ps->setPlotSettingsName(rd.text(g)); break;
        case 2: ps->setPlotCfgName(rd.text(g)); break;
        case 4: ps->setCanonicalMediaName(rd.text(g)); break;
        case 40:
        case 41:
        case 42:
        // Codes 40 to 43 map straight onto indexes 0 to 3, so 42 fills margins[2].
        case 43: margins[g.code - 40] = num(g); break;
        case 44: paper[0] = num(g); break;
        case 45: paper[1] = num(g); break;
        case 46: origin[0] = num(g); break;
        case 47: origin[1] = num(g); break;
        case 48: window[0] = num(g); break;
        case 49: window[1] = num(g); break;
        case 140: window[2] = num(g); break;
        case 141: window[3] = num(g); break;
        case 142: numerator = num(g); break;
        case 143: denominator = num(g); break;
        case 70: {
          std::int64_t f = integer(g);
          ps->setPlotLayoutFlags(static_cast<int>(f));
          // The standard scale switch is bit 16 of the same flags: 20 (16 + 4) turns it on, 4
          // turns it off.
          ps->setUseStandardScale((f & 16) != 0);
          break;
        }
        case 72: {
          std::int64_t u = integer(g);
          if (u >= 0 && u <= 2) ps->setPlotPaperUnits(static_cast<OdDbPlotSettings::PlotPaperUnits>(u));
          break;
        }
        case 73: {
          std::int64_t u = integer(g);
          if (u >= 0 && u <= 3) ps->setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(u));
          break;
        }
        case 74: {
          std::int64_t u = integer(g);
          if (u >= 0 && u <= 5) ps->setPlotType(static_cast<OdDbPlotSettings::PlotType>(u));
          break;
        }
        case 75: ps->setStdScaleType(static_cast<int>(integer(g))); break;
        case 147: ps->setStdScale(num(g)); break;
        case 148: image[0] = num(g); break;
        case 149: image[1] = num(g); break;
        default: break;
      }
    }
    // These setters take complete sets of values that arrive one group at a time, so they are
    // called after the loop. Missing groups count as 0, except in the print scale, where both
    // parts start at 1 and give 1:1.
    ps->setPlotPaperMargins(margins[0], margins[1], margins[2], margins[3]);
    ps->setPlotPaperSize(paper[0], paper[1]);
    ps->setPlotOrigin(origin[0], origin[1]);
    ps->setPaperImageOrigin(image[0], image[1]);
    ps->setPlotWindowArea(window[0], window[1], window[2], window[3]);
    ps->setCustomPrintScale(numerator, denominator);
    if (layout) {
      layout->setLimits(p[0].convert2d(), p[1].convert2d());
      layout->setINSBASE(p[2]);
      layout->setExtents(p[4], p[5]);
      // The model layout is the one whose block is model space.
      OdDbObjectPtr block = layout->getBlockTableRecordId().openObject();
      if (!block.isNull() && block->isKindOf(OdDbBlockTableRecord::desc()))
        layout->setModelType(static_cast<OdDbBlockTableRecord*>(block.get())->isModelSpace());
    }
    result = ps;
  } else if (type == "SORTENTSTABLE") {
    OdSmartPtr<OdDbSortentsTable> st = OdDbSortentsTable::createObject();
    // Remembers the entity from group 331 until the 5 that follows gives its sort handle. Clearing
    // it after each pair makes a 5 without its own 331 have no effect, which also covers the
    // record's own handle when there is no marker.
    OdDbObjectId entity;
    bool afterMarker = false;
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      if (g.code == 100) {
        afterMarker = true;
        continue;
      }
      if (g.code == 330 && afterMarker) st->setBlockId(rd.idFor(g.toHandle()));
      if (g.code == 331) entity = rd.idFor(g.toHandle());
      if (g.code == 5 && !entity.isNull()) {
        st->setSortHandle(entity, g.toHandle());
        entity = OdDbObjectId();
      }
    }
    // The block gets a link back to this table if it already opens as a block record. The link
    // uses the id of the record's own handle, since nothing in this function gives the new object
    // an id.
    OdDbObjectPtr block = st->blockId().openObject();
    if (!block.isNull() && block->isKindOf(OdDbBlockTableRecord::desc()))
      static_cast<OdDbBlockTableRecord*>(block.get())->setSortentsTableId(rd.idFor(handle));
    result = st;
  } else if (type == "IMAGEDEF") {
    OdSmartPtr<OdDbRasterImageDef> d = OdDbRasterImageDef::createObject();
    OdGeVector2d size, pixel;
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      switch (g.code) {
        case 1: d->setSourceFileName(rd.text(g)); break;
        case 10: size.x = num(g); break;
        case 20: size.y = num(g); break;
        case 11: pixel.x = num(g); break;
        case 21: pixel.y = num(g); break;
        case 280: d->setLoaded(integer(g) != 0); break;
        case 281: {
          std::int64_t u = integer(g);
          // Only 0 to 9 are cast to the enumeration; other values leave the default units.
          if (u >= 0 && u <= 9) d->setResolutionUnits(static_cast<OdDbRasterImageDef::Units>(u));
          break;
        }
        default: break;
      }
    }
    d->setSize(size);
    d->setResolutionMMPerPixel(pixel);
    result = d;
  } else if (type == "IMAGEDEF_REACTOR") {
    result = OdDbRasterImageDefReactor::createObject();
  } else if (type == "RASTERVARIABLES") {
    OdSmartPtr<OdDbRasterVariables> v = OdDbRasterVariables::createObject();
    // Running to the end of the groups instead of the end of the body makes no difference here,
    // because only codes 70 to 72 are acted on.
    for (size_t i = head.bodyStart; i < gs.size(); ++i) {
      const Group& g = gs[i];
      if (g.code == 70) v->setImageFrame(static_cast<int>(integer(g)));
      if (g.code == 71) v->setImageQuality(static_cast<int>(integer(g)));
      if (g.code == 72) v->setUserScale(static_cast<int>(integer(g)));
    }
    result = v;
  } else if (type == "MLINESTYLE") {
    OdSmartPtr<OdDbMlineStyle> s = OdDbMlineStyle::createObject();
    // Groups 62 and 420 mean the fill colour before group 71 and an element's colour after it.
    bool inElements = false;
    double offset = 0.0, a0 = 90.0, a1 = 90.0;
    OdCmColor color;
    OdString ltype;
    bool pending = false;
    // An element is added when the next 49 or the end of the body closes it. With 49 = 0.5, 62 =
    // 1, 49 = -0.5, 62 = 3, the second 49 adds offset 0.5 with colour 1, and the final call adds
    // -0.5 with colour 3. Colour and linetype are reset so that they do not carry over to the next
    // element.
    auto flush = [&]() {
      if (pending) s->addElement(offset, color, rd.linetypeByName(ltype));
      pending = false;
      color = OdCmColor();
      ltype.empty();
    };
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      switch (g.code) {
        case 2: s->setName(rd.text(g)); break;
        case 70: s->setFlags(static_cast<int>(integer(g))); break;
        case 3: s->setDescription(rd.text(g)); break;
        case 62:
          if (inElements)
            color = aciColor(integer(g));
          else
            s->setFillColor(aciColor(integer(g)));
          break;
        case 420:
          if (inElements)
            color = rgbColor(integer(g));
          else
            s->setFillColor(rgbColor(integer(g)));
          break;
        case 51: a0 = num(g); break;
        case 52: a1 = num(g); break;
        case 71: inElements = true; break;
        case 49:
          flush();
          offset = num(g);
          pending = true;
          break;
        case 6: ltype = rd.text(g); break;
        default: break;
      }
    }
    flush();
    // The angles are in degrees until this point, and a missing one counts as 90.
    s->setAngles(Radians(a0), Radians(a1));
    result = s;
  } else if (type == "GROUP") {
    OdSmartPtr<OdDbGroup> grp = OdDbGroup::createObject();
    for (const Group& g : bodyOf(gs, head.bodyStart)) {
      if (g.code == 300) grp->setDescription(rd.text(g));
      if (g.code == 70) grp->setAnonymous(integer(g) != 0);
      if (g.code == 71) grp->setSelectable(integer(g) != 0);
      // Members are appended in the order of the record.
      if (g.code == 340) grp->append(rd.idFor(g.toHandle()));
    }
    result = grp;
  } else if (type == "XRECORD") {
    OdDbXrecordPtr x = OdDbXrecord::createObject();
    OdResBufPtr h, t;
    bool started = false;
    for (size_t i = head.bodyStart; i < gs.size(); ++i) {
      const Group& g = gs[i];
      if (g.code == 100) {
        started = true;
        continue;
      }
      // A record with markers contributes data only after a 100 has been met; one whose body
      // starts at 0 is taken from its first group.
      if (!started && head.bodyStart != 0) continue;
      // Counts as the cloning flag only while the chain is empty. Once there is data, a 280 is
      // kept like any other value.
      if (g.code == 280 && h.isNull()) continue; // cloning flag
      OdResBufPtr rb = OdResBuf::newRb(g.code);
      OdDxfCode::Type ty = OdDxfCode::_getType(g.code);
      if (ty == OdDxfCode::Double || ty == OdDxfCode::Angle || ty == OdDxfCode::Point) {
        // These values belong to whoever wrote the record, so they are read without `bad`, and a
        // malformed one does not reject the object.
        double v = 0.0;
        g.toDouble(v);
        rb->setDouble(v);
      } else if (ty == OdDxfCode::Integer8 || ty == OdDxfCode::Integer16 || ty == OdDxfCode::Integer32 ||
                 ty == OdDxfCode::Integer64 || ty == OdDxfCode::Bool) {
        std::int64_t v = 0;
        g.toInt(v);
        rb->setInt64(v);
      } else {
        rb->setString(rd.text(g));
        // Text and handle codes share this branch, so the buffer is given both readings of the
        // value.
        rb->setHandle(g.toHandle());
      }
      if (h.isNull())
        h = rb;
      else
        t->setNext(rb);
      t = rb;
    }
    x->setFromRbChain(h);
    result = x;
  } else {
    // An object the kit does not interpret: kept so that references to it resolve.
    OdSmartPtr<OdDbProxyObject> p = OdDbProxyObject::createObject();
    p->setOriginalClassName(OdString(std::string(type)));
    result = p;
  }
  if (bad) {
    rd.reject(r, "a value is not a number");
    return OdDbObjectPtr();
  }
  // Every branch above has set `result`, so it can be used here without a null test.
  if (head.extensionDictionary) result->setExtensionDictionary(rd.idFor(head.extensionDictionary));
  return result;
}

} // namespace DxfIn
