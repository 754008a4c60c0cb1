#pragma once
// The format-neutral way a reader fills a database.
//
//   OdDbDatabaseFiller fill(db);                                   // db: OdDbDatabase::createObject()
//   fill.setVersion(OdDb::kDHL_1015, "AC1015");
//   fill.setSysVar("LTSCALE", OdResBuf::newRb(40, 2.0));           // header variables, names without '$'
//   OdDbObjectId id = fill.add(OdDbLayerTableRecord::createObject(), handle, ownerId);
//   fill.setStandardObject(OdDbDatabaseFiller::kLayerTable, tableId);
//   table->add(recordId);  block->appendEntityId(entityId);  insert->appendAttributeId(attId);
//   ...
//   fill.finish();                                                  // completes and checks the database
//
// Handles and ids. Every object has a handle, unique in the database. add(obj, h, owner) binds `obj` to `h`
// (0 = take the next free handle) and sets its id and owner id. An id for a handle that has not been read yet
// comes from idFor(h); the object added later under that handle is reached through it (forward references).
// A second object for the same handle is refused (add returns a null id and logs); a handle referenced but never
// added stays unopenable (openObject gives null).
//
// Ownership. Symbol table records belong to their table (OdDbSymbolTable::add), entities to their block
// (OdDbBlockTableRecord::appendEntityId, in draw order as the file lists them), attributes to their insert,
// vertices to their polyline, dictionary entries to their dictionary (OdDbDictionary::setAt). The reader links
// children to parents itself; finish() does not guess ownership.
//
// Standard objects. A reader names the tables and dictionaries it read with setStandardObject. finish() creates
// whatever is missing, as the kit makes a new drawing: the nine symbol tables; layer "0"; linetypes "ByBlock",
// "ByLayer", "Continuous"; text style "Standard"; dimension style "Standard"; registered application "ACAD";
// blocks "*Model_Space" and "*Paper_Space"; the named-objects dictionary with "ACAD_LAYOUT", "ACAD_GROUP" and
// "ACAD_MLINESTYLE" (with "Standard"); and, for a drawing without layouts (R12), layout "Model" on model space
// and "Layout1" on paper space. Then it checks every entity: a null or dangling layer becomes layer "0", a
// dangling linetype becomes "ByLayer", a text style that does not open becomes "Standard". layerIdFor(name)
// gives the layer of that name, creating it (colour 7, continuous) when the table lacks it, for readers that
// meet layers by name.
//
// Errors. The filler never throws for bad file content; readers skip a malformed object (logging one line) and
// go on. Checks that limit counts against the input size are the reader's.

#include "DbDatabase.h"
#include "DbSymbolTable.h"

class OdDbDatabaseFiller {
public:
  enum StandardObject {
    kBlockTable,
    kLayerTable,
    kTextStyleTable,
    kLinetypeTable,
    kViewTable,
    kViewportTable,
    kDimStyleTable,
    kRegAppTable,
    kUCSTable,
    kNamedObjectsDictionary,
    kModelSpace,
    kPaperSpace,
    kStandardObjectCount
  };

  explicit OdDbDatabaseFiller(OdDbDatabase* db);

  OdDbDatabase* database() const { return m_db; }
  void setFilename(const OdString& path);
  void setVersion(OdDb::DwgVersion version, const OdString& versionString);
  void setSysVar(const OdString& name, const OdResBufPtr& value) { m_db->setSysVar(name, value); }
  void setThumbnail(const void* dib, OdUInt32 size) { m_db->setThumbnailBitmap(dib, size); }
  void setThumbnailPng(const void* png, OdUInt32 size) { m_db->setThumbnailPng(png, size); }
  // One sentence on damage found and worked around; a sentence already noted is not repeated.
  void addDamageNote(const std::string& note);
  // The file's next free handle: handles the kit gives to objects it makes start at or above it. (An object
  // the kit made whose handle the file later uses moves to a new handle, so the file's object keeps its own.)
  // Handles below it are then found by index rather than by hash, for as many as the file's size can hold.
  void setHandseed(OdDbHandle seed);

