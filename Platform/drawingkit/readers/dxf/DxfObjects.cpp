// Objects of the OBJECTS section, each read by the reader its type names; the others are kept as proxies.

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DbObjectHeap.h"
#include "DbSpatialFilter.h"
#include "DxfRecordParse.h"

namespace DxfIn {

namespace {

// Turns the records of the OBJECTS section into database objects. BuildObject finds a reader
// function by the record's type; that function creates the object, walks the record's groups and
// fills it, while a type with no reader becomes a proxy. Handles in the groups become object ids
// through the Reader. Values that need several groups are gathered in locals and set after the
// walk. A number that cannot be read is noted on the RecordParse and looked at once, after the
// reader function has returned. XRECORD data is copied into a compact block and made into a chain
// on request.
OdDbObjectPtr ReadDictionary(RecordParse& rp) {
  OdDbDictionaryPtr d = rp.r.type == "DICTIONARY" ? OdDbDictionaryPtr(OdDbDictionary::createObject())
                                                  : OdDbDictionaryPtr(OdDbDictionaryWithDefault::createObject());
  OdString name;
  for (const Group& g : rp.Body()) {
    switch (g.code) {
      case 280: d->setHardOwner(rp.Integer(g) != 0); break;
      case 281: d->setMergeStyle(static_cast<int>(rp.Integer(g))); break;
      case 3: name = rp.rd.Text(g); break;
      case 350:
      case 360:
        // A name (3) waits for the handle that follows it, so an entry is made only when both have
        // been seen.
        if (!name.isEmpty()) d->setAt(name, rp.rd.IdFor(g.ToHandle()));
        // On an OdString empty() clears and isEmpty() tests. Clearing here keeps a second handle
        // without a name of its own from replacing the entry just made.
        name.empty();
        break;
      case 340:
        // The cast gives null for a plain DICTIONARY, so a 340 there is passed over.
        if (auto* wd = OdDbDictionaryWithDefault::cast(d.get()).get()) wd->setDefaultId(rp.rd.IdFor(g.ToHandle()));
        break;
      default: break;
    }
  }
  return d;
}

// Serves both PLOTSETTINGS and LAYOUT, since a layout is a plot settings object with more fields.
// The same code means different things in the two parts: 1 is the layout's name under the
// AcDbLayout marker and the settings' name elsewhere. The last marker (100) seen therefore decides
// which switch a group goes to.
OdDbObjectPtr ReadPlotSettings(RecordParse& rp) {
  OdSmartPtr<OdDbPlotSettings> ps = rp.r.type == "LAYOUT" ? OdSmartPtr<OdDbPlotSettings>(OdDbLayout::createObject())
                                                          : OdDbPlotSettings::createObject();
  auto* layout = OdDbLayout::cast(ps.get()).get();
  std::string_view sub;
  double margins[4] = {0, 0, 0, 0}, paper[2] = {0, 0}, origin[2] = {0, 0}, image[2] = {0, 0}, window[4] = {0, 0, 0, 0};
  double numerator = 1.0, denominator = 1.0;
  OdGePoint3d p[8];
  for (const Group& g : rp.Body()) {
    if (g.code == 100) {
      sub = SubclassOf(g);
      continue;
    }
    if (sub == "AcDbLayout" && layout) {
      switch (g.code) {
        case 1: layout->setLayoutName(rp.rd.Text(g)); break;
        case 70: layout->setLayoutFlags(static_cast<int>(rp.Integer(g))); break;
        case 71: layout->setTabOrder(static_cast<int>(rp.Integer(g))); break;
        case 330: layout->setBlockTableRecordId(rp.rd.IdFor(g.ToHandle())); break;
        case 331: layout->setActiveViewportId(rp.rd.IdFor(g.ToHandle())); break;
        default:
          // The units digit picks the point and the tens digit the axis: 24 goes to p[4][1], the y
          // of point 4, and 35 to p[5][2]. Codes such as 16 fail the units test, which keeps the
          // index inside the six slots in use.
          if (g.code >= 10 && g.code <= 35 && g.code % 10 <= 5) p[g.code % 10][g.code / 10 - 1] = rp.Num(g);
          break;
      }
      continue;
    }
    switch (g.code) {
      case 1: ps->setPlotSettingsName(rp.rd.Text(g)); break;
      case 2: ps->setPlotCfgName(rp.rd.Text(g)); break;
      case 4: ps->setCanonicalMediaName(rp.rd.Text(g)); break;
      case 40:
      case 41:
      case 42:
      case 43: margins[g.code - 40] = rp.Num(g); break;
      case 44: paper[0] = rp.Num(g); break;
      case 45: paper[1] = rp.Num(g); break;
      case 46: origin[0] = rp.Num(g); break;
      case 47: origin[1] = rp.Num(g); break;
      case 48: window[0] = rp.Num(g); break;
      case 49: window[1] = rp.Num(g); break;
      case 140: window[2] = rp.Num(g); break;
      case 141: window[3] = rp.Num(g); break;
      case 142: numerator = rp.Num(g); break;
      case 143: denominator = rp.Num(g); break;
      case 70: {
        std::int64_t f = rp.Integer(g);
        ps->setPlotLayoutFlags(static_cast<int>(f));
        // Bit 16 of the layout flags also switches the standard scale on: 688 is 512 + 128 + 32 +
        // 16, so it is on, while 672 leaves it off.
        ps->setUseStandardScale((f & 16) != 0);
        break;
      }
      case 72: {
        std::int64_t u = rp.Integer(g);
        // The range is checked before the cast so that no value outside the enum is stored; an
        // unknown number leaves what the new object had. Rotation and plot type below are handled
        // the same way.
        if (u >= 0 && u <= 2) ps->setPlotPaperUnits(static_cast<OdDbPlotSettings::PlotPaperUnits>(u));
        break;
      }
      case 73: {
        std::int64_t u = rp.Integer(g);
        if (u >= 0 && u <= 3) ps->setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(u));
        break;
      }
      case 74: {
        std::int64_t u = rp.Integer(g);
        if (u >= 0 && u <= 5) ps->setPlotType(static_cast<OdDbPlotSettings::PlotType>(u));
        break;
      }
      case 75: ps->setStdScaleType(static_cast<int>(rp.Integer(g))); break;
      case 147: ps->setStdScale(rp.Num(g)); break;
      case 148: image[0] = rp.Num(g); break;
      case 149: image[1] = rp.Num(g); break;
      default: break;
    }
  }
  // These setters run whether or not the groups were present, so a missing margin, size or origin
  // is stored as 0 and a missing custom scale as 1:1.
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
    // This works only if the block has already been loaded. When the id opens to nothing, or to
    // something other than a block, the model type stays as it was created.
    if (!block.isNull() && block->isKindOf(OdDbBlockTableRecord::desc()))
      layout->setModelType(static_cast<OdDbBlockTableRecord*>(block.get())->isModelSpace());
  }
  return ps;
}

