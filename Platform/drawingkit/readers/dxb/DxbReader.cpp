// The drawing interchange binary format: a 19-byte sentinel, then records of one type byte and little-endian
// data items, ended by a NUL type byte. Item encodings depend on the number mode (record 135): in integer mode
// coordinates are 16-bit integers multiplied by the scale factor (record 128), fixed-point items ("u", the bulge)
// are 32-bit integers in units of 1/65536 and angles are 32-bit integers in millionths of a degree; in float
// mode all three are IEEE doubles (angles in degrees) and the scale factor is not applied.
//
// Record lengths are implied by their type, so an unknown type cannot be skipped: the read stops there, as it
// does at a truncated record or at the end of the bytes before the end record, keeping everything read before
// it. The drawing then carries a note that content is missing (and one log line says where).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "DbCurves.h"
#include "DbEntities.h"
#include "DbFill.h"
#include "DbSymbolTable.h"
#include "Kernel/ByteCursor.h"
#include "Kernel/Log.h"

namespace {

constexpr char kSentinel[] = "AutoCAD DXB 1.0\r\n\x1a"; // with its implicit NUL: the 19 header bytes
constexpr size_t kSentinelSize = sizeof(kSentinel);
static_assert(kSentinelSize == 19);

enum Record : OdUInt8 {
  kEnd = 0,
  kLine = 1,
  kPoint = 2,
  kCircle = 3,
  kArc = 8,
  kTrace = 9,
  kSolid = 11,
  kSeqend = 17,
  kPolyline = 19,
  kVertex = 20,
  kLine3d = 21,
  kFace = 22,
  kScaleFactor = 128,
  kNewLayer = 129,
  kLineExtension = 130,
  kTraceExtension = 131,
  kBlockBase = 132,
  kBulge = 133,
  kWidth = 134,
  kNumberMode = 135,
  kNewColor = 136,
  kLineExtension3d = 137,
};

// A layer name longer than this is not a name but a missing terminator.
constexpr size_t kMaxLayerName = 2048;

// The data items of each record, in order: n a coordinate or distance, u a fixed-point number, a an angle, w a
// 16-bit integer, d a double whatever the number mode; a new layer's name is read apart. Null for a type the
// format does not have.
const char* ItemsOf(OdUInt8 type) {
  switch (type) {
    case kLine: return "nnnn";
    case kPoint: return "nn";
    case kCircle: return "nnn";
    case kArc: return "nnnaa";
    case kTrace:
    case kSolid: return "nnnnnnnn";
    case kSeqend: return "";
    case kPolyline: return "w";
    case kVertex: return "nn";
    case kLine3d: return "nnnnnn";
    case kFace: return "nnnnnnnnnnnn";
    case kScaleFactor: return "d";
    case kNewLayer: return "";
    case kLineExtension: return "nn";
    case kTraceExtension: return "nnnn";
    case kBlockBase: return "nn";
    case kBulge: return "u";
    case kWidth: return "nn";
    case kNumberMode: return "w";
    case kNewColor: return "w";
    case kLineExtension3d: return "nnn";
    default: return nullptr;
  }
}
constexpr size_t kMaxItems = 12;

class DxbReader {
public:
  DxbReader(OdDbDatabaseFiller& fill, const OdUInt8* data, size_t size)
      : m_fill(fill), m_in(data, kSentinelSize, size) {}

