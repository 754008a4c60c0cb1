// Viewport entities.

#include <vector>

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

// R13 and R14 keep a viewport's view where R12 does, in extended data of application ACAD ("MVIEW"): after a
// version, the target, the direction, the twist, the view height, the view centre and the lens; then, in a list of
// its own, the layers frozen in the viewport.
void DatabaseReader::ApplyViewportXData(OdDbViewport& vp, const OdResBufPtr& chain) {
  bool acad = false;
  int braces = 0;
  std::vector<OdGePoint3d> points;
  std::vector<double> reals;
  OdDbObjectIdArray frozen;
  for (OdResBufPtr rb = chain; !rb.isNull(); rb = rb->next()) {
    const int type = rb->restype();
    if (type == 1001) {
      acad = rb->getString().iCompare("ACAD") == 0;
      continue;
    }
    if (!acad) continue;
    if (type == 1002) braces += rb->getString() == OdString("{") ? 1 : -1;
    if (type == 1003 && braces >= 2) frozen.append(Id(rb->getHandle()));
    if (braces != 1) continue;
    if (type == 1010) points.push_back(rb->getPoint3d());
    if (type == 1040) reals.push_back(rb->getDouble());
  }
  if (points.size() >= 2) {
    vp.setViewTarget(points[0]);
    if (!points[1].asVector().isZeroLength()) vp.setViewDirection(points[1].asVector().normal());
  }
  if (reals.size() >= 4) {
    vp.setTwistAngle(reals[0]);
    vp.setViewHeight(reals[1]);
    vp.setViewCenter(OdGePoint2d(reals[2], reals[3]));
  }
  if (reals.size() >= 5) vp.setLensLength(reals[4]);
  vp.freezeLayersInViewport(frozen);
}

OdDbObjectPtr DatabaseReader::ReadViewport(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto vp = OdDbViewport::createObject();
  vp->setCenterPoint(ToPoint(d.BD3()));
  vp->setWidth(d.BD());
  vp->setHeight(d.BD());
  if (m_version < Version::R2000) {
    if (!rec.eed.empty()) ApplyViewportXData(*vp, XDataChain(rec));
    return vp;
  }
  vp->setViewTarget(ToPoint(d.BD3()));
  vp->setViewDirection(ToVector(d.BD3()));
  vp->setTwistAngle(d.BD());
  vp->setViewHeight(d.BD());
  vp->setLensLength(d.BD());
  d.BD();
  d.BD();
  d.BD();
  vp->setViewCenter(ToPoint(d.RD2()));
  d.RD2();
  d.RD2();
  d.RD2();
  d.BS();
  if (m_version >= Version::R2007) d.BS();
  const std::int32_t frozen = d.BL();
  if (!CountOk(rec.Handles(), frozen, 8)) return OdDbObjectPtr();
  const std::int32_t status = d.BL();
  vp->setStatusFlags(status);
  vp->setOn((status & 0x20000) == 0);
  d.T();
  d.RC();
  d.B();
  d.B();
  d.BD3();
  d.BD3();
  d.BD3();
  d.BD();
  d.BS();
  if (m_version >= Version::R2004) d.BS();
  if (m_version >= Version::R2007) SkipViewLighting(d);
  OdDbObjectIdArray frozenLayers;
  for (std::int32_t i = 0; i < frozen; ++i) frozenLayers.append(Id(rec.H()));
  vp->freezeLayersInViewport(frozenLayers);
  vp->setNonRectClipEntityId(Id(rec.H()));
  return vp;
}

} // namespace Dwg