// Entries come in pairs: 331 names an entity and the next 5 gives its sort handle. The entity is
// cleared once paired, so a 5 with no entity waiting is ignored and no entity takes two handles
// from one 331.
OdDbObjectPtr ReadSortentsTable(RecordParse& rp) {
  OdSmartPtr<OdDbSortentsTable> st = OdDbSortentsTable::createObject();
  OdDbObjectId entity;
  bool afterMarker = false;
  for (const Group& g : rp.Body()) {
    if (g.code == 100) {
      afterMarker = true;
      continue;
    }
    // A 330 ahead of the first subclass marker names the owner of the record and not the block,
    // hence the wait for the marker.
    if (g.code == 330 && afterMarker) st->setBlockId(rp.rd.IdFor(g.ToHandle()));
    if (g.code == 331) entity = rp.rd.IdFor(g.ToHandle());
    if (g.code == 5 && !entity.isNull()) {
      st->setSortHandle(entity, g.ToHandle());
      entity = OdDbObjectId();
    }
  }
  OdDbObjectPtr block = st->blockId().openObject();
  // The block is linked back to its table. The id is made from the record's own handle, as st has
  // only just been created and is still to be handed to the caller. A block that is not loaded yet
  // gets no link.
  if (!block.isNull() && block->isKindOf(OdDbBlockTableRecord::desc()))
    static_cast<OdDbBlockTableRecord*>(block.get())->setSortentsTableId(rp.rd.IdFor(rp.handle));
  return st;
}

