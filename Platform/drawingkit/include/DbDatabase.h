#pragma once
// The drawing database: every object of one drawing, reached through ids, plus the header variables.
//
// Filling: readers never build a database by hand; they go through OdDbDatabaseFiller (DbFill.h), which owns the
// handle table during the read and completes the standard objects at the end. Reading: through ids
// (openObject/safeOpenObject) and the accessors below.

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DbObject.h"
#include "DbObjectHeap.h"
#include "Ge/GeExtents3d.h"

class OdDbDatabase;
using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;
class OdDbHostAppServices;
class OdDbDatabaseFiller;

class OdDbDatabase : public OdRxObject {
  ODRX_DECLARE_MEMBERS(OdDbDatabase);

public:
  OdDbDatabase();
  ~OdDbDatabase() override;

  OdDbHostAppServices* appServices() const { return m_services; }
  void setAppServices(OdDbHostAppServices* s) { m_services = s; }
  // The path given to readFile, with '/' separators.
  const OdString& getFilename() const { return m_filename; }
  // The version of the file the drawing was read from ("AC1015" as a DwgVersion).
  OdDb::DwgVersion originalFileVersion() const { return m_version; }
  // The version string as stored ("AC1009", "AC1032").
  const OdString& originalFileVersionString() const { return m_versionString; }

  // Ids: a handle seen anywhere gets a stub; getOdDbObjectId(h, false) gives null for a handle never seen.
  OdDbObjectId getOdDbObjectId(const OdDbHandle& h, bool createIfNotFound = false);
  OdDbHandle handseed() const { return m_nextHandle; }
  // Adds an object that was not read from a file (a new handle is taken). Returns its id.
  OdDbObjectId addOdDbObject(OdDbObject* obj, const OdDbObjectId& ownerId = OdDbObjectId(),
                             const OdDbHandle& handle = OdDbHandle());
  size_t numObjects() const { return m_objectCount; }
  // The parts that objects a reader added hold past one each: a spline's control and fit points, a lightweight
  // polyline's vertices, the characters of a text, an MTEXT or an attribute. With numObjects, what the file's
  // bytes hold rather than their number.
  std::uint64_t numPartsHeld() const { return m_partsHeld; }

  // Standard objects (present in every database a reader produced).
  OdDbObjectId getBlockTableId() const { return m_blockTable; }
  OdDbObjectId getLayerTableId() const { return m_layerTable; }
  OdDbObjectId getTextStyleTableId() const { return m_textStyleTable; }
  OdDbObjectId getLinetypeTableId() const { return m_linetypeTable; }
  OdDbObjectId getViewTableId() const { return m_viewTable; }
  OdDbObjectId getViewportTableId() const { return m_viewportTable; }
  OdDbObjectId getDimStyleTableId() const { return m_dimStyleTable; }
  OdDbObjectId getRegAppTableId() const { return m_regAppTable; }
  OdDbObjectId getUCSTableId() const { return m_ucsTable; }
  OdDbObjectId getNamedObjectsDictionaryId() const { return m_namedObjects; }
  OdDbObjectId getModelSpaceId() const { return m_modelSpace; }
  OdDbObjectId getPaperSpaceId() const { return m_paperSpace; }
  OdDbObjectId getLayerZeroId() const { return m_layerZero; }
  OdDbObjectId getLayerDefpointsId(bool createIfNotFound = false);
  OdDbObjectId getLinetypeByBlockId() const { return m_ltByBlock; }
  OdDbObjectId getLinetypeByLayerId() const { return m_ltByLayer; }
  OdDbObjectId getLinetypeContinuousId() const { return m_ltContinuous; }
  OdDbObjectId getTextStyleStandardId() const { return m_textStyleStandard; }
  OdDbObjectId getDimStyleStandardId() const { return m_dimStyleStandard; }

  // Named-object dictionaries (null when the drawing has none and createIfNotFound is false).
  OdDbObjectId getLayoutDictionaryId(bool createIfNotFound = true);
  OdDbObjectId getGroupDictionaryId(bool createIfNotFound = true);
  OdDbObjectId getMLStyleDictionaryId(bool createIfNotFound = true);
  OdDbObjectId getPlotSettingsDictionaryId(bool createIfNotFound = true);
  OdDbObjectId getImageDictionaryId(bool createIfNotFound = true);
  OdDbObjectId getMLeaderStyleDictionaryId(bool createIfNotFound = true);
  OdDbObjectId getTableStyleDictionaryId(bool createIfNotFound = true);
  // The layout whose block is the active paper space, or the model layout when TILEMODE is 1.
  OdDbObjectId currentLayoutId() const;
  OdDbObjectId findLayoutNamed(const OdString& name) const;

  // Header variables by name without '$' ("LTSCALE"), case-insensitive; null when the drawing did not set it and
  // the variable has no default.
  OdResBufPtr getSysVar(const OdString& name) const;
  void setSysVar(const OdString& name, const OdResBufPtr& value);

