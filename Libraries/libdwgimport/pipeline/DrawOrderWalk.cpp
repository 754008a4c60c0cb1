/*
 * Walk refuses or pushes a record on the thread's stack, then passes each id to VisitId, which
 * opens the object and asks the visitor before Visit finds its loader. A loader that walks another
 * record re-enters Walk one level deeper.
 */
#include "pipeline/DrawOrderWalk.h"

#include <algorithm>
#include <vector>

#include "Kernel/Log.h"
#include "pipeline/EntityLoader.h"
#include "pipeline/LogSafe.h"

namespace DwgImport {

namespace {

// The records being walked on this thread, outermost first. Walks nest only through visits on the same thread.
thread_local std::vector<const OdDbBlockTableRecord*> t_walking;

// Popping in the destructor keeps the stack right when a raised open error unwinds the walk; a
// record left behind would be refused from then on.
class WalkingGuard {
public:
  explicit WalkingGuard(const OdDbBlockTableRecord* record) { t_walking.push_back(record); }
  ~WalkingGuard() { t_walking.pop_back(); }
  WalkingGuard(const WalkingGuard&) = delete;
  WalkingGuard& operator=(const WalkingGuard&) = delete;
};

void VisitId(const OdDbObjectId& id, EntityVisitor& visitor, DrawOrderWalk::IdOpening opening) {
  OdDbObjectPtr object =
      opening == DrawOrderWalk::IdOpening::Raise ? id.safeOpenObject(OdDb::kForRead) : id.openObject(OdDb::kForRead);
  if (object.isNull()) return;
  const OdSmartPtr<OdDbEntity> entity(object);
  // Admit is asked only here, so a direct call to Visit bypasses it.
  if (!entity.isNull() && !visitor.Admit(entity)) return;
  DrawOrderWalk::Visit(entity, visitor);
}

} // namespace

void DrawOrderWalk::Visit(const OdSmartPtr<OdDbEntity>& entity, EntityVisitor& visitor) {
  OdSmartPtr<EntityLoader> loader = EntityLoader::Find(entity.get());
  if (!loader.isNull()) loader->Load(entity, visitor);
}

bool DrawOrderWalk::Walk(const OdDbBlockTableRecord* record, EntityVisitor& visitor, IdOpening opening) {
  if (!record) return false;
  // Searching the whole stack catches A inside B inside A, while two references to A side by side
  // both walk, since the first is popped before the second.
  if (std::find(t_walking.begin(), t_walking.end(), record) != t_walking.end()) {
    Kernel::Log().WriteLine("DWG: *Error* block \"%1\" contains itself; the inner reference is skipped",
                            LogSafe(record->getName().toUtf8()));
    return false;
  }
  // With 64 walks open, the 65th is refused.
  if (static_cast<int>(t_walking.size()) >= kMaxDepth) {
    Kernel::Log().WriteLine("DWG: *Error* blocks nested deeper than %1 levels at \"%2\" are skipped", kMaxDepth,
                            LogSafe(record->getName().toUtf8()));
    return false;
  }
  WalkingGuard guard(record);

  // Passing false keeps the lookup from creating a missing table in the drawing.
  OdDbSortentsTablePtr sortents = const_cast<OdDbBlockTableRecord*>(record)->getSortentsTable(false);
  if (!sortents.isNull()) {
    OdDbObjectIdArray ids;
    sortents->getFullDrawOrder(ids, 0);
    // The full draw order lists erased entities too; like the record's own iterator, the walk leaves them out.
    for (unsigned i = 0; i < ids.length(); ++i)
      if (!ids[i].isErased()) VisitId(ids[i], visitor, opening);
    return true;
  }
  for (OdDbObjectIteratorPtr it = record->newIterator(true, true, false); !it->done(); it->step())
    VisitId(it->objectId(), visitor, opening);
  return true;
}

} // namespace DwgImport