OdDbObjectPtr ReadImageDef(RecordParse& rp) {
  OdSmartPtr<OdDbRasterImageDef> d = OdDbRasterImageDef::createObject();
  OdGeVector2d size, pixel;
  for (const Group& g : rp.Body()) {
    switch (g.code) {
      case 1: d->setSourceFileName(rp.rd.Text(g)); break;
      case 10: size.x = rp.Num(g); break;
      case 20: size.y = rp.Num(g); break;
      case 11: pixel.x = rp.Num(g); break;
      case 21: pixel.y = rp.Num(g); break;
      case 280: d->setLoaded(rp.Integer(g) != 0); break;
      case 281: {
        std::int64_t u = rp.Integer(g);
        // Units outside 0 to 9 are ignored and the new object's own value stays.
        if (u >= 0 && u <= 9) d->setResolutionUnits(static_cast<OdDbRasterImageDef::Units>(u));
        break;
      }
      default: break;
    }
  }
  d->setSize(size);
  d->setResolutionMMPerPixel(pixel);
  return d;
}

// A block reference's clipping boundary. The two matrices are the last 24 reals (code 40): the front clipping
// distance, when there is one, comes before them under the same code. Each is three rows of four, the
// translation last in each row.
OdDbObjectPtr ReadSpatialFilter(RecordParse& rp) {
  OdSmartPtr<OdDbSpatialFilter> f = OdDbSpatialFilter::createObject();
  OdGePoint2dArray points;
  std::vector<double> reals;
  for (const Group& g : rp.Body()) {
    switch (g.code) {
      case 10: points.append(OdGePoint2d(rp.Num(g), 0.0)); break;
      case 20:
        // The 10 before it appended the point with y at 0; a 20 with no point to complete is
        // dropped, as indexing an empty array would fail.
        if (!points.isEmpty()) points[points.length() - 1].y = rp.Num(g);
        break;
      case 71: f->setEnabled(rp.Integer(g) != 0); break;
      case 40: reals.push_back(rp.Num(g)); break;
      default: break;
    }
  }
  f->setBoundary(points);
  // Counting from the end makes the optional distance harmless. With 25 reals v starts at index 1,
  // with 24 at index 0; m[0] takes v[0] to v[11] and m[1] takes v[12] to v[23]. With fewer than 24
  // neither matrix is set.
  if (reals.size() >= 24) {
    OdGeMatrix3d m[2];
    const double* v = reals.data() + reals.size() - 24;
    for (int k = 0; k < 2; ++k)
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) m[k][row][col] = v[k * 12 + row * 4 + col];
    f->setOriginalInverseBlockXform(m[0]);
    f->setWcsToClipSpace(m[1]);
  }
  return f;
}

// None of the record's own groups are read; the object gets only what BuildObject sets on every
// result.
OdDbObjectPtr ReadImageDefReactor(RecordParse&) { return OdDbRasterImageDefReactor::createObject(); }

OdDbObjectPtr ReadRasterVariables(RecordParse& rp) {
  const auto& gs = rp.r.groups;
  OdSmartPtr<OdDbRasterVariables> v = OdDbRasterVariables::createObject();
  for (size_t i = rp.bodyStart; i < gs.size(); ++i) {
    const Group& g = gs[i];
    if (g.code == 70) v->setImageFrame(static_cast<int>(rp.Integer(g)));
    if (g.code == 71) v->setImageQuality(static_cast<int>(rp.Integer(g)));
    if (g.code == 72) v->setUserScale(static_cast<int>(rp.Integer(g)));
  }
  return v;
}

