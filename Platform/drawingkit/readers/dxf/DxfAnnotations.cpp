// Dimensions, leaders, multileaders, multilines and feature control frames.

#include <vector>

#include "DxfEntityParse.h"
#include "DxfRecordParse.h"

namespace DxfIn {

namespace {

// kByFlags leaves the class to the low bits of group 70. For the other two the record name has
// already settled it, so the flags don't pick the class.
enum class DimensionKind { kByFlags, kArc, kLargeRadial };

OdDbEntityPtr BuildDimension(EntityParse& c, DimensionKind kind) {
  int dimType = 0;
  // The class must be known before the entity is created and ApplyCommon can fill it, so group 70
  // is looked up ahead of the main pass. The first one found counts; without one dimType stays 0,
  // which gives a rotated dimension under kByFlags.
  for (const Group& g : c.Groups())
    if (g.code == 70) {
      dimType = static_cast<int>(c.Integer(g));
      break;
    }
  OdSmartPtr<OdDbDimension> e;
  if (kind == DimensionKind::kArc)
    e = OdDbArcDimension::createObject();
  else if (kind == DimensionKind::kLargeRadial)
    e = OdDbRadialDimensionLarge::createObject();
  else {
    // The lowest three bits hold the kind and the higher ones are flags: 162 is 128 + 32 + 2, so
    // it gives a two-line angular dimension. Kinds 0 and 7 fall to the rotated one. The whole
    // value, flags included, goes to setDimTypeFlags later.
    switch (dimType & 7) {
      case 1: e = OdDbAlignedDimension::createObject(); break;
      case 2: e = OdDb2LineAngularDimension::createObject(); break;
      case 3: e = OdDbDiametricDimension::createObject(); break;
      case 4: e = OdDbRadialDimension::createObject(); break;
      case 5: e = OdDb3PointAngularDimension::createObject(); break;
      case 6: e = OdDbOrdinateDimension::createObject(); break;
      default: e = OdDbRotatedDimension::createObject(); break;
    }
  }
  size_t i0 = c.ApplyCommon(e.get());
  // Points are gathered by index, group 10 in p[0] up to group 16 in p[6], and used after the
  // loop, because the normal that places the text may come after them in the record.
  OdGePoint3d p[7];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdString blockName;
  for (const Group& g : c.Body(i0)) {
    if (c.Point(g, p, 0, 7) || c.Normal(g, n)) continue;
    switch (g.code) {
      case 2: blockName = c.Text(g); break;
      case 3: e->setDimensionStyle(c.rd.DimStyleByName(c.Text(g))); break;
      case 1: e->setDimensionText(c.Text(g)); break;
      case 42: e->setMeasurement(c.Num(g)); break;
      case 53: e->setTextRotation(Radians(c.Num(g))); break;
      case 51: e->setHorizontalRotation(Radians(c.Num(g))); break;
      case 50: e->setRotationAngle(Radians(c.Num(g))); break;
      case 52: e->setOblique(Radians(c.Num(g))); break;
      default: break;
    }
  }
  // The normal has to be settled before OcsToWorld uses it. Of the points, just the text position
  // goes through that conversion; the block position and the definition points are stored as read.
  n = SafeNormal(n);
  e->setNormal(n);
  e->setDimTypeFlags(dimType);
  e->setTextPosition(OcsToWorld(n, p[1]));
  // Where the dimension's block is placed (group 12), as the DWG reader reads it: R12 drawings keep a
  // dimension's block away from its definition points and move it there.
  e->setDimBlockPosition(p[2]);
  // p[1] and p[2] are the text and block positions, so the definition points close the gap: p[0]
  // stays 0 and p[3] to p[6] become 1 to 4. Group 13, for instance, lands in definition point 1.
  e->setDefPoint(0, p[0]);
  for (int k = 3; k <= 6; ++k) e->setDefPoint(k - 2, p[k]);
  if (!blockName.isEmpty()) e->setDimBlockId(c.rd.BlockByName(blockName));
  // The dimension style overrides in the extended data draw a dimension that has no block.
  if (OdResBufPtr x = XDataChain(c.rd, c.r); !x.isNull()) e->setXData(x);
  return e;
}

// A leader's vertices repeat the same group codes, so they are collected in order rather than by
// index as for a dimension. The style overrides go on last, when a style named by group 3 is
// already set.
OdDbEntityPtr BuildLeader(EntityParse& c) {
  OdSmartPtr<OdDbLeader> e = OdDbLeader::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdGePoint3dArray pts;
  for (const Group& g : c.Body(i0)) {
    if (c.Normal(g, n)) continue;
    switch (g.code) {
      // Group 10 opens a vertex with y and z at 0, and the 20 and 30 that follow fill the newest
      // one. Groups 10=1, 20=2, 10=5, 20=2 give (1,2,0) and (5,2,0); a 20 or 30 before the first
      // 10 is dropped.
      case 10: pts.append(OdGePoint3d(c.Num(g), 0, 0)); break;
      case 20:
        if (!pts.isEmpty()) pts.last().y = c.Num(g);
        break;
      case 30:
        if (!pts.isEmpty()) pts.last().z = c.Num(g);
        break;
      case 3: e->setDimensionStyle(c.rd.DimStyleByName(c.Text(g))); break;
      case 71: e->setHasArrowHead(c.Integer(g) != 0); break;
      case 72: e->setSplined(c.Integer(g) == 1); break;
      case 340: e->setAnnotationObjId(c.rd.IdFor(g.ToHandle())); break;
      default: break;
    }
  }
  for (const OdGePoint3d& p : pts) e->appendVertex(p);
  e->setNormal(SafeNormal(n));
  // The arrowhead size comes from the dimension style unless the leader overrides it.
  e->setDimStyleOverridesFromXData(XDataChain(c.rd, c.r));
  return e;
}

// The order of the groups gives the structure: 11 opens a vertex, 74 and 75 open an element or
// fill list in it, and 41 and 42 add numbers to the newest list. A number that comes before its
// list is dropped. For 11, 74, 41=0, 41=2.5, 74, 41=1 the vertex gets two element lists, {0, 2.5}
// and {1}.
OdDbEntityPtr BuildMline(EntityParse& c) {
  OdSmartPtr<OdDbMline> e = OdDbMline::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGeVector3d n = OdGeVector3d::kZAxis;
  std::vector<OdDbMline::Vertex> verts;
  OdString styleName;
  std::uint64_t styleHandle = 0;
  // Points at the newest element list of the newest vertex. Group 11 clears it, since growing
  // verts can move the vertices and a later 41 must not write to the previous one; group 74 sets
  // it again after its own emplace_back, which can move the lists too.
  OdGeDoubleArray* params = nullptr;
  for (const Group& g : c.Body(i0)) {
    if (c.Normal(g, n)) continue;
    switch (g.code) {
      case 2: styleName = c.Text(g); break;
      case 340: styleHandle = g.ToHandle(); break;
      case 40: e->setScale(c.Num(g)); break;
      case 70: {
        std::int64_t j = c.Integer(g);
        // A value outside 0 to 2 isn't cast to the enum; 7, for instance, leaves the justification
        // the object was created with.
        if (j >= 0 && j <= 2) e->setJustification(static_cast<OdDbMline::MlineJustification>(j));
        break;
      }
      case 71: e->setMlineFlags(static_cast<int>(c.Integer(g))); break;
      case 11:
        verts.emplace_back();
        verts.back().position.x = c.Num(g);
        params = nullptr;
        break;
      case 21:
        if (!verts.empty()) verts.back().position.y = c.Num(g);
        break;
      case 31:
        if (!verts.empty()) verts.back().position.z = c.Num(g);
        break;
      case 12:
        if (!verts.empty()) verts.back().direction.x = c.Num(g);
        break;
      case 22:
        if (!verts.empty()) verts.back().direction.y = c.Num(g);
        break;
      case 32:
        if (!verts.empty()) verts.back().direction.z = c.Num(g);
        break;
      case 13:
        if (!verts.empty()) verts.back().miter.x = c.Num(g);
        break;
      case 23:
        if (!verts.empty()) verts.back().miter.y = c.Num(g);
        break;
      case 33:
        if (!verts.empty()) verts.back().miter.z = c.Num(g);
        break;
      case 74:
        if (!verts.empty()) {
          verts.back().elementParams.emplace_back();
          params = &verts.back().elementParams.back();
        }
        break;
      case 41:
        if (params) params->append(c.Num(g));
        break;
      case 75:
        if (!verts.empty()) verts.back().fillParams.emplace_back();
        break;
      case 42:
        if (!verts.empty() && !verts.back().fillParams.empty()) verts.back().fillParams.back().append(c.Num(g));
        break;
      default: break;
    }
  }
  for (const auto& v : verts) e->appendVertex(v);
  e->setNormal(SafeNormal(n));
  OdDbObjectId style;
  // The handle is tried first, and the name from group 2 decides when no handle was given or it
  // leads to no valid object. Choosing after the loop makes the order of groups 2 and 340
  // irrelevant.
  if (styleHandle) style = c.rd.IdFor(styleHandle);
  if (style.isNull() || !style.isValid()) style = c.rd.MlineStyleByName(styleName);
  e->setStyle(style);
  return e;
}

// What a multileader's context block gives besides the entity's own properties.
struct MLeaderContext {
  OdDbMLeader::LeaderLine leader;
  // Tells a leader that has been started from the blank one FlushLeader leaves behind, so that the
  // blank one isn't stored.
  bool haveLeader = false;
  std::vector<OdDbMLeader::LeaderLine> lines;
  OdGePoint3d textLoc, textDir{1, 0, 0}, blockPos;
  OdGeVector3d dogleg{1, 0, 0}, planeNormal = OdGeVector3d::kZAxis;
  OdGeScale3d blockScale;
  bool hasText = false, hasBlock = false;

