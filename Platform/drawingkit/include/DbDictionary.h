#pragma once
// Dictionaries map names to object ids. kDictCollated iterates in insertion order; kDictSorted by name without
// regard to case, comparing characters (so "Layout10" comes before "Layout2"). Names are unique without regard
// to case; a later entry of the same name replaces the earlier one.

#include <memory>
#include <vector>

#include "DbObject.h"

class OdDbDictionaryIterator : public OdRxObject {
public:
  OdDbDictionaryIterator(std::vector<std::pair<OdString, OdDbObjectId>> entries) : m_entries(std::move(entries)) {}
  bool done() const { return m_pos >= m_entries.size(); }
  bool next() {
    if (!done()) ++m_pos;
    return !done();
  }
  OdString name() const { return done() ? OdString() : m_entries[m_pos].first; }
  OdDbObjectId objectId() const { return done() ? OdDbObjectId() : m_entries[m_pos].second; }
  // The entry's object; null when it cannot be opened.
  OdDbObjectPtr getObject(OdDb::OpenMode mode = OdDb::kForRead) const;

private:
  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
  size_t m_pos = 0;
};
using OdDbDictionaryIteratorPtr = OdSmartPtr<OdDbDictionaryIterator>;

class OdDbDictionary : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbDictionary);

public:
  OdDbObjectId getAt(const OdString& name) const;
  OdDbObjectPtr getAt(const OdString& name, OdDb::OpenMode mode) const;
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  bool has(const OdDbObjectId& id) const;
  OdString nameAt(const OdDbObjectId& id) const;
  // Adds or replaces an entry (the object must already be in the database).
  OdDbObjectId setAt(const OdString& name, const OdDbObjectId& id);
  bool remove(const OdString& name);
  OdUInt32 numEntries() const { return static_cast<OdUInt32>(m_entries.size()); }
  OdDbDictionaryIteratorPtr newIterator(OdRx::DictIterType type = OdRx::kDictCollated) const;
  // Duplicate record cloning flag as stored (group code 281).
  int mergeStyle() const { return m_mergeStyle; }
  void setMergeStyle(int m) { m_mergeStyle = m; }
  bool isHardOwner() const { return m_hardOwner; }
  void setHardOwner(bool h) { m_hardOwner = h; }

private:
  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
  int m_mergeStyle = 1;
  bool m_hardOwner = false;
};
using OdDbDictionaryPtr = OdSmartPtr<OdDbDictionary>;

class OdDbDictionaryWithDefault : public OdDbDictionary {
  ODRX_DECLARE_MEMBERS(OdDbDictionaryWithDefault);

public:
  OdDbObjectId defaultId() const { return m_default; }
  void setDefaultId(const OdDbObjectId& id) { m_default = id; }

private:
  OdDbObjectId m_default;
};

// Arbitrary data stored by applications: a result-buffer chain.
class OdDbXrecord : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbXrecord);

public:
  // Data a reader keeps in its own compact form: made into a chain each time it is asked for, since drawings
  // carry much of it and few callers look.
  class DataSource {
  public:
    virtual ~DataSource() = default;
    virtual OdResBufPtr chain() const = 0;
  };

  OdResBufPtr rbChain() const { return m_source ? m_source->chain() : m_data; }
  void setFromRbChain(const OdResBufPtr& chain) {
    m_data = chain;
    m_source.reset();
  }
  void setDataSource(std::shared_ptr<const DataSource> source) {
    m_source = std::move(source);
    m_data = OdResBufPtr();
  }

private:
  OdResBufPtr m_data;
  std::shared_ptr<const DataSource> m_source;
};
using OdDbXrecordPtr = OdSmartPtr<OdDbXrecord>;

// An object of a class the kit does not know, kept so that references to it resolve.
class OdDbProxyObject : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbProxyObject);

public:
  const OdString& originalClassName() const { return m_className; }
  void setOriginalClassName(const OdString& n) { m_className = n; }

private:
  OdString m_className;
};