// Code 71 divides the record: before it 62 and 420 give the fill colour, after it the colour of an
// element. An element starts at 49 and is added when the next 49 or the end of the record is
// reached. For offsets 0.5 and -0.5, the first 49 adds nothing, the second adds 0.5, and the last
// flush adds -0.5.
OdDbObjectPtr ReadMlineStyle(RecordParse& rp) {
  OdSmartPtr<OdDbMlineStyle> s = OdDbMlineStyle::createObject();
  bool inElements = false;
  double offset = 0.0, a0 = 90.0, a1 = 90.0;
  OdCmColor color;
  OdString ltype;
  bool pending = false;
  // Colour and linetype are reset so that the next element does not inherit them. The offset needs
  // no reset, because pending is set only right after a new offset has been read.
  auto flush = [&]() {
    if (pending) s->addElement(offset, color, rp.rd.LinetypeByName(ltype));
    pending = false;
    color = OdCmColor();
    ltype.empty();
  };
  for (const Group& g : rp.Body()) {
    switch (g.code) {
      case 2: s->setName(rp.rd.Text(g)); break;
      case 70: s->setFlags(static_cast<int>(rp.Integer(g))); break;
      case 3: s->setDescription(rp.rd.Text(g)); break;
      case 62:
        if (inElements)
          color = AciColor(rp.Integer(g));
        else
          s->setFillColor(AciColor(rp.Integer(g)));
        break;
      case 420:
        if (inElements)
          color = RgbColor(rp.Integer(g));
        else
          s->setFillColor(RgbColor(rp.Integer(g)));
        break;
      case 51: a0 = rp.Num(g); break;
      case 52: a1 = rp.Num(g); break;
      case 71: inElements = true; break;
      case 49:
        flush();
        offset = rp.Num(g);
        pending = true;
        break;
      case 6: ltype = rp.rd.Text(g); break;
      default: break;
    }
  }
  // No further 49 follows the last element, so without this call it would be lost.
  flush();
  // The angles are read in degrees and stored in radians; a missing one counts as 90 degrees.
  s->setAngles(Radians(a0), Radians(a1));
  return s;
}

OdDbObjectPtr ReadGroup(RecordParse& rp) {
  OdSmartPtr<OdDbGroup> grp = OdDbGroup::createObject();
  for (const Group& g : rp.Body()) {
    if (g.code == 300) grp->setDescription(rp.rd.Text(g));
    if (g.code == 70) grp->setAnonymous(rp.Integer(g) != 0);
    if (g.code == 71) grp->setSelectable(rp.Integer(g) != 0);
    // Members are appended in the order of the record's 340 groups.
    if (g.code == 340) grp->append(rp.rd.IdFor(g.ToHandle()));
  }
  return grp;
}

// An XRECORD's groups as read: numbers parsed, text kept as the file's bytes and decoded when the chain is asked
// for (XRECORDs carry much of a drawing's text, most of it never looked at). Items and bytes lie in one block
// sized once from the read's heap, so that the bulk of many drawings costs one copy into memory already in place.
class XrecordData final : public OdDbXrecord::DataSource {
public:
  // The groups of `rp` that make the data; `fn` is called with each.
  template <class Fn>
  static void ForEachGroup(const RecordParse& rp, Fn&& fn) {
    // Both the sizing pass in ReadXrecord and the filling pass in the constructor go through this
    // function. They must agree on which groups count: a group that is filled but was not counted
    // would be written past the end of the block.
    const auto& gs = rp.r.groups;
    bool started = false, any = false;
    for (size_t i = rp.bodyStart; i < gs.size(); ++i) {
      const Group& g = gs[i];
      if (g.code == 100) {
        started = true;
        continue;
      }
      // Groups ahead of the first subclass marker are not data. When bodyStart is 0 they are taken
      // even without a marker.
      if (!started && rp.bodyStart != 0) continue;
      // Once data has begun a 280 is an ordinary value: the groups 280 = 1, 1 = abc, 280 = 5 give
      // two items, abc and 5.
      if (g.code == 280 && !any) continue; // cloning flag
      any = true;
      fn(g);
    }
  }