  // Moves the leader under construction to lines and starts a blank one. A second call in a row
  // adds nothing, so it can be made at each group that may end a leader and once more at the end
  // of the record.
  void FlushLeader() {
    if (haveLeader) lines.push_back(leader);
    leader = OdDbMLeader::LeaderLine();
    haveLeader = false;
  }
};

// A group of a leader line ("LEADER_LINE{"): its vertices.
void ReadLeaderLineGroup(EntityParse& c, const Group& g, OdDbMLeader::LeaderLine& leader) {
  // Group 10 opens a new point here but is the landing's x in ReadLeaderGroup; the depth kept by
  // BuildMLeader decides which meaning applies.
  switch (g.code) {
    case 10: leader.points.append(OdGePoint3d(c.Num(g), 0, 0)); break;
    case 20:
      if (!leader.points.isEmpty()) leader.points.last().y = c.Num(g);
      break;
    case 30:
      if (!leader.points.isEmpty()) leader.points.last().z = c.Num(g);
      break;
    default: break;
  }
}

// A group of a leader ("LEADER{"): landing and dogleg.
void ReadLeaderGroup(EntityParse& c, const Group& g, MLeaderContext& m) {
  switch (g.code) {
    case 10: m.leader.landing.x = c.Num(g); break;
    case 20: m.leader.landing.y = c.Num(g); break;
    case 30: m.leader.landing.z = c.Num(g); break;
    case 11: m.dogleg.x = c.Num(g); break;
    case 21: m.dogleg.y = c.Num(g); break;
    case 31:
      m.dogleg.z = c.Num(g);
      // Group 31 is taken as the last of the three components, so the direction is copied here,
      // with x and y from the 11 and 21 before it. A leader without a 31 keeps its initial
      // direction.
      m.leader.doglegDirection = m.dogleg;
      break;
    case 291: m.leader.hasDogleg = c.Integer(g) != 0; break;
    case 40: m.leader.doglegLength = c.Num(g); break;
    default: break;
  }
}

// A group of the context block ("CONTEXT_DATA{"): scale, the text or block content and where it sits.
void ReadContextGroup(EntityParse& c, const Group& g, OdDbMLeader* e, MLeaderContext& m) {
  switch (g.code) {
    case 40: e->setScale(c.Num(g)); break;
    case 41: e->setTextHeight(c.Num(g)); break;
    case 140: e->setArrowSize(c.Num(g)); break;
    case 145: e->setLandingGap(c.Num(g)); break;
    case 174: e->setTextLeftAttachmentType(static_cast<int>(c.Integer(g))); break;
    case 175: e->setTextRightAttachmentType(static_cast<int>(c.Integer(g))); break;
    // These two flags are kept rather than applied, because BuildMLeader has to weigh them against
    // each other once the whole record is read.
    case 290: m.hasText = c.Integer(g) != 0; break;
    case 296: m.hasBlock = c.Integer(g) != 0; break;
    // BuildMLeader looks for LEADER_LINE at leader depth or deeper, so text contents that happen
    // to start with that word still arrive here as text.
    case 304: e->setTextContents(c.Text(g)); break;
    case 340: e->setTextStyleId(c.rd.IdFor(g.ToHandle())); break;
    case 12: m.textLoc.x = c.Num(g); break;
    case 22: m.textLoc.y = c.Num(g); break;
    case 32: m.textLoc.z = c.Num(g); break;
    case 13: m.textDir.x = c.Num(g); break;
    case 23: m.textDir.y = c.Num(g); break;
    case 33: m.textDir.z = c.Num(g); break;
    case 43: e->setTextWidth(c.Num(g)); break;
    case 171: e->setTextAttachment(static_cast<int>(c.Integer(g))); break;
    case 90: {
      OdCmEntityColor col;
      // The packed colour can be a negative number in the file; the cast keeps its 32 bits, so
      // -1056964608 becomes 0xC1000000.
      col.setColor(static_cast<OdUInt32>(c.Integer(g)));
      e->setTextColor(col);
      break;
    }
    case 341: e->setBlockContentId(c.rd.IdFor(g.ToHandle())); break;
    case 15: m.blockPos.x = c.Num(g); break;
    case 25: m.blockPos.y = c.Num(g); break;
    case 35: m.blockPos.z = c.Num(g); break;
    case 16: m.blockScale.sx = c.Num(g); break;
    case 26: m.blockScale.sy = c.Num(g); break;
    case 36: m.blockScale.sz = c.Num(g); break;
    case 46: e->setBlockRotation(c.Num(g)); break;
    case 111:
    case 112: break;
    case 211: m.planeNormal.x = c.Num(g); break;
    default: break;
  }
}

// A group outside the context block: style, text frame, leader line type and colour, arrow, content type.
void ReadMLeaderGroup(EntityParse& c, const Group& g, OdDbMLeader* e) {
  switch (g.code) {
    // Outside the context block 340 names the multileader style; inside it the same code names the
    // text style.
    case 340: e->setMLeaderStyle(c.rd.IdFor(g.ToHandle())); break;
    case 292: e->setEnableFrameText(c.Integer(g) != 0); break;
    case 170: e->setLeaderLineType(static_cast<int>(c.Integer(g))); break;
    case 91: {
      OdCmEntityColor col;
      col.setColor(static_cast<OdUInt32>(c.Integer(g)));
      e->setLeaderLineColor(col);
      break;
    }
    case 342: e->setArrowSymbolId(c.rd.IdFor(g.ToHandle())); break;
    case 172: {
      std::int64_t t = c.Integer(g);
      if (t >= 0 && t <= 3) e->setContentType(static_cast<OdDbMLeader::ContentType>(t));
      break;
    }
    case 343:
      // The context block's text style wins in either order: if it came first, the null test keeps
      // it, and if it comes later, ReadContextGroup overwrites this one. Group 344 and the block
      // content work the same way.
      if (e->textStyleId().isNull()) e->setTextStyleId(c.rd.IdFor(g.ToHandle()));
      break;
    case 344:
      if (e->blockContentId().isNull()) e->setBlockContentId(c.rd.IdFor(g.ToHandle()));
      break;
    default: break;
  }
}

// Where a group stands in a multileader: outside the context block, in it, in a leader, in a leader line.
enum class MLeaderDepth { kEntity, kContext, kLeader, kLeaderLine };

// MULTILEADER keeps its geometry in a context block ("CONTEXT_DATA{" ... "}") with leaders ("LEADER{") and their
// lines ("LEADER_LINE{").
OdDbEntityPtr BuildMLeader(EntityParse& c) {
  OdSmartPtr<OdDbMLeader> e = OdDbMLeader::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  MLeaderDepth depth = MLeaderDepth::kEntity;
  MLeaderContext m;
  for (const Group& g : c.Body(i0)) {
    if (g.code == 300) {
      depth = MLeaderDepth::kContext;
      continue;
    }
    if (g.code == 302) {
      m.FlushLeader();
      m.haveLeader = true;
      depth = MLeaderDepth::kLeader;
      continue;
    }
    if (g.code == 304 && depth >= MLeaderDepth::kLeader) {
      // "LEADER_LINE{" opens a line; in the context part 304 is the text.
      OdString v = c.Text(g);
      if (v.find("LEADER_LINE") == 0) {
        depth = MLeaderDepth::kLeaderLine;
        continue;
      }
    }
    if (g.code == 305) {
      depth = MLeaderDepth::kLeader;
      continue;
    }
    if (g.code == 303) {
      m.FlushLeader();
      depth = MLeaderDepth::kContext;
      continue;
    }
    if (g.code == 301) {
      m.FlushLeader();
      depth = MLeaderDepth::kEntity;
      continue;
    }
    switch (depth) {
      case MLeaderDepth::kLeaderLine: ReadLeaderLineGroup(c, g, m.leader); break;
      case MLeaderDepth::kLeader: ReadLeaderGroup(c, g, m); break;
      case MLeaderDepth::kContext: ReadContextGroup(c, g, e.get(), m); break;
      case MLeaderDepth::kEntity: ReadMLeaderGroup(c, g, e.get()); break;
    }
  }
  // Catches a leader still open when the groups run out, as when the closing 303 and 301 are
  // absent. After a normal close it does nothing.
  m.FlushLeader();
  for (const auto& l : m.lines) e->appendLeaderLine(l);
  e->setTextLocation(m.textLoc);
  // A zero vector has no direction to normalise, so it is skipped. Without any 13, 23 or 33 group
  // the initial (1,0,0) is applied.
  if (!m.textDir.asVector().isZeroLength()) e->setTextDirection(m.textDir.asVector().normal());
  e->setBlockPosition(m.blockPos);
  e->setBlockScale(m.blockScale);
  // When exactly one flag is set it overrides the content type from group 172. With both or
  // neither set, the 172 value stands, or the object's initial one.
  if (m.hasText && !m.hasBlock) e->setContentType(OdDbMLeader::kMTextContent);
  if (m.hasBlock && !m.hasText) e->setContentType(OdDbMLeader::kBlockContent);
  return e;
}

OdDbEntityPtr BuildTolerance(EntityParse& c) {
  OdSmartPtr<OdDbFcf> e = OdDbFcf::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[2];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  bool haveDir = false;
  for (const Group& g : c.Body(i0)) {
    // Noted before c.Point, since a group that c.Point takes skips the rest of the pass. It
    // separates a direction given in the file from an untouched p[1]; if none is given, or its
    // length is zero, setDirection isn't called.
    if (g.code == 11) haveDir = true;
    if (c.Point(g, p, 0, 2) || c.Normal(g, n)) continue;
    if (g.code == 1) e->setText(c.Text(g));
    if (g.code == 3) e->setDimensionStyle(c.rd.DimStyleByName(c.Text(g)));
  }
  e->setLocation(p[0]);
  e->setNormal(SafeNormal(n));
  if (haveDir && !p[1].asVector().isZeroLength()) e->setDirection(p[1].asVector().normal());
  return e;
}

} // namespace

// Pairs record names with their builders. The rows are static because the returned span doesn't
// own them and must stay valid after the call. The record name picks the dimension kind, and both
// multileader names lead to the same builder.
std::span<const BuilderRow> AnnotationBuilders() {
  static const BuilderRow rows[] = {
      {"DIMENSION", [](EntityParse& c) { return BuildDimension(c, DimensionKind::kByFlags); }},
      {"ARC_DIMENSION", [](EntityParse& c) { return BuildDimension(c, DimensionKind::kArc); }},
      {"LARGE_RADIAL_DIMENSION", [](EntityParse& c) { return BuildDimension(c, DimensionKind::kLargeRadial); }},
      {"LEADER", BuildLeader},
      {"MULTILEADER", BuildMLeader},
      {"MLEADER", BuildMLeader},
      {"MLINE", BuildMline},
      {"TOLERANCE", BuildTolerance},
  };
  return rows;
}

} // namespace DxfIn
