#pragma once
// Fills a drawing database from an opened DWG file. Every object of the object map is decoded once and added
// under its handle; the links between objects (table entries, block contents in drawing order, attributes,
// vertices, dictionary entries) are made once everything is in. A record that does not decode is left out with
// a log line; objects of classes the kit does not model are kept as proxies so that references to them resolve
// and unsupported entities can be reported by class.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../DwgFile.h"
#include "DbFill.h"
#include "DrawingKit.h"

namespace Dwg {

class DatabaseReader {
public:
  DatabaseReader(OdDbDatabaseFiller& fill, const DwgFile& file);
  // Reads every object; returns the number of records left out.
  int Read();
  // Of those, the records whose checksum failed: their bytes are damaged, so they are left out, not guessed at.
  int ChecksumFailures() const { return m_checksumFailures; }

private:
  // How a child list is stored: R2004+ as an explicit list, before as first/last handles and a chain.
  struct ChildList {
    std::uint64_t first = 0, last = 0;
    std::vector<std::uint64_t> owned;
    std::uint64_t seqend = 0;
  };
  struct EntityLinks {
    std::uint64_t owner = 0, prev = 0, next = 0;
    bool noLinks = true;
  };

  void FillHeader();
  void FillHeaderNames();
  bool ReadRecord(const ObjectLocation& loc);
  OdDbObjectPtr ReadEntity(ObjectRecord& rec, const std::string& type, EntityCommon& common);
  OdDbObjectPtr ReadObject(ObjectRecord& rec, const std::string& type, const ObjectCommon& common);
  void ApplyEntityCommon(OdDbEntity* entity, const EntityCommon& common, ObjectRecord& rec);
  void Link();
  void ReadChildList(ObjectRecord& rec, std::int32_t owned, ChildList& list);
  std::vector<std::uint64_t> OrderChildren(std::uint64_t parent, const ChildList& list) const;

  // The kinds of entity one reader makes, told apart by the record's type.
  enum class CircleKind { kCircle, kArc };
  enum class RayKind { kRay, kXline };
  enum class QuadKind { kSolid, kTrace };
  enum class TextKind { kText, kAttribute, kAttributeDefinition };
  enum class InsertKind { kInsert, kMInsert };
  enum class PolylineKind { k2d, k3d, kPolyFaceMesh, kPolygonMesh };
  enum class VertexKind { k2d, k3d, kPolygonMesh, kPolyFaceMesh, kFaceRecord };
  enum class DimensionKind {
    kOrdinate,
    kLinear,
    kAligned,
    kAngular3Point,
    kAngular2Line,
    kRadius,
    kDiameter,
    kArc,
    kLargeRadial
  };
  enum class ImageKind { kImage, kWipeout };

  // Which reader reads a record of a type (non-entities; the entities' table is in DwgEntities.cpp).
  using RecordReader = OdDbObjectPtr (*)(DatabaseReader&, ObjectRecord&);
  struct ReaderRow {
    std::string_view type;
    RecordReader read;
  };
  static std::span<const ReaderRow> TableRecordReaders();
  static std::span<const ReaderRow> ObjectReaders();