  void Read() {
    MakeModelSpace();
    m_layer = m_fill.layerIdFor("0");
    bool ended = false;
    while (m_in.Left() > 0) {
      const size_t start = m_in.Pos();
      const OdUInt8 type = m_in.U8();
      if (type == kEnd) {
        ended = true;
        break;
      }
      const char* items = ItemsOf(type);
      if (!items) {
        Kernel::Log().WriteLine("DXB: unknown record type %1 at offset %2; the rest of the file is ignored", int(type),
                                static_cast<unsigned long long>(start));
        m_fill.addDamageNote("a record of unknown type " + std::to_string(type) + " at offset " +
                             std::to_string(start) + ": what followed is left out");
        ended = true;
        break;
      }
      // The whole record is read before anything is made of it, so that one cut short adds nothing.
      double v[kMaxItems] = {};
      for (size_t k = 0; items[k]; ++k) v[k] = Item(items[k]);
      const std::string layer = type == kNewLayer ? LayerName() : std::string();
      if (!m_in.Ok()) {
        Kernel::Log().WriteLine("DXB: record type %1 at offset %2 is cut short by the end of the file", int(type),
                                static_cast<unsigned long long>(start));
        break;
      }
      Apply(type, v, layer);
    }
    // Every writer closes the records with an end record: without one, the file was cut short.
    if (!ended) m_fill.addDamageNote("the file ends early: what followed is missing");
    EndPolyline();
  }

private:
  double Item(char kind) {
    switch (kind) {
      case 'n': return m_floatMode ? m_in.F64() : m_in.S16() * m_scale;
      case 'u': return m_floatMode ? m_in.F64() : m_in.S32() / 65536.0;
      case 'a': return (m_floatMode ? m_in.F64() : m_in.S32() / 1e6) * (M_PI / 180.0);
      case 'w': return m_in.S16();
      default: return m_in.F64();
    }
  }
  // A name ended by a NUL byte.
  std::string LayerName() {
    const size_t limit = std::min(m_in.Left(), kMaxLayerName + 1);
    const void* nul = std::memchr(m_in.Here(), 0, limit);
    if (!nul) {
      m_in.Fail();
      return {};
    }
    const size_t length = static_cast<const OdUInt8*>(nul) - m_in.Here();
    std::string name = m_in.Bytes(length);
    m_in.Skip(1);
    return name;
  }
  static OdGePoint3d Point2d(const double* v) { return OdGePoint3d(v[0], v[1], 0.0); }
  static OdGePoint3d Point3d(const double* v) { return OdGePoint3d(v[0], v[1], v[2]); }

  // Makes what one record says of its items.
  void Apply(OdUInt8 type, const double* v, const std::string& layer) {
    switch (type) {
      case kLine: AddLine(Point2d(v), Point2d(v + 2)); break;
      case kLine3d: AddLine(Point3d(v), Point3d(v + 3)); break;
      case kLineExtension: AddLine(m_lastLineEnd, Point2d(v)); break;
      case kLineExtension3d: AddLine(m_lastLineEnd, Point3d(v)); break;
      case kPoint: {
        OdSmartPtr<OdDbPoint> point = OdDbPoint::createObject();
        point->setPosition(Point2d(v));
        AddEntity(point.get());
        break;
      }
      case kCircle: {
        OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
        circle->setCenter(Point2d(v));
        circle->setRadius(std::fabs(v[2]));
        AddEntity(circle.get());
        break;
      }
      case kArc: {
        OdSmartPtr<OdDbArc> arc = OdDbArc::createObject();
        arc->setCenter(Point2d(v));
        arc->setRadius(std::fabs(v[2]));
        arc->setStartAngle(v[3]);
        arc->setEndAngle(v[4]);
        AddEntity(arc.get());
        break;
      }
      case kTrace:
      case kSolid: {
        const OdGePoint3d p[4] = {Point2d(v), Point2d(v + 2), Point2d(v + 4), Point2d(v + 6)};
        AddQuad(type == kSolid, p);
        break;
      }
      case kTraceExtension: {
        const OdGePoint3d p[4] = {m_lastQuad[2], m_lastQuad[3], Point2d(v), Point2d(v + 2)};
        AddQuad(m_lastQuadSolid, p);
        break;
      }
      case kFace: {
        OdSmartPtr<OdDbFace> face = OdDbFace::createObject();
        for (int i = 0; i < 4; ++i) face->setVertexAt(i, Point3d(v + 3 * i));
        AddEntity(face.get());
        break;
      }
      case kPolyline: StartPolyline(v[0] != 0); break;
      case kVertex: AddVertex(Point2d(v)); break;
      case kSeqend: EndPolyline(); break;
      case kBulge:
        if (!m_vertex.isNull()) m_vertex->setBulge(v[0]);
        break;
      case kWidth:
        // Before the first vertex the widths are the polyline's default; after a vertex, that vertex's own.
        if (!m_vertex.isNull()) {
          m_vertex->setStartWidth(std::fabs(v[0]));
          m_vertex->setEndWidth(std::fabs(v[1]));
        } else if (!m_polyline.isNull()) {
          m_polyline->setDefaultWidths(std::fabs(v[0]), std::fabs(v[1]));
        }
        break;
      case kScaleFactor:
        if (v[0] != 0.0) m_scale = v[0];
        break;
      case kNumberMode: m_floatMode = v[0] != 0; break;
      case kNewColor: {
        const OdInt16 colour = static_cast<OdInt16>(v[0]);
        // 0 is by block, 256 by layer; anything outside the colour index range falls back to by layer.
        m_colour = (colour >= 0 && colour <= 256) ? colour : 256;
        break;
      }
      case kNewLayer: m_layer = m_fill.layerIdFor(layer.empty() ? OdString("0") : OdString(layer)); break;
      case kBlockBase: m_fill.setSysVar("INSBASE", OdResBuf::newRb(10, Point2d(v))); break;
    }
  }

