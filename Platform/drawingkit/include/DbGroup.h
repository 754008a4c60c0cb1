/*
 * Holds entity ids in the order they were appended, beside a description and two flags that
 * nothing here acts on.
 */
#pragma once
// A named (or anonymous) selection group of entities.

#include "DbObject.h"

class OdDbGroup : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbGroup);

public:
  const OdString& description() const { return m_description; }
  void setDescription(const OdString& d) { m_description = d; }
  bool isSelectable() const { return m_selectable; }
  void setSelectable(bool s) { m_selectable = s; }
  bool isAnonymous() const { return m_anonymous; }
  void setAnonymous(bool a) { m_anonymous = a; }
  // Replaces whatever the caller's array held rather than adding to it.
  void allEntityIds(OdDbObjectIdArray& ids) const { ids = m_entities; }
  // Takes any id unchecked, null or repeated: appending one id twice makes numEntities() grow by
  // 2.
  void append(const OdDbObjectId& id) { m_entities.append(id); }
  OdUInt32 numEntities() const { return m_entities.length(); }
  bool has(const OdDbObjectId& id) const { return m_entities.contains(id); }

private:
  OdString m_description;
  OdDbObjectIdArray m_entities;
  bool m_selectable = true, m_anonymous = false;
};
using OdDbGroupPtr = OdSmartPtr<OdDbGroup>;
