// Dimensions, leaders, multileaders, multilines and feature control frames.

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {
namespace {

// Multileader arrays beyond this are corrupt rather than drawings.
constexpr std::int32_t kMaxLeaderItems = 5000;

} // namespace

OdDbObjectPtr DatabaseReader::ReadDimension(ObjectRecord& rec, DimensionKind kind) {
  BitReader& d = rec.Data();
  OdDbDimensionPtr dim;
  int dxfType = 0;
  switch (kind) {
    case DimensionKind::kOrdinate: dim = OdDbOrdinateDimension::createObject(), dxfType = 6; break;
    case DimensionKind::kLinear: dim = OdDbRotatedDimension::createObject(), dxfType = 0; break;
    case DimensionKind::kAligned: dim = OdDbAlignedDimension::createObject(), dxfType = 1; break;
    case DimensionKind::kAngular3Point: dim = OdDb3PointAngularDimension::createObject(), dxfType = 5; break;
    case DimensionKind::kAngular2Line: dim = OdDb2LineAngularDimension::createObject(), dxfType = 2; break;
    case DimensionKind::kRadius: dim = OdDbRadialDimension::createObject(), dxfType = 4; break;
    case DimensionKind::kDiameter: dim = OdDbDiametricDimension::createObject(), dxfType = 3; break;
    case DimensionKind::kArc: dim = OdDbArcDimension::createObject(), dxfType = 8; break;
    case DimensionKind::kLargeRadial: dim = OdDbRadialDimensionLarge::createObject(), dxfType = 9; break;
  }
  if (m_version >= Version::R2010) d.RC();
  const OdGeVector3d normal = Normal(d.BD3());
  dim->setNormal(normal);
  const Point2 textMid = d.RD2();
  const double elevation = d.BD();
  dim->setTextPosition(OcsToWorld(OdGePoint3d(textMid.x, textMid.y, elevation), normal));
  const int flags1 = d.RC();
  int flags = dxfType;
  if (!(flags1 & 1)) flags |= 128;
  if (flags1 & 2) flags |= 32;
  dim->setDimensionText(ToString(d.T()));
  dim->setTextRotation(d.BD());
  dim->setHorizontalRotation(d.BD());
  d.BD3();
  d.BD();
  if (m_version >= Version::R2000) {
    d.BS();
    d.BS();
    d.BD();
    dim->setMeasurement(d.BD());
  }
  if (m_version >= Version::R2007) {
    d.B();
    d.B();
    d.B();
  }
  const Point2 clone = d.RD2();
  dim->setDimBlockPosition(OdGePoint3d(clone.x, clone.y, elevation));
  // Definition points by DXF code: 0 = 10, 1 = 13, 2 = 14, 3 = 15, 4 = 16.
  if (dxfType == 6) {
    dim->setDefPoint(0, ToPoint(d.BD3()));
    dim->setDefPoint(1, ToPoint(d.BD3()));
    dim->setDefPoint(2, ToPoint(d.BD3()));
    if (d.RC() & 1) flags |= 64;
  } else if (dxfType == 0 || dxfType == 1) {
    dim->setDefPoint(1, ToPoint(d.BD3()));
    dim->setDefPoint(2, ToPoint(d.BD3()));
    dim->setDefPoint(0, ToPoint(d.BD3()));
    dim->setOblique(d.BD());
    if (dxfType == 0) dim->setRotationAngle(d.BD());
  } else if (dxfType == 5) {
    for (int i : {0, 1, 2, 3}) dim->setDefPoint(i, ToPoint(d.BD3()));
  } else if (dxfType == 2) {
    const Point2 p16 = d.RD2();
    dim->setDefPoint(4, OcsToWorld(OdGePoint3d(p16.x, p16.y, elevation), normal));
    for (int i : {1, 2, 3, 0}) dim->setDefPoint(i, ToPoint(d.BD3()));
  } else if (dxfType == 4) {
    dim->setDefPoint(0, ToPoint(d.BD3()));
    dim->setDefPoint(3, ToPoint(d.BD3()));
    d.BD();
  } else if (dxfType == 3) {
    dim->setDefPoint(3, ToPoint(d.BD3()));
    dim->setDefPoint(0, ToPoint(d.BD3()));
    d.BD();
  } else if (dxfType == 9) {
    // A jogged radius: the centre, then the override centre, jog point and chord point and one real, taken in
    // the order of their DXF codes (10, 13, 14, 15, 40). No drawing at hand shows the order; the points are not
    // drawn, the dimension draws from its block.
    for (int i : {0, 1, 2, 3}) dim->setDefPoint(i, ToPoint(d.BD3()));
    d.BD();
  } else {
    for (int i : {0, 1, 2, 3}) dim->setDefPoint(i, ToPoint(d.BD3()));
    d.B();
    d.BD();
    d.BD();
    d.B();
    d.BD3();
    d.BD3();
  }
  dim->setDimTypeFlags(flags);
  dim->setDimensionStyle(Id(rec.H()));
  dim->setDimBlockId(Id(rec.H()));
  return dim;
}

OdDbObjectPtr DatabaseReader::ReadLeader(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto leader = OdDbLeader::createObject();
  d.B();
  const int annotationType = d.BS();
  leader->setSplined(d.BS() == 1);
  const std::int32_t n = d.BL();
  if (!CountOk(d, n, 6)) return OdDbObjectPtr();
  for (std::int32_t i = 0; i < n; ++i) leader->appendVertex(ToPoint(d.BD3()));
  d.BD3();
  leader->setNormal(Normal(d.BD3()));
  const OdGeVector3d horizontal = ToVector(d.BD3());
  d.BD3();
  if (m_version >= Version::R14 && m_version <= Version::R2007) d.BD3();
  if (m_version <= Version::R14) d.BD();
  if (m_version <= Version::R2007) {
    d.BD();
    d.BD();
  }
  // The hook line to a text or tolerance is not among the vertices: the file keeps only its direction.
  const bool hookDirection = d.B();
  if (annotationType == 0 || annotationType == 1) leader->setHookLine(horizontal, hookDirection);
  leader->setHasArrowHead(d.B());
  d.BS();
  if (m_version <= Version::R14) {
    leader->setDimasz(d.BD());
    d.B();
    d.B();
    d.BS();
    d.BS();
    d.B();
    d.B();
  } else {
    d.B();
    d.B();
  }
  leader->setAnnotationObjId(Id(rec.H()));
  leader->setDimensionStyle(Id(rec.H()));
  return leader;
}

OdDbObjectPtr DatabaseReader::ReadMline(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto mline = OdDbMline::createObject();
  mline->setScale(d.BD());
  const int justification = d.RC();
  mline->setJustification(static_cast<OdDbMline::MlineJustification>(justification <= 2 ? justification : 1));
  d.BD3();
  mline->setNormal(Normal(d.BD3()));
  const int openClosed = d.BS();
  mline->setMlineFlags(openClosed == 3 ? 2 : 0);
  const int lines = d.RC();
  const int vertices = d.BS();
  if (!CountOk(d, vertices, 18)) return OdDbObjectPtr();
  for (int i = 0; i < vertices && d.Ok(); ++i) {
    OdDbMline::Vertex v;
    v.position = ToPoint(d.BD3());
    v.direction = ToVector(d.BD3());
    v.miter = ToVector(d.BD3());
    for (int l = 0; l < lines && d.Ok(); ++l) {
      OdGeDoubleArray segment, fill;
      const int ns = d.BS();
      if (!CountOk(d, ns, 2)) return OdDbObjectPtr();
      for (int k = 0; k < ns; ++k) segment.append(d.BD());
      const int nf = d.BS();
      if (!CountOk(d, nf, 2)) return OdDbObjectPtr();
      for (int k = 0; k < nf; ++k) fill.append(d.BD());
      v.elementParams.push_back(segment);
      v.fillParams.push_back(fill);
    }
    mline->appendVertex(v);
  }
  mline->setStyle(Id(rec.H()));
  return mline;
}

OdDbObjectPtr DatabaseReader::ReadTolerance(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  const bool r2000 = m_version >= Version::R2000;
  auto fcf = OdDbFcf::createObject();
  if (!r2000) {
    d.BS();
    d.BD();
    d.BD();
  }
  fcf->setLocation(ToPoint(d.BD3()));
  fcf->setDirection(ToVector(d.BD3()));
  fcf->setNormal(Normal(d.BD3()));
  fcf->setText(ToString(d.T()));
  fcf->setDimensionStyle(Id(rec.H()));
  return fcf;
}

// The entity's own values after the context: its style, the leader line's type and colour, the arrow, the text
// style and frame, the block content. Every value is stored whether the style is overridden or not, as in DXF.
// Nothing is applied unless the whole record reads.
void DatabaseReader::ReadMLeaderOverrides(ObjectRecord& rec, BitReader& d, BitReader& h, OdDbMLeader& leader) {
  auto H = [&] { return h.H(rec.handle); };
  const std::uint64_t style = H();
  d.BL(); // which values override the style
  const int lineType = d.BS();
  const CmColor lineColor = d.CMC();
  H();    // line type
  d.BL(); // line weight
  d.B();  // landing on
  d.B();  // dog-leg on
  d.BD(); // dog-leg length
  const std::uint64_t arrow = H();
  d.BD(); // arrow size (the context's is drawn)
  const int content = d.BS();
  const std::uint64_t textStyle = H();
  d.BS();  // left attachment
  d.BS();  // right attachment
  d.BS();  // text angle type
  d.BS();  // text alignment
  d.CMC(); // text colour (the context's is drawn)
  const bool frame = d.B();
  const std::uint64_t block = H();
  d.CMC(); // block colour
  d.BD3(); // block scale
  d.BD();  // block rotation
  d.BS();  // block connection
  d.B();   // annotation scale on
  if (m_version < Version::R2010) {
    const std::int32_t arrows = d.BL();
    if (!CountOk(d, arrows, 1, kMaxLeaderItems)) return;
    for (std::int32_t i = 0; i < arrows; ++i) {
      d.B();
      H();
    }
  }
  const std::int32_t labels = d.BL();
  if (!CountOk(d, labels, 4, kMaxLeaderItems)) return;
  for (std::int32_t i = 0; i < labels; ++i) {
    H();
    d.T();
    d.BS();
    d.BD();
  }
  d.B();  // text direction negative
  d.BS(); // in-place alignment
  d.BS(); // justification
  d.BD(); // scale
  if (m_version >= Version::R2010) {
    d.BS(); // attachment direction
    d.BS(); // top attachment
    d.BS(); // bottom attachment
  }
  if (m_version >= Version::R2013) d.B(); // leader extended to text
  if (!d.Ok() || !h.Ok()) return;
  leader.setMLeaderStyle(Id(style));
  leader.setLeaderLineType(lineType);
  leader.setLeaderLineColor(Color(lineColor));
  leader.setArrowSymbolId(Id(arrow));
  if (content >= 0 && content <= 3) leader.setContentType(static_cast<OdDbMLeader::ContentType>(content));
  if (leader.textStyleId().isNull()) leader.setTextStyleId(Id(textStyle));
  leader.setEnableFrameText(frame);
  if (leader.blockContentId().isNull()) leader.setBlockContentId(Id(block));
}

// The geometry of a multileader (leader lines, landing, text or block content), then its own values. A layout the
// reader cannot follow leaves what was read so far rather than no multileader, so the entity still counts.
OdDbObjectPtr DatabaseReader::ReadMLeader(ObjectRecord& rec) {
  auto leader = OdDbMLeader::createObject();
  BitReader d = rec.Data();
  BitReader h = rec.Handles();
  auto H = [&] { return h.H(rec.handle); };
  auto readLine = [&](OdDbMLeader::LeaderLine& line) {
    const std::int32_t points = d.BL();
    if (!CountOk(d, points, 6, kMaxLeaderItems)) return false;
    for (std::int32_t i = 0; i < points; ++i) line.points.append(ToPoint(d.BD3()));
    const std::int32_t breaks = d.BL();
    if (!CountOk(d, breaks, 12, kMaxLeaderItems)) return false;
    if (breaks > 0) {
      d.BL();
      const std::int32_t pairs = d.BL();
      if (!CountOk(d, pairs, 12, kMaxLeaderItems)) return false;
      for (std::int32_t i = 0; i < pairs; ++i) {
        d.BD3();
        d.BD3();
      }
    }
    d.BL();
    if (m_version >= Version::R2010) {
      d.BS();
      d.CMC();
      H();
      d.BL();
      d.BD();
      H();
      d.BL();
    }
    return d.Ok();
  };
  if (m_version >= Version::R2010) d.BS();
  const std::int32_t roots = d.BL();
  if (!CountOk(d, roots, 20, kMaxLeaderItems)) return leader;
  for (std::int32_t r = 0; r < roots && d.Ok(); ++r) {
    d.B();
    d.B();
    const OdGePoint3d connection = ToPoint(d.BD3());
    const OdGeVector3d direction = ToVector(d.BD3());
    const std::int32_t breaks = d.BL();
    if (!CountOk(d, breaks, 12, kMaxLeaderItems)) return leader;
    for (std::int32_t i = 0; i < breaks; ++i) {
      d.BD3();
      d.BD3();
    }
    d.BL();
    const double landing = d.BD();
    const std::int32_t lines = d.BL();
    if (!CountOk(d, lines, 10, kMaxLeaderItems)) return leader;
    for (std::int32_t l = 0; l < lines; ++l) {
      OdDbMLeader::LeaderLine line;
      if (!readLine(line)) return leader;
      line.landing = connection;
      line.doglegDirection = direction;
      line.doglegLength = landing;
      line.hasDogleg = landing > 0;
      leader->appendLeaderLine(line);
    }
    if (m_version >= Version::R2010) d.BS();
  }
  leader->setScale(d.BD());
  d.BD3();
  leader->setTextHeight(d.BD());
  leader->setArrowSize(d.BD());
  leader->setLandingGap(d.BD());
  leader->setTextLeftAttachmentType(d.BS());
  leader->setTextRightAttachmentType(d.BS());
  d.BS();
  d.BS();
  const bool hasText = d.B();
  if (hasText) {
    leader->setTextContents(ToString(d.T()));
    leader->setNormal(ToVector(d.BD3()));
    leader->setTextStyleId(Id(H()));
    leader->setTextLocation(ToPoint(d.BD3()));
    leader->setTextDirection(ToVector(d.BD3()));
    d.BD();
    leader->setTextWidth(d.BD());
    d.BD();
    d.BD();
    d.BS();
    leader->setTextColor(Color(d.CMC()));
    leader->setTextAttachment(d.BS());
    // Flow direction, background (colour, scale, transparency, on, mask), columns (type, automatic height,
    // width, gutter, flow reversed, heights), word break and one flag: not drawn.
    d.BS();
    d.CMC();
    d.BD();
    d.BL();
    d.B();
    d.B();
    d.BS();
    d.B();
    d.BD();
    d.BD();
    d.B();
    const std::int32_t columns = d.BL();
    if (!CountOk(d, columns, 2, kMaxLeaderItems)) return leader;
    for (std::int32_t i = 0; i < columns; ++i) d.BD();
    d.B();
    d.B();
  }
  const bool hasBlock = !hasText && d.B();
  if (hasBlock) {
    leader->setBlockContentId(Id(H()));
    leader->setNormal(ToVector(d.BD3()));
    leader->setBlockPosition(ToPoint(d.BD3()));
    const Point3 s = d.BD3();
    leader->setBlockScale(OdGeScale3d(s.x, s.y, s.z));
    leader->setBlockRotation(d.BD());
    // The block's colour and its transformation (16 reals, the same placement again).
    d.CMC();
    for (int i = 0; i < 16; ++i) d.BD();
  }
  // The multileader's plane (origin, x and y axes, normal reversed) and, R2010 on, the top and bottom attachment.
  d.BD3();
  d.BD3();
  d.BD3();
  d.B();
  if (m_version >= Version::R2010) {
    d.BS();
    d.BS();
  }
  if (!d.Ok()) return leader;
  ReadMLeaderOverrides(rec, d, h, *leader);
  // The context says which content is there; the entity's content type stands when it holds none.
  if (hasText) leader->setContentType(OdDbMLeader::kMTextContent);
  if (hasBlock) leader->setContentType(OdDbMLeader::kBlockContent);
  return leader;
}

} // namespace Dwg