  // Entities, by family: DwgCurves.cpp, DwgPolylines.cpp, DwgTexts.cpp, DwgBlocks.cpp, DwgAnnotations.cpp,
  // DwgHatches.cpp, DwgViewports.cpp, DwgImages.cpp, DwgOtherEntities.cpp.
  OdDbObjectPtr ReadLine(ObjectRecord& rec);
  OdDbObjectPtr ReadPoint(ObjectRecord& rec);
  OdDbObjectPtr ReadCircleOrArc(ObjectRecord& rec, CircleKind kind);
  OdDbObjectPtr ReadEllipse(ObjectRecord& rec);
  OdDbObjectPtr ReadRayOrXline(ObjectRecord& rec, RayKind kind);
  OdDbObjectPtr ReadSpline(ObjectRecord& rec);
  OdDbObjectPtr ReadPolyline(ObjectRecord& rec, PolylineKind kind);
  OdDbObjectPtr ReadVertex(ObjectRecord& rec, VertexKind kind);
  OdDbObjectPtr ReadLwPolyline(ObjectRecord& rec);
  OdDbObjectPtr ReadText(ObjectRecord& rec, TextKind kind);
  OdDbObjectPtr ReadMText(ObjectRecord& rec);
  void ReadMTextColumns(BitReader& d, OdDbMText& mtext);
  OdDbObjectPtr ReadInsert(ObjectRecord& rec, InsertKind kind);
  OdDbObjectPtr ReadDimension(ObjectRecord& rec, DimensionKind kind);
  OdDbObjectPtr ReadLeader(ObjectRecord& rec);
  OdDbObjectPtr ReadMline(ObjectRecord& rec);
  OdDbObjectPtr ReadMLeader(ObjectRecord& rec);
  void ReadMLeaderOverrides(ObjectRecord& rec, BitReader& d, BitReader& h, OdDbMLeader& leader);
  OdDbObjectPtr ReadTolerance(ObjectRecord& rec);
  OdDbObjectPtr ReadHatch(ObjectRecord& rec);
  bool ReadHatchGradient(BitReader& d, OdDbHatch* hatch);
  bool ReadHatchEdgeLoop(BitReader& d, OdDbHatch* hatch, std::int32_t flags);
  bool ReadHatchPolylineLoop(BitReader& d, OdDbHatch* hatch, std::int32_t flags);
  OdGeCurve2d* ReadHatchSplineEdge(BitReader& d);
  bool ReadHatchPatternLines(BitReader& d, OdDbHatch* hatch);
  OdDbObjectPtr ReadMPolygon(ObjectRecord& rec);
  OdDbObjectPtr ReadViewport(ObjectRecord& rec);
  OdDbObjectPtr ReadQuad(ObjectRecord& rec, QuadKind kind);
  OdDbObjectPtr ReadFace(ObjectRecord& rec);
  OdDbObjectPtr ReadShape(ObjectRecord& rec);
  OdDbObjectPtr ReadImage(ObjectRecord& rec, ImageKind kind);
  // Table controls and records (DwgTableRecords.cpp).
  OdDbObjectPtr ReadControl(ObjectRecord& rec, const std::string& type);
  OdDbObjectPtr ReadRecordCommon(ObjectRecord& rec, OdDbSymbolTableRecord* record);
  OdDbObjectPtr ReadBlockHeader(ObjectRecord& rec);
  OdDbObjectPtr ReadLayer(ObjectRecord& rec);
  OdDbObjectPtr ReadTextStyle(ObjectRecord& rec);
  OdDbObjectPtr ReadLinetype(ObjectRecord& rec);
  OdDbObjectPtr ReadView(ObjectRecord& rec);
  OdDbObjectPtr ReadViewportRecord(ObjectRecord& rec);
  OdDbObjectPtr ReadUcs(ObjectRecord& rec);
  OdDbObjectPtr ReadDimStyle(ObjectRecord& rec);
  // Other objects (DwgObjects.cpp).
  OdDbObjectPtr ReadDictionary(ObjectRecord& rec, bool withDefault);
  OdDbObjectPtr ReadLayout(ObjectRecord& rec, bool layout);
  OdDbObjectPtr ReadSortents(ObjectRecord& rec);
  OdDbObjectPtr ReadImageDef(ObjectRecord& rec);
  OdDbObjectPtr ReadSpatialFilter(ObjectRecord& rec);
  OdDbObjectPtr ReadXrecord(ObjectRecord& rec);
  OdDbObjectPtr ReadRasterVariables(ObjectRecord& rec);
  OdDbObjectPtr ReadMlineStyle(ObjectRecord& rec);
  OdDbObjectPtr ReadGroup(ObjectRecord& rec);

  OdDbObjectId Id(std::uint64_t handle);
  OdCmColor Color(const CmColor& c) const;
  // Colour 7 beside true colour white is how some writers store "black/white", the colour drawn in the foreground:
  // a layer or an entity takes colour 7 for it, black on a light sheet and white on a dark one. True colour white
  // with another index stays white.
  static bool IsForegroundPair(std::int16_t index, std::uint32_t rgb) {
    return index == 7 && (rgb >> 24) == 0xC2 && (rgb & 0xFFFFFF) == 0xFFFFFF;
  }
  // The record's extended data as the kit keeps it: per application a 1001 with its name, then its items.
  // Items that do not decode end their application's part.
  void ApplyViewportXData(OdDbViewport& vp, const OdResBufPtr& chain);
  OdResBufPtr XDataChain(const ObjectRecord& rec);
  // The name of an application (a registered application record), cached; empty when it does not read.
  OdString AppName(std::uint64_t handle);
  std::unordered_map<std::uint64_t, OdString> m_appNames;

  OdDbDatabaseFiller& m_fill;
  const DwgFile& m_file;
  Version m_version;
  // Everything linked after all objects are in.
  std::map<std::uint64_t, std::vector<std::uint64_t>> m_tableEntries;
  std::map<std::uint64_t, ChildList> m_blockContents, m_insertAttributes, m_polylineVertices;
  std::unordered_map<std::uint64_t, EntityLinks> m_entityLinks;
  std::map<std::uint64_t, std::vector<std::pair<std::string, std::uint64_t>>> m_dictionaryEntries;
  std::map<std::uint64_t, std::uint64_t> m_blockLayouts;
  std::vector<std::uint64_t> m_sortentsTables;
  std::vector<std::uint64_t> m_layouts;
  // Objects added to the database. The entities read are the keys of m_entityLinks.
  std::unordered_set<std::uint64_t> m_added;
  int m_checksumFailures = 0;
};

} // namespace Dwg