  // The counts must come from a ForEachGroup pass over the same record, with bytes covering the
  // text items only, since nothing here checks for room.
  XrecordData(const RecordParse& rp, std::size_t items, std::size_t bytes) : m_count(items) {
    m_text.SetLike(rp.rd.TextDecoding());
    // Items come first, so they get the block's alignment, and the characters after them need
    // none. Three items with 10 bytes of text take 3 * 16 + 10 = 58 bytes, and the text starts at
    // offset 48.
    m_block = OdDbObjectHeap::allocate(items * sizeof(Item) + bytes);
    Item* item = Items();
    char* text = Bytes();
    ForEachGroup(rp, [&](const Group& g) {
      // The block is written in place: each Item is made before it is filled.
      Item* it = new (item++) Item();
      // The parentheses in Item() zero the union as well, so a parse that writes nothing leaves 0
      // behind and not old memory.
      it->code = g.code;
      it->kind = KindOf(g.code);
      if (it->kind == Kind::Number) {
        g.ToDouble(it->number);
      } else if (it->kind == Kind::Integer) {
        g.ToInt(it->integer);
      } else {
        // A group is shorter than the file, whose size fits 32 bits.
        it->size = static_cast<std::uint32_t>(g.raw.size());
        // An empty view may hold a null pointer, which memcpy does not allow even for a length of
        // 0.
        if (!g.raw.empty()) std::memcpy(text, g.raw.data(), g.raw.size());
        text += g.raw.size();
      }
    });
  }
  // Items have nothing to destroy, so giving back the block is enough.
  ~XrecordData() override { OdDbObjectHeap::deallocate(m_block); }
  // The object owns its block; a copy would free the same memory a second time.
  XrecordData(const XrecordData&) = delete;
  XrecordData& operator=(const XrecordData&) = delete;

  static bool IsText(int code) { return KindOf(code) == Kind::Text; }

  // Builds a new chain on each call. The text pointer moves on only at text items, so the items
  // have to be visited from the first in order; skipping one would shift the strings of all that
  // follow.
  OdResBufPtr chain() const override {
    std::lock_guard<std::mutex> lock(m_mutex); // the decoder keeps its converters
    OdResBufPtr head, tail;
    const char* text = Bytes();
    for (const Item& item : std::span<const Item>(Items(), m_count)) {
      OdResBufPtr rb = OdResBuf::newRb(item.code);
      switch (item.kind) {
        case Kind::Number: rb->setDouble(item.number); break;
        case Kind::Integer: rb->setInt64(item.integer); break;
        case Kind::Text: {
          Group g;
          g.raw = std::string_view(text, item.size);
          text += item.size;
          rb->setString(m_text.Decode(g.raw));
          // Handles are stored as text too, so each text item is given both its string and the
          // handle parsed from the same bytes. The temporary Group serves only to reach that
          // parser.
          rb->setHandle(g.ToHandle());
          break;
        }
      }
      AppendToChain(head, tail, rb);
    }
    return head;
  }

private:
  enum class Kind : std::uint8_t { Number, Integer, Text };
  // Text items hold their size only: their bytes follow one another in the block, in the items' order.
  struct Item {
    std::int32_t code = 0;
    Kind kind = Kind::Text;
    // The kind tells which member is in use; reading another one gives a meaningless value.
    union {
      double number;
      std::int64_t integer;
      std::uint32_t size;
    };
  };
  // That is 4 bytes for the code, 1 for the kind, 3 of padding and 8 for the union. A new field
  // would enlarge every item of every XRECORD held.
  static_assert(sizeof(Item) == 16);

