/*
 * Implements look-up in dictionaries, viewport lists of layouts, draw order, multiline style
 * elements and the clip outlines of block references. Dictionaries and sort tables keep plain
 * lists of pairs that are searched from the front, and their setters replace an existing pair
 * before they add one. The spatial filter reads its hidden area through the dictionary code, from
 * a record in its extension dictionary, and joins it to the stored boundary to give a single
 * outline in block space.
 */
#include <algorithm>
#include <vector>

#include "DbBlockReference.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbMlineStyle.h"
#include "DbSortentsTable.h"
#include "DbSpatialFilter.h"
#include "DbSymbolTable.h"

// ---- dictionaries ------------------------------------------------------------------------------------------

OdDbObjectPtr OdDbDictionaryIterator::getObject(OdDb::OpenMode mode) const { return objectId().openObject(mode); }

// Names match without regard to case, by a search from the first entry on; a name that is not
// there gives a null id.
OdDbObjectId OdDbDictionary::getAt(const OdString& name) const {
  for (const auto& [n, id] : m_entries)
    if (n.iCompare(name) == 0) return id;
  return OdDbObjectId();
}

OdDbObjectPtr OdDbDictionary::getAt(const OdString& name, OdDb::OpenMode mode) const {
  return getAt(name).openObject(mode);
}

bool OdDbDictionary::has(const OdDbObjectId& id) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.second == id; });
}

// An object may be entered under several names; the first entry's name is the one returned.
OdString OdDbDictionary::nameAt(const OdDbObjectId& id) const {
  for (const auto& [n, i] : m_entries)
    if (i == id) return n;
  return OdString();
}

// A name already present keeps its place and its stored spelling, and only its id changes: setting
// "abc" over "ABC" leaves "ABC". The object's owner is looked at only when a new entry is made.
OdDbObjectId OdDbDictionary::setAt(const OdString& name, const OdDbObjectId& id) {
  for (auto& [n, i] : m_entries)
    if (n.iCompare(name) == 0) {
      i = id;
      return id;
    }
  m_entries.emplace_back(name, id);
  // An object that already has an owner keeps it, so entering it in a second dictionary does not
  // move it.
  if (OdDbObjectPtr obj = id.openObject())
    if (obj->ownerId().isNull()) obj->setOwnerId(objectId());
  return id;
}

bool OdDbDictionary::remove(const OdString& name) {
  auto it =
      std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first.iCompare(name) == 0; });
  if (it == m_entries.end()) return false;
  m_entries.erase(it);
  return true;
}

// The iterator gets its own copy of the entries, so sorting leaves the dictionary's order alone
// and later changes to the dictionary do not disturb a walk under way.
OdDbDictionaryIteratorPtr OdDbDictionary::newIterator(OdRx::DictIterType type) const {
  auto entries = m_entries;
  if (type == OdRx::kDictSorted)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.iCompare(b.first) < 0; });
  return OdDbDictionaryIteratorPtr(new OdDbDictionaryIterator(std::move(entries)), kOdRxObjAttach);
}

// ---- layouts -------------------------------------------------------------------------------------------------

OdDbObjectId OdDbLayout::overallVportId() const { return m_viewports.isEmpty() ? OdDbObjectId() : m_viewports.first(); }

// Ids that are not valid are left out, so positions in the result can differ from those in
// m_viewports.
void OdDbLayout::getViewportArray(OdDbObjectIdArray& ids) const {
  ids.clear();
  for (const OdDbObjectId& id : m_viewports)
    if (id.isValid()) ids.append(id);
}

// ---- draw order ----------------------------------------------------------------------------------------------

void OdDbSortentsTable::setSortHandle(const OdDbObjectId& entity, OdDbHandle sortHandle) {
  // One entry per entity is kept, which lets getFullDrawOrder stop at the first match.
  for (auto& e : m_entries)
    if (e.first == entity) {
      e.second = sortHandle;
      return;
    }
  m_entries.emplace_back(entity, sortHandle);
}