  void MakeModelSpace() {
    OdDbObjectId tableId = m_fill.add(OdDbBlockTable::createObject().get());
    m_fill.setStandardObject(OdDbDatabaseFiller::kBlockTable, tableId);
    OdSmartPtr<OdDbBlockTableRecord> model = OdDbBlockTableRecord::createObject();
    model->setName("*Model_Space");
    m_model = m_fill.add(model.get(), OdDbHandle(), tableId);
    OdSmartPtr<OdDbBlockTable>(tableId.openObject())->add(m_model);
    m_fill.setStandardObject(OdDbDatabaseFiller::kModelSpace, m_model);
    m_modelRecord = model;
  }

  void Style(OdDbEntity* entity) {
    entity->setLayer(m_layer);
    entity->setColorIndex(m_colour);
  }

  // Any record other than the parts of a polyline ends the polyline before it.
  void AddEntity(OdDbEntity* entity) {
    EndPolyline();
    Style(entity);
    OdDbObjectId id = m_fill.add(entity, OdDbHandle(), m_model);
    m_modelRecord->appendEntityId(id);
  }

  void AddLine(const OdGePoint3d& from, const OdGePoint3d& to) {
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    line->setStartPoint(from);
    line->setEndPoint(to);
    AddEntity(line.get());
    m_lastLineEnd = to;
  }

  void AddQuad(bool solid, const OdGePoint3d (&p)[4]) {
    OdSmartPtr<OdDbQuadEntity> quad;
    if (solid)
      quad = OdDbSolid::createObject();
    else
      quad = OdDbTrace::createObject();
    for (int i = 0; i < 4; ++i) quad->setPointAt(i, p[i]);
    AddEntity(quad.get());
    for (int i = 0; i < 4; ++i) m_lastQuad[i] = p[i];
    m_lastQuadSolid = solid;
  }

  void StartPolyline(bool closed) {
    OdSmartPtr<OdDb2dPolyline> polyline = OdDb2dPolyline::createObject();
    polyline->setClosed(closed);
    AddEntity(polyline.get());
    m_polyline = polyline;
  }

  void AddVertex(const OdGePoint3d& at) {
    if (m_polyline.isNull()) {
      Kernel::Log().WriteLine("DXB: vertex outside a polyline at offset %1 ignored",
                              static_cast<unsigned long long>(m_in.Pos()));
      return;
    }
    OdSmartPtr<OdDb2dVertex> vertex = OdDb2dVertex::createObject();
    vertex->setPosition(at);
    vertex->setStartWidth(m_polyline->defaultStartWidth());
    vertex->setEndWidth(m_polyline->defaultEndWidth());
    Style(vertex.get());
    m_polyline->appendVertexId(m_fill.add(vertex.get(), OdDbHandle(), m_polyline->objectId()));
    m_vertex = vertex;
  }

  void EndPolyline() {
    if (m_polyline.isNull()) return;
    OdSmartPtr<OdDbSequenceEnd> seqend = OdDbSequenceEnd::createObject();
    Style(seqend.get());
    m_polyline->setSeqendId(m_fill.add(seqend.get(), OdDbHandle(), m_polyline->objectId()));
    m_polyline.release();
    m_vertex.release();
  }

  OdDbDatabaseFiller& m_fill;
  Kernel::ByteCursor m_in;

  bool m_floatMode = false;
  double m_scale = 1.0;
  OdInt16 m_colour = 256;
  OdDbObjectId m_layer;
  OdDbObjectId m_model;
  OdSmartPtr<OdDbBlockTableRecord> m_modelRecord;

  OdGePoint3d m_lastLineEnd;
  OdGePoint3d m_lastQuad[4];
  bool m_lastQuadSolid = false;
  OdSmartPtr<OdDb2dPolyline> m_polyline;
  OdSmartPtr<OdDb2dVertex> m_vertex;
};

bool SniffDxb(const OdUInt8* head, size_t size) {
  return size >= kSentinelSize && std::memcmp(head, kSentinel, kSentinelSize) == 0;
}

void ReadDxb(OdDbDatabaseFiller& fill, const OdUInt8* data, size_t size) { DxbReader(fill, data, size).Read(); }

const OdDbFileFormatRegistration registration({"DXB", 10, SniffDxb, ReadDxb});

} // namespace