  // Every type not listed, handles among them, falls to Text, so no code is refused and its bytes
  // are kept as they are.
  static Kind KindOf(int code) {
    const OdDxfCode::Type ty = OdDxfCode::_getType(code);
    if (ty == OdDxfCode::Double || ty == OdDxfCode::Angle || ty == OdDxfCode::Point) return Kind::Number;
    if (ty == OdDxfCode::Integer8 || ty == OdDxfCode::Integer16 || ty == OdDxfCode::Integer32 ||
        ty == OdDxfCode::Integer64 || ty == OdDxfCode::Bool)
      return Kind::Integer;
    return Kind::Text;
  }
  Item* Items() const { return static_cast<Item*>(m_block); }
  char* Bytes() const { return reinterpret_cast<char*>(Items() + m_count); }

  void* m_block = nullptr;
  std::size_t m_count = 0;
  mutable std::mutex m_mutex;
  mutable TextDecoder m_text;
};

// Walks the groups twice, first to count items and text bytes, then in the constructor to fill a
// block of exactly that size. An XRECORD without data gets no data source.
OdDbObjectPtr ReadXrecord(RecordParse& rp) {
  OdDbXrecordPtr x = OdDbXrecord::createObject();
  std::size_t items = 0, bytes = 0;
  XrecordData::ForEachGroup(rp, [&](const Group& g) {
    ++items;
    if (XrecordData::IsText(g.code)) bytes += g.raw.size();
  });
  if (items != 0)
    x->setDataSource(std::allocate_shared<XrecordData>(OdDbObjectHeap::Allocator<XrecordData>(), rp, items, bytes));
  return x;
}

using ObjectReader = OdDbObjectPtr (*)(RecordParse&);

// The table is built on first use, and the language makes that initialisation thread-safe. Its
// keys view string literals, which live as long as the program.
const std::unordered_map<std::string_view, ObjectReader>& ObjectReaders() {
  static const std::unordered_map<std::string_view, ObjectReader> table = {
      {"DICTIONARY", ReadDictionary},
      {"ACDBDICTIONARYWDFLT", ReadDictionary},
      {"LAYOUT", ReadPlotSettings},
      {"PLOTSETTINGS", ReadPlotSettings},
      {"SORTENTSTABLE", ReadSortentsTable},
      {"IMAGEDEF", ReadImageDef},
      {"IMAGEDEF_REACTOR", ReadImageDefReactor},
      {"RASTERVARIABLES", ReadRasterVariables},
      {"MLINESTYLE", ReadMlineStyle},
      {"GROUP", ReadGroup},
      {"XRECORD", ReadXrecord},
      {"SPATIAL_FILTER", ReadSpatialFilter},
  };
  return table;
}

} // namespace

// The handle and owner are filled in before the object is read, so the caller has them even when
// the result is null. Null means that the record was rejected.
OdDbObjectPtr BuildObject(Reader& rd, const Record& r, std::uint64_t& handle, OdDbObjectId& owner) {
  RecordParse rp(rd, r, false);
  handle = rp.handle;
  owner = rd.IdFor(rp.owner);
  OdDbObjectPtr result;
  auto reader = ObjectReaders().find(r.type);
  if (reader != ObjectReaders().end()) {
    result = reader->second(rp);
  } else {
    // An object the kit does not interpret: kept so that references to it resolve.
    OdSmartPtr<OdDbProxyObject> proxy = OdDbProxyObject::createObject();
    // The type is only a view with no terminating zero, so it goes through a std::string first.
    proxy->setOriginalClassName(OdString(std::string(r.type)));
    result = proxy;
  }
  // The mark may be set at any group, so it can be tested only after the reader function is done;
  // the partly filled object is then dropped.
  if (rp.bad) {
    rd.Reject(r, "a value is not a number");
    return OdDbObjectPtr();
  }
  if (rp.extensionDictionary) result->setExtensionDictionary(rd.IdFor(rp.extensionDictionary));
  return result;
}

} // namespace DxfIn
