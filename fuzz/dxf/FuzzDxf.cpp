// Reads arbitrary bytes as a drawing through the kit's host services (ASCII and binary DXF readers), then walks
// what was read the way the import does: layouts, blocks, entity extents and explosions.

#include <cstddef>
#include <cstdint>

#include "DrawingKit.h"

namespace {

void walk(OdDbDatabase* db) {
  OdDbBlockTablePtr blocks = OdDbBlockTablePtr(db->getBlockTableId().openObject());
  if (blocks.isNull()) return;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    OdDbBlockTableRecordPtr btr = OdDbBlockTableRecordPtr(id.openObject());
    if (btr.isNull()) continue;
    for (auto it = btr->newIterator(); !it->done(); it->step()) {
      OdDbEntityPtr e = it->entity();
      if (e.isNull()) continue;
      OdGeExtents3d ext;
      e->getGeomExtents(ext);
      OdRxObjectPtrArray pieces;
      e->explodeGeometry(pieces);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool init = [] {
    odInitialize(nullptr);
    return true;
  }();
  (void)init;
  static OdStaticRxObject<OdDbHostAppServices> host;
  try {
    OdDbDatabasePtr db = host.readBuffer(data, size, "fuzz.dxf");
    walk(db.get());
  } catch (const OdError&) {}
  return 0;
}
