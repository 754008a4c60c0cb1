// The drawing interchange binary format: a 19-byte sentinel, then records of one type byte and little-endian
// data items, ended by a NUL type byte. Item encodings depend on the number mode (record 135): in integer mode
// coordinates are 16-bit integers multiplied by the scale factor (record 128), fixed-point items ("u", the bulge)
// are 32-bit integers in units of 1/65536 and angles are 32-bit integers in millionths of a degree; in float
// mode all three are IEEE doubles (angles in degrees) and the scale factor is not applied.
//
// Record lengths are implied by their type, so an unknown type cannot be skipped: the read stops there, as it
// does at a truncated record or at the end of the bytes before the end record, keeping everything read before
// it. The drawing then carries a note that content is missing (and one log line says where).

#include <cmath>
#include <cstring>
#include <string>

#include "DbCurves.h"
#include "DbEntities.h"
#include "DbFill.h"
#include "DbSymbolTable.h"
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

struct Truncated {};

class DxbReader {
public:
  DxbReader(OdDbDatabaseFiller& fill, const OdUInt8* data, size_t size)
      : m_fill(fill), m_data(data), m_size(size), m_pos(kSentinelSize) {}

  void Read() {
    MakeModelSpace();
    m_layer = m_fill.layerIdFor("0");
    bool ended = false;
    while (m_pos < m_size) {
      size_t start = m_pos;
      OdUInt8 type = m_data[m_pos++];
      if (type == kEnd) {
        ended = true;
        break;
      }
      try {
        if (!ReadRecord(type)) {
          Kernel::Log().WriteLine("DXB: unknown record type %1 at offset %2; the rest of the file is ignored",
                                  int(type), static_cast<unsigned long long>(start));
          m_fill.addDamageNote("a record of unknown type " + std::to_string(type) + " at offset " +
                               std::to_string(start) + ": what followed is left out");
          ended = true;
          break;
        }
      } catch (const Truncated&) {
        Kernel::Log().WriteLine("DXB: record type %1 at offset %2 is cut short by the end of the file", int(type),
                                static_cast<unsigned long long>(start));
        break;
      }
    }
    // Every writer closes the records with an end record: without one, the file was cut short.
    if (!ended) m_fill.addDamageNote("the file ends early: what followed is missing");
    EndPolyline();
  }

private:
  // Reading items. Every read checks the bytes left first.
  const OdUInt8* Take(size_t n) {
    if (m_size - m_pos < n) throw Truncated();
    const OdUInt8* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  OdInt16 Word() {
    const OdUInt8* p = Take(2);
    return static_cast<OdInt16>(OdUInt16(p[0] | (p[1] << 8)));
  }
  OdInt32 Long() {
    const OdUInt8* p = Take(4);
    return static_cast<OdInt32>(OdUInt32(p[0]) | (OdUInt32(p[1]) << 8) | (OdUInt32(p[2]) << 16) |
                                (OdUInt32(p[3]) << 24));
  }
  double Double() {
    const OdUInt8* p = Take(8);
    OdUInt64 bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Non-finite numbers would poison every computation downstream; they count as zero.
    return std::isfinite(v) ? v : 0.0;
  }
  double Number() { return m_floatMode ? Double() : Word() * m_scale; }
  double Fixed() { return m_floatMode ? Double() : Long() / 65536.0; }
  double Angle() {
    double degrees = m_floatMode ? Double() : Long() / 1e6;
    return degrees * (M_PI / 180.0);
  }
  OdGePoint3d Point2d() {
    double x = Number();
    double y = Number();
    return OdGePoint3d(x, y, 0.0);
  }
  OdGePoint3d Point3d() {
    double x = Number();
    double y = Number();
    double z = Number();
    return OdGePoint3d(x, y, z);
  }

  // Handles one record; false for a type this format does not have.
  bool ReadRecord(OdUInt8 type) {
    switch (type) {
      case kLine: {
        OdGePoint3d from = Point2d(), to = Point2d();
        AddLine(from, to);
        return true;
      }
      case kLine3d: {
        OdGePoint3d from = Point3d(), to = Point3d();
        AddLine(from, to);
        return true;
      }
      case kLineExtension: AddLine(m_lastLineEnd, Point2d()); return true;
      case kLineExtension3d: AddLine(m_lastLineEnd, Point3d()); return true;
      case kPoint: {
        OdGePoint3d at = Point2d();
        OdSmartPtr<OdDbPoint> point = OdDbPoint::createObject();
        point->setPosition(at);
        AddEntity(point.get());
        return true;
      }
      case kCircle: {
        OdGePoint3d center = Point2d();
        double radius = Number();
        OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
        circle->setCenter(center);
        circle->setRadius(std::fabs(radius));
        AddEntity(circle.get());
        return true;
      }
      case kArc: {
        OdGePoint3d center = Point2d();
        double radius = Number();
        double start = Angle(), end = Angle();
        OdSmartPtr<OdDbArc> arc = OdDbArc::createObject();
        arc->setCenter(center);
        arc->setRadius(std::fabs(radius));
        arc->setStartAngle(start);
        arc->setEndAngle(end);
        AddEntity(arc.get());
        return true;
      }
      case kTrace:
      case kSolid: {
        OdGePoint3d p[4];
        for (auto& q : p) q = Point2d();
        AddQuad(type == kSolid, p);
        return true;
      }
      case kTraceExtension: {
        OdGePoint3d p[4] = {m_lastQuad[2], m_lastQuad[3], OdGePoint3d(), OdGePoint3d()};
        p[2] = Point2d();
        p[3] = Point2d();
        AddQuad(m_lastQuadSolid, p);
        return true;
      }
      case kFace: {
        OdGePoint3d p[4];
        for (auto& q : p) q = Point3d();
        OdSmartPtr<OdDbFace> face = OdDbFace::createObject();
        for (int i = 0; i < 4; ++i) face->setVertexAt(i, p[i]);
        AddEntity(face.get());
        return true;
      }
      case kPolyline: {
        OdInt16 closed = Word();
        StartPolyline(closed != 0);
        return true;
      }
      case kVertex: AddVertex(Point2d()); return true;
      case kSeqend: EndPolyline(); return true;
      case kBulge: {
        double bulge = Fixed();
        if (!m_vertex.isNull()) m_vertex->setBulge(bulge);
        return true;
      }
      case kWidth: {
        double start = Number(), end = Number();
        // Before the first vertex the widths are the polyline's default; after a vertex, that vertex's own.
        if (!m_vertex.isNull()) {
          m_vertex->setStartWidth(std::fabs(start));
          m_vertex->setEndWidth(std::fabs(end));
        } else if (!m_polyline.isNull()) {
          m_polyline->setDefaultWidths(std::fabs(start), std::fabs(end));
        }
        return true;
      }
      case kScaleFactor: {
        double scale = Double();
        if (scale != 0.0) m_scale = scale;
        return true;
      }
      case kNumberMode: m_floatMode = Word() != 0; return true;
      case kNewColor: {
        OdInt16 colour = Word();
        // 0 is by block, 256 by layer; anything outside the colour index range falls back to by layer.
        m_colour = (colour >= 0 && colour <= 256) ? colour : 256;
        return true;
      }
      case kNewLayer: {
        size_t limit = std::min(m_size - m_pos, kMaxLayerName + 1);
        const void* nul = std::memchr(m_data + m_pos, 0, limit);
        if (!nul) throw Truncated();
        size_t length = static_cast<const OdUInt8*>(nul) - (m_data + m_pos);
        std::string name(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length + 1;
        m_layer = m_fill.layerIdFor(name.empty() ? OdString("0") : OdString(name));
        return true;
      }
      case kBlockBase: {
        OdGePoint3d base = Point2d();
        m_fill.setSysVar("INSBASE", OdResBuf::newRb(10, base));
        return true;
      }
      default: return false;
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
                              static_cast<unsigned long long>(m_pos));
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
  const OdUInt8* m_data;
  size_t m_size;
  size_t m_pos;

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