// Each entity sorts by its own handle unless the table gives it another. With entities 10, 20 and
// 30 and an entry that maps 20 to 5, the keys are 10, 5 and 30 and the order is 20, 10, 30.
void OdDbSortentsTable::getFullDrawOrder(OdDbObjectIdArray& ids, OdUInt8) const {
  ids.clear();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr(m_block.openObject());
  // When m_block opens nothing, the table's owner serves instead, provided that it is a block;
  // with neither, the result stays empty.
  if (block.isNull()) {
    OdDbObjectPtr owner = ownerId().openObject();
    if (!owner.isNull() && owner->isKindOf(OdDbBlockTableRecord::desc()))
      block = OdDbBlockTableRecordPtr(static_cast<OdDbBlockTableRecord*>(owner.get()));
  }
  if (block.isNull()) return;
  struct Item {
    OdUInt64 key;
    size_t index;
    OdDbObjectId id;
  };
  std::vector<Item> items;
  const OdDbObjectIdArray& entities = block->entityIds();
  items.reserve(entities.length());
  for (size_t i = 0; i < entities.length(); ++i) {
    const OdDbObjectId& id = entities[static_cast<unsigned>(i)];
    OdUInt64 key = id.getHandle();
    for (const auto& e : m_entries)
      if (e.first == id) {
        key = e.second;
        break;
      }
    items.push_back({key, i, id});
  }
  // Equal sort handles keep the block's order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  ids.reserve(static_cast<unsigned>(items.size()));
  for (const Item& it : items) ids.append(it.id);
}

// ---- multiline styles ----------------------------------------------------------------------------------------

void OdDbMlineStyle::getElementAt(int i, double& offset, OdCmColor& color, OdDbObjectId& linetype) const {
  // The sign is tested first, because a negative index cast to size_t would become a huge value.
  if (i < 0 || static_cast<size_t>(i) >= m_elements.size()) throw OdError_InvalidIndex();
  const Element& e = m_elements[static_cast<size_t>(i)];
  offset = e.offset;
  color = e.color;
  linetype = e.linetype;
}

// ---- spatial filters ---------------------------------------------------------------------------------------

