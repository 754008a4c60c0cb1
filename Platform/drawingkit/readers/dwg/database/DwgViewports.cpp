// Viewport entities.

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

OdDbObjectPtr DatabaseReader::ReadViewport(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto vp = OdDbViewport::createObject();
  vp->setCenterPoint(ToPoint(d.BD3()));
  vp->setWidth(d.BD());
  vp->setHeight(d.BD());
  if (m_version < Version::R2000) return vp;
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