  // Typed header variables (the file's value, or the kit's default when the file has none).
  int getMEASUREMENT() const;
  double getLTSCALE() const;
  double getPSLTSCALE() const;
  OdDb::UnitsValue getINSUNITS() const;
  OdDb::LineWeight getLWDEFAULT() const;
  bool getTILEMODE() const;
  OdGePoint3d getEXTMIN() const;
  OdGePoint3d getEXTMAX() const;
  // Unset paper extents are (1e20, 1e20, 1e20) / (-1e20, -1e20, -1e20).
  OdGePoint3d getPEXTMIN() const;
  OdGePoint3d getPEXTMAX() const;
  OdGePoint2d getLIMMIN() const;
  OdGePoint2d getLIMMAX() const;
  OdGePoint2d getPLIMMIN() const;
  OdGePoint2d getPLIMMAX() const;
  double getTEXTSIZE() const;
  OdDbObjectId getTEXTSTYLE() const;
  OdDbObjectId getCLAYER() const;
  OdDbObjectId getDIMSTYLE() const;
  double getDIMSCALE() const;
  int getPDMODE() const;
  double getPDSIZE() const;
  bool getLWDISPLAY() const;
  OdString getDWGCODEPAGE() const;
  double getANGBASE() const;
  bool getANGDIR() const;
  int getMIRRTEXT() const;
  bool getFILLMODE() const;

  // The preview image stored in the file: a device-independent bitmap (BITMAPINFOHEADER, palette, bits; no file
  // header), or null with size 0 when there is none.
  const void* thumbnailBitmap(OdUInt32& dataLength) const;
  void setThumbnailBitmap(const void* data, OdUInt32 dataLength);
  // A preview stored as a whole PNG file instead (DWG from R2013 on), or null with size 0.
  const void* thumbnailPng(OdUInt32& dataLength) const;
  void setThumbnailPng(const void* data, OdUInt32 dataLength);

  // Damage the reader found in the file and worked around, one sentence each ("the file ends early: what
  // followed is missing"), for the host to report; empty for a sound file.
  const std::vector<std::string>& damageNotes() const { return m_damageNotes; }
  // Entities the reader left out because the drawing asked for more memory than a file of its size may have.
  std::uint64_t entitiesLeftOutForMemory() const { return m_entitiesLeftOutForMemory; }

private:
  friend class OdDbDatabaseFiller;
  friend class OdDbObjectId;

  OdDbStub* stubFor(OdDbHandle h, bool create);
  void bindObject(OdDbStub* stub, OdDbObject* obj);

  OdDbHostAppServices* m_services = nullptr;
  OdString m_filename;
  OdString m_versionString;
  OdDb::DwgVersion m_version = OdDb::kDHL_CURRENT;

  // Handle -> stub: handles below a bound in an array indexed by handle, the others by open addressing (one slot
  // per handle; no allocation per object).
  class HandleMap {
  public:
    HandleMap() = default;
    HandleMap(const HandleMap&) = delete;
    HandleMap& operator=(const HandleMap&) = delete;
    ~HandleMap();
    OdDbStub* find(OdUInt64 h) const {
      if (h < m_denseSize) return m_dense[h];
      return findHashed(h);
    }
    void insert(OdUInt64 h, OdDbStub* stub);
    void erase(OdUInt64 h);
    void reserve(size_t count);
    // Handles below `bound` go to the array from now on (it only grows).
    void reserveDense(size_t bound);

  private:
    OdDbStub* findHashed(OdUInt64 h) const;
    void insertHashed(OdUInt64 h, OdDbStub* stub);
    void grow();
    // Zeroed memory (calloc's, or a mapping of its own of m_denseMapped bytes): pages not touched stay unallocated.
    OdDbStub** m_dense = nullptr;
    size_t m_denseSize = 0, m_denseMapped = 0;
    std::vector<std::pair<OdUInt64, OdDbStub*>> m_slots; // handle 0 marks a free slot
    size_t m_count = 0, m_tombstones = 0;
  };
  HandleMap m_handles;
  std::deque<OdDbStub, OdDbObjectHeap::Allocator<OdDbStub>> m_stubs;
  OdUInt64 m_nextHandle = 1;
  size_t m_objectCount = 0;
  std::uint64_t m_partsHeld = 0;

  OdDbObjectId m_blockTable, m_layerTable, m_textStyleTable, m_linetypeTable, m_viewTable, m_viewportTable,
      m_dimStyleTable, m_regAppTable, m_ucsTable, m_namedObjects, m_modelSpace, m_paperSpace, m_layerZero, m_ltByBlock,
      m_ltByLayer, m_ltContinuous, m_textStyleStandard, m_dimStyleStandard;

  std::unordered_map<std::wstring, OdResBufPtr> m_sysvars; // upper-case names
  std::vector<OdUInt8> m_thumbnail, m_thumbnailPng;
  std::vector<std::string> m_damageNotes;
  std::uint64_t m_entitiesLeftOutForMemory = 0;
};

// The factor that converts lengths in `from` units into `to` units; 1.0 when either is undefined or unknown.
double oddbGetUnitsConversion(OdDb::UnitsValue from, OdDb::UnitsValue to);
