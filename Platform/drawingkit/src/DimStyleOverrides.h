#pragma once
// Dimension-style overrides that an entity keeps in its extended data.

#include "DbObject.h"

namespace DrawingKitDetail {

// Walks the "ACAD" application's part of an extended-data chain: after "DSTYLE", between "{" and "}", pairs of a
// 1070 group holding a dimension variable's code and a group holding its value. Calls visit(code, value) for each
// pair; the data of other applications is passed over.
template <class Visit>
void forEachDimStyleOverride(const OdResBufPtr& chain, Visit&& visit) {
  bool inAcad = false, inList = false;
  int code = -1; // the variable whose value comes next
  for (OdResBufPtr rb = chain; !rb.isNull(); rb = rb->next()) {
    const int type = rb->restype();
    if (type == 1001) {
      inAcad = rb->getString().iCompare("ACAD") == 0;
      inList = false;
      continue;
    }
    if (!inAcad) continue;
    if (type == 1002) {
      inList = rb->getString() == OdString("{");
      code = -1;
      continue;
    }
    if (!inList) continue;
    if (code < 0) {
      if (type == 1070) code = rb->getInt16();
      continue;
    }
    visit(code, rb);
    code = -1;
  }
}

} // namespace DrawingKitDetail