namespace {

// Two points stand for the rectangle they span.
std::vector<OdGePoint2d> Corners(const OdGePoint2dArray& points) {
  // For (0,0) and (4,3) the result is (0,0), (4,0), (4,3), (0,3). Any other number of points
  // passes through unchanged, none included.
  if (points.length() != 2) return std::vector<OdGePoint2d>(points.begin(), points.end());
  const OdGePoint2d a = points[0], b = points[1];
  return {a, OdGePoint2d(b.x, a.y), b, OdGePoint2d(a.x, b.y)};
}

// Positive for a polygon that runs anticlockwise, negative for a clockwise one. The corners (0,0),
// (4,0), (4,3), (0,3) give 0 + 12 + 12 + 0 = 24, twice the area of 12; the remainder in the index
// closes the last edge.
double TwiceSignedArea(const std::vector<OdGePoint2d>& polygon) {
  double twice = 0.0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const OdGePoint2d& p = polygon[i];
    const OdGePoint2d& q = polygon[(i + 1) % polygon.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return twice;
}

} // namespace

// An empty result means that there is no hidden area, whether the dictionary, the record or the
// section is absent.
OdGePoint2dArray OdDbSpatialFilter::invertedBoundary() const {
  OdGePoint2dArray inner;
  const OdDbDictionaryPtr extension = OdDbDictionary::cast(extensionDictionary().openObject().get());
  if (extension.isNull()) return inner;
  const OdDbXrecordPtr record =
      OdDbXrecord::cast(extension->getAt(OdString("ACAD_XREC_ROUNDTRIP"), OdDb::kForRead).get());
  if (record.isNull()) return inner;
  // Sections start with a 102 naming them; the inner boundary's points are the 10 (x) and 20 (y) groups of
  // ACAD_INVERTEDCLIP_ROUNDTRIP.
  bool inSection = false;
  for (OdResBufPtr rb = record->rbChain(); !rb.isNull(); rb = rb->next()) {
    if (rb->restype() == 102) {
      // Every 102 item sets the flag anew, so the next section's 102 also ends this one.
      inSection = rb->getString() == OdString("ACAD_INVERTEDCLIP_ROUNDTRIP");
    } else if (inSection && rb->restype() == 10) {
      // The x opens a new point with y at zero, and the 20 that follows fills it in; a 20 before
      // the first 10 has no point to go to and is passed over.
      inner.append(OdGePoint2d(rb->getDouble(), 0.0));
    } else if (inSection && rb->restype() == 20 && !inner.isEmpty()) {
      inner[inner.length() - 1].y = rb->getDouble();
    }
  }
  // Two points are enough, since Corners makes a rectangle of them.
  if (inner.length() < 2) inner.clear();
  return inner;
}

OdGePoint3dArray OdDbSpatialFilter::cornersInBlock() const {
  OdGePoint3dArray corners;
  if (m_boundary.length() < 2) return corners;
  OdGeMatrix3d clipToWcs;
  if (!m_wcsToClip.inverse(clipToWcs, 1e-300)) return corners;
  // The right-hand factor acts first: a point goes from clip space to world space, and then
  // through m_inverseBlock.
  const OdGeMatrix3d toBlock = m_inverseBlock * clipToWcs;
  std::vector<OdGePoint2d> figure = Corners(m_boundary);
  const std::vector<OdGePoint2d> hidden = Corners(invertedBoundary());
  if (!hidden.empty()) {
    // The stored boundary of an inverted clip runs round the block's extent (sometimes with the hidden area cut
    // in, sometimes not): its extent, with the hidden area cut in through a slit from the first corner.
    double left = figure[0].x, right = left, bottom = figure[0].y, top = bottom;
    for (const OdGePoint2d& p : figure) {
      left = std::min(left, p.x), right = std::max(right, p.x);
      bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    // The first corner is repeated to close the outer ring before the slit leaves from it.
    figure = {OdGePoint2d(left, bottom), OdGePoint2d(right, bottom), OdGePoint2d(right, top), OdGePoint2d(left, top),
              OdGePoint2d(left, bottom)};
    std::vector<OdGePoint2d> hole = hidden;
    // The outer ring runs anticlockwise, so the hole must run clockwise for its area to be taken
    // away rather than added.
    if (TwiceSignedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
    figure.insert(figure.end(), hole.begin(), hole.end());
    // Closes the hole, so that the figure's closing edge returns along the slit. A hole of four
    // corners gives 5 + 4 + 1 = 10 points.
    figure.push_back(hole.front());
  }
  for (const OdGePoint2d& p : figure) corners.append(toBlock * OdGePoint3d(p.x, p.y, 0.0));
  return corners;
}

// The path is extension dictionary, then ACAD_FILTER, then SPATIAL; a step that is absent or of
// another type gives null, which means that the reference has no spatial filter.
OdDbSpatialFilterPtr OdDbIndexFilterManager::getSpatialFilter(const OdDbBlockReference& reference) {
  const OdDbDictionaryPtr extension = OdDbDictionary::cast(reference.extensionDictionary().openObject().get());
  if (extension.isNull()) return OdDbSpatialFilterPtr();
  const OdDbDictionaryPtr filters =
      OdDbDictionary::cast(extension->getAt(OdString("ACAD_FILTER"), OdDb::kForRead).get());
  if (filters.isNull()) return OdDbSpatialFilterPtr();
  return OdDbSpatialFilter::cast(filters->getAt(OdString("SPATIAL"), OdDb::kForRead).get());
}
