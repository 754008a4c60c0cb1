#pragma once
// The DXF reader: sections, tables, blocks, entities and objects into a database through the fill API.
//
// Every object is read as a record: its type (the value of its group 0) and the groups up to the next group 0.
// A record that cannot be made into an object (a number that does not parse, a required part missing) is left
// out with one log line; the read goes on with the next record.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DbFill.h"
#include "DrawingKit.h"
#include "DxfGroups.h"
#include "DxfCodePages.h"

namespace DxfIn {

struct TableKind;

struct Record {
  std::string_view type;
  int line = 0;
  GroupList groups;
};

// Collects a point from its x/y/z groups (codes c, c+10, c+20).
struct PointSlot {
  OdGePoint3d p;
  bool set = false;
};

class Reader {
public:
  Reader(OdDbDatabaseFiller& fill, const std::uint8_t* data, std::size_t size);
  void Read();

  // Used by the record builders.
  OdDbDatabaseFiller& Fill() { return m_fill; }
  OdDbDatabase* Db() { return m_fill.database(); }
  OdString Text(const Group& g) { return m_text.Decode(g.raw); }
  const TextDecoder& TextDecoding() const { return m_text; }
  OdDbObjectId IdFor(std::uint64_t handle) { return handle ? m_fill.idFor(handle) : OdDbObjectId(); }
  OdDbObjectId LayerByName(const OdString& name);
  // As layerByName, keyed by the raw bytes of the group (names repeat exactly; this skips decoding).
  OdDbObjectId LayerByRaw(const Group& g);
  OdRxClass* OpenPolylineClass() const { return m_openPolyline.isNull() ? nullptr : m_openPolyline->isA(); }
  const OdDbPolylineBase* OpenPolyline() const { return m_openPolyline.get(); }
  OdDbObjectId LinetypeByName(const OdString& name);
  OdDbObjectId TextStyleByName(const OdString& name);
  OdDbObjectId DimStyleByName(const OdString& name);
  OdDbObjectId BlockByName(const OdString& name);
  OdDbObjectId MlineStyleByName(const OdString& name);
  // Logs that a record was left out (the first lines only: a hostile file must not flood the log).
  void Reject(const Record& r, std::string_view why);
  void Note(std::string_view message);

  // Adds an object read from a record: its handle (code 5, or 105 for dimension styles) when unique, a new one
  // otherwise.
  OdDbObjectId AddObject(OdDbObject* obj, std::uint64_t handle, const OdDbObjectId& owner);

private:
  bool NextGroup();
  bool ReadRecord(Record& r);
  // The next record of the current section; false at its end (ENDSEC is consumed) or at the end of the file.
  bool NextRecord(Record& r);
  void SkipToEndSec();
  void ReadHeader();
  // Without a seed in the header, the kit's own objects are numbered above every handle the file gives its
  // objects (groups 5 and 105): a handle the kit took first would otherwise hold references the file meant for
  // its own object.
  void SeedAboveFileHandles();
  void ReadTables();
  void ReadTable(const Record& tableRecord);
  OdDbSymbolTablePtr TableOf(const TableKind& kind, std::uint64_t handle, std::uint64_t owner);
  void AddTableRecord(const TableKind& kind, OdDbSymbolTable& table, const Record& r);
  void ReadBlocks();
  void ReadEntities();
  void ReadObjects();
  void ReadThumbnail();
  void AddEntityRecord(const Record& r, const OdDbObjectId& block, bool inBlocksSection);
  void CloseOpenSequences();
  // Between records: no group before the current one is looked at again.
  void ReleaseRead();
  void AfterTables();
  void RepairLayoutLinks();
  void LinkLayoutViewports();
  void MergeMTextColumns();
  OdDbObjectId BeginBlock(const Record& r);

  OdDbDatabaseFiller& m_fill;
  const std::uint8_t* m_data;
  std::size_t m_size;
  GroupReader m_groups;
  TextDecoder m_text;
  Group m_cur;
  bool m_have = false;
  bool m_tablesDone = false;
  // The header gave $HANDSEED, or the file's handles were scanned for the next free one.
  bool m_seeded = false;
  int m_rejected = 0;

  std::unordered_map<std::string, OdDbObjectId> m_layersRaw;
  std::unordered_map<std::wstring, OdDbObjectId> m_layers, m_linetypes, m_styles, m_dimstyles, m_blocks, m_mlstyles;

  // Entities that own the entities following them until SEQEND (polylines and their vertices, inserts and
  // their attributes).
  OdSmartPtr<OdDbPolylineBase> m_openPolyline;
  OdSmartPtr<OdDbBlockReference> m_openInsert;
  OdDbObjectId m_openOwnerBlock;
  std::vector<std::pair<OdDbObjectId, std::vector<std::uint64_t>>> m_columnLinks;

  friend class EntityBuilder;
};

// An entity built from a record, with where the record says it belongs.
struct BuiltEntity {
  OdDbEntityPtr entity;
  std::uint64_t handle = 0;
  std::uint64_t owner = 0;
  bool paperSpace = false;
  bool attributesFollow = false;
  // MTEXT columns written as separate MTEXT entities (R2000-R2013) that belong to this one.
  std::vector<std::uint64_t> linkedColumns;
};
// Builds an entity from a record; null entity (after rejecting it) when the record is malformed. Types the kit
// has no class for become proxy entities that keep their DXF name.
BuiltEntity BuildEntity(Reader& reader, const Record& r);
// Builds an object of the OBJECTS section; null when malformed or of no interest (a proxy object keeps the
// handle of any other).
OdDbObjectPtr BuildObject(Reader& reader, const Record& r, std::uint64_t& handle, OdDbObjectId& owner);
// Builds a symbol table record of a TABLES section.
OdDbSymbolTableRecordPtr BuildTableRecord(Reader& reader, const Record& r, std::uint64_t& handle);

// The DXF version number of "AC1015" (15) and friends; 9 for R12 and older.
int VersionNumber(std::string_view acadver);

// Parsing helpers shared by the builders.
std::string_view SubclassOf(const Group& g);
bool ReadDouble(const Group& g, double& out, bool& bad);
std::int64_t ReadInt(const Group& g, bool& bad);
OdGeVector3d SafeNormal(const OdGeVector3d& n);
// Degrees from a file into radians; non-finite values become 0.
double Radians(double degrees);
std::wstring UpperKey(const OdString& s);
// Colour 7 beside true colour white (group 420 of 0xFFFFFF) is how some writers store "black/white", the colour
// drawn in the foreground: it is read as colour 7, which is black on a light sheet and white on a dark one. True
// colour white without colour 7 stays white.
constexpr bool IsForegroundPair(std::int64_t aci, std::int64_t rgb) {
  return (aci == 7 || aci == -7) && (rgb & 0xFFFFFF) == 0xFFFFFF;
}

} // namespace DxfIn