  // The bytes being read (readFile and readBuffer tell), and for a file mapped into memory the descriptor it was
  // mapped from (-1 otherwise). A reader that reads them once from start to end says how far it has come: the
  // pages before that leave memory (they come back from the file if read again), and the next few megabytes are
  // read ahead in one call each into pages of their own, which costs far less than mapping the file's pages
  // one by one as they are first read (the bytes and their addresses stay the same).
  void setSource(const OdUInt8* data, size_t size, int mappedFrom);
  void releaseSourceBefore(const OdUInt8* position);

  OdDbObjectId idFor(OdDbHandle handle);
  // Prepares for about `count` objects (a hint from the file's size; never required).
  void reserveObjects(size_t count);
  // Binds a new object to a handle (0: the next free one). Returns null id when the handle is taken, or when the
  // object is an entity past the number a file of the source's size may bring into memory: kEntityBytes each
  // (the object, its handle and its place in its block) out of kMemoryFloor plus kMemoryPerByte for every byte,
  // about half of what the whole import may use. Such entities are counted on the database, and finish() notes them.
  // When the read is for drawing (setListFontsAtText), the first entity that shows text has the installed fonts
  // listed meanwhile (Kernel::FontCache::PrepareInBackground), while the rest of the file is read.
  static constexpr std::uint64_t kEntityBytes = 288;
  static constexpr std::uint64_t kMemoryFloor = 100ull << 20;
  static constexpr std::uint64_t kMemoryPerByte = 8;
  OdDbObjectId add(OdDbObject* object, OdDbHandle handle = OdDbHandle(), const OdDbObjectId& owner = OdDbObjectId());
  void setStandardObject(StandardObject which, const OdDbObjectId& id);
  OdDbObjectId standardObject(StandardObject which) const;

  // Named records, looked up without regard to case; null id when absent.
  OdDbObjectId findRecord(StandardObject table, const OdString& name) const;
  OdDbObjectId layerIdFor(const OdString& name);

  // Creates the standard tables and records now (before entities that name "ByBlock" or layer "0" are read);
  // finish() does it too.
  void ensureStandardRecords();
  // Whether the first entity that shows text starts listing the installed fonts (see add()); off by default.
  void setListFontsAtText(bool list) { m_listFontsAtText = list; }
  // Completes the standard objects and repairs dangling entity references (see above).
  void finish();

private:
  OdDbObjectId ensureTable(StandardObject which, OdRxClass* cls);
  OdDbObjectId ensureRecord(StandardObject table, const OdString& name, const OdDbSymbolTableRecordPtr& record);
  OdDbObjectId* slot(StandardObject which) const;
  void ensureLayouts();
  void repairEntities();

  OdDbDatabase* m_db;
  bool m_listFontsAtText = false;
  // Reads the source's bytes into memory of their own in their place, in whole steps from `from` (an offset at
  // the start of a step) until `upTo` is passed.
  void readSourceAhead(size_t from, size_t upTo);

  const OdUInt8* m_source = nullptr;
  size_t m_sourceSize = 0;
  int m_sourceFile = -1;
  // Offsets into the source: the pages before m_released have left memory; those from m_readAhead on are still
  // the file's mapping.
  size_t m_released = 0, m_readAhead = 0;
  // Entities added from the source so far, and how many it may add.
  std::uint64_t m_entities = 0;
  std::uint64_t m_maxEntities = ~std::uint64_t(0);
};

// Readers of file formats. readFile tries each registered format whose sniff accepts the first bytes, highest
// priority first; `read` fills the database or throws OdError.
struct OdDbFileFormat {
  const char* name;
  int priority;
  bool (*sniff)(const OdUInt8* head, size_t size);
  void (*read)(OdDbDatabaseFiller& fill, const OdUInt8* data, size_t size);
};
void odDbRegisterFileFormat(const OdDbFileFormat& format);

// Registers a format at load time: `static OdDbFileFormatRegistration reg({...});` in the reader's source.
struct OdDbFileFormatRegistration {
  explicit OdDbFileFormatRegistration(const OdDbFileFormat& format) { odDbRegisterFileFormat(format); }
};
