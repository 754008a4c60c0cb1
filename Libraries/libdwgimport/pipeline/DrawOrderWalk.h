#pragma once
// The one way the import walks the entities of a block table record: in the record's full sort-entities draw
// order when it has a sort-entities table, else in the record's own order (erased entities skipped), each entity
// handed to its loader with the visitor.
//
// Walks nest (a block reference walks its block, a viewport model space). A record that is already being walked
// on this thread is not walked again, and nesting stops at kMaxDepth: a block that contains itself, directly or
// through others, would otherwise recurse until the stack overflows.

#include "DrawingKit.h"
#include "pipeline/EntityVisitor.h"

namespace DwgImport {

class DrawOrderWalk {
public:
  enum class IdOpening {
    Skip,  // an id that does not open is passed over (the layout walk)
    Raise, // an id that does not open raises the kit's error (every other walk)
  };

  static constexpr int kMaxDepth = 64;

  // Walks `record` with `visitor`; false when the walk was refused because the record is already being walked or
  // the nesting is too deep (one log line says so).
  static bool Walk(const OdDbBlockTableRecord* record, EntityVisitor& visitor, IdOpening opening);

  // Hands one entity to its loader.
  static void Visit(const OdSmartPtr<OdDbEntity>& entity, EntityVisitor& visitor);
};

} // namespace DwgImport
