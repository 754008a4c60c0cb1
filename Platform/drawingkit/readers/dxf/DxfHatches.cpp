// Hatches and multi-polygons: boundary loops, pattern lines, gradients.

#include <algorithm>

#include "DxfEntityParse.h"
#include "DxfRecordParse.h"

namespace DxfIn {

namespace {

// Walks the groups of a hatch in order: loops, edges and pattern lines are runs of groups whose meaning depends
// on what came before, so they are read one group after the other rather than by code.
struct HatchCursor {
  EntityParse& c;
  const GroupList& gs;
  size_t i;

  bool At(int code) const { return i < gs.size() && gs[i].code == code; }
  // Takes the group at the cursor when it has `code`.
  bool TakeNum(int code, double& v) {
    if (!At(code)) return false;
    v = c.Num(gs[i]);
    ++i;
    return true;
  }
  bool TakeInt(int code, std::int64_t& v) {
    if (!At(code)) return false;
    v = c.Integer(gs[i]);
    ++i;
    return true;
  }
  bool TakeFlag(int code, bool& v) {
    if (!At(code)) return false;
    v = c.Integer(gs[i]) != 0;
    ++i;
    return true;
  }
  // Reads 2-D point groups (x code, x code + 10).
  void Read2d(int xcode, OdGePoint2d& p) {
    TakeNum(xcode, p.x);
    TakeNum(xcode + 10, p.y);
  }
};

// Start and end angle, direction: a clockwise edge keeps its angles as stored, measured clockwise.
struct EdgeSweep {
  double start = 0.0, end = 360.0;
  bool ccw = true;

  void Read(HatchCursor& k) {
    k.TakeNum(50, start);
    k.TakeNum(51, end);
    k.TakeFlag(73, ccw);
  }
  void Angles(double& s0, double& e0) const {
    s0 = Radians(start);
    e0 = Radians(end);
    if (e0 < s0 || (e0 == s0 && end != start)) e0 += Oda2PI;
  }
};

OdGeCurve2d* ReadArcEdge(HatchCursor& k) {
  OdGePoint2d ctr;
  k.Read2d(10, ctr);
  double r = 0.0;
  k.TakeNum(40, r);
  EdgeSweep sweep;
  sweep.Read(k);
  double s0 = 0.0, e0 = 0.0;
  sweep.Angles(s0, e0);
  return new OdGeCircArc2d(ctr, r, s0, e0, OdGeVector2d::kXAxis, !sweep.ccw);
}

OdGeCurve2d* ReadEllipseEdge(HatchCursor& k) {
  OdGePoint2d ctr, major;
  k.Read2d(10, ctr);
  k.Read2d(11, major);
  double ratio = 1.0;
  k.TakeNum(40, ratio);
  EdgeSweep sweep;
  sweep.Read(k);
  OdGeVector2d majorAxis = major.asVector();
  double majorR = majorAxis.length();
  OdGeVector2d minorAxis = majorAxis.perpVector();
  if (!sweep.ccw) minorAxis = -minorAxis;
  double s0 = 0.0, e0 = 0.0;
  sweep.Angles(s0, e0);
  return new OdGeEllipArc2d(ctr, majorAxis, minorAxis, majorR, majorR * ratio, s0, e0);
}

OdGeCurve2d* ReadSplineEdge(HatchCursor& k) {
  std::int64_t degree = 3, nknots = 0, nctrl = 0;
  bool rational = false, periodic = false;
  k.TakeInt(94, degree);
  k.TakeFlag(73, rational);
  k.TakeFlag(74, periodic);
  k.TakeInt(95, nknots);
  k.TakeInt(96, nctrl);
  OdGeDoubleArray knots, weights;
  OdGePoint2dArray ctrl, fit;
  double v = 0.0;
  for (std::int64_t q = 0; q < nknots && k.TakeNum(40, v); ++q) knots.append(v);
  for (std::int64_t q = 0; q < nctrl && k.At(10); ++q) {
    OdGePoint2d p;
    k.Read2d(10, p);
    ctrl.append(p);
    if (k.TakeNum(42, v)) weights.append(v);
  }
  OdGeVector2d t0, t1;
  std::int64_t nfit = 0;
  if (k.TakeInt(97, nfit)) {
    for (std::int64_t q = 0; q < nfit && k.At(11); ++q) {
      OdGePoint2d p;
      k.Read2d(11, p);
      fit.append(p);
    }
    OdGePoint2d a, b;
    k.Read2d(12, a);
    k.Read2d(13, b);
    t0 = a.asVector();
    t1 = b.asVector();
  }
  auto* nurb = new OdGeNurbCurve2d(
      static_cast<int>(std::clamp<std::int64_t>(degree, 1, 64)), OdGeKnotVector(knots, OdGeContext::gKnotTol), ctrl,
      rational && weights.length() == ctrl.length() ? weights : OdGeDoubleArray(), periodic);
  if (!fit.isEmpty()) nurb->setFitData(fit, t0, t1);
  return nurb;
}

enum class EdgeType { kLine = 1, kArc = 2, kEllipse = 3, kSpline = 4 };

void ReadPolylineLoop(HatchCursor& k, OdDbHatch* h, OdInt32 type) {
  bool hasBulge = false;
  k.TakeFlag(72, hasBulge);
  if (k.At(73)) ++k.i; // closed flag: a hatch loop is closed anyway
  std::int64_t count = 0;
  k.TakeInt(93, count);
  OdGePoint2dArray verts;
  OdGeDoubleArray bulges;
  for (std::int64_t n = 0; n < count && k.At(10); ++n) {
    OdGePoint2d p;
    k.Read2d(10, p);
    double b = 0.0;
    if (hasBulge) k.TakeNum(42, b);
    verts.append(p);
    bulges.append(b);
  }
  h->appendLoop(type, verts, bulges);
}

void ReadEdgeLoop(HatchCursor& k, OdDbHatch* h, OdInt32 type) {
  std::int64_t edges = 0;
  k.TakeInt(93, edges);
  OdDbHatch::EdgeArray list;
  std::int64_t kind = 0;
  for (std::int64_t n = 0; n < edges && k.TakeInt(72, kind); ++n) {
    if (kind == static_cast<std::int64_t>(EdgeType::kLine)) {
      OdGePoint2d a, b;
      k.Read2d(10, a);
      k.Read2d(11, b);
      list.append(new OdGeLineSeg2d(a, b));
    } else if (kind == static_cast<std::int64_t>(EdgeType::kArc)) {
      list.append(ReadArcEdge(k));
    } else if (kind == static_cast<std::int64_t>(EdgeType::kEllipse)) {
      list.append(ReadEllipseEdge(k));
    } else if (kind == static_cast<std::int64_t>(EdgeType::kSpline)) {
      list.append(ReadSplineEdge(k));
    } else {
      break; // unknown edge type: the rest of the loop cannot be followed
    }
  }
  h->appendLoop(type, list);
}

// Code 91 (loop count) read; the loops follow, each opened by its type (code 92).
void ReadBoundaryLoops(HatchCursor& k, OdDbHatch* h, std::int64_t loops) {
  std::int64_t type = 0;
  for (std::int64_t n = 0; n < loops && k.TakeInt(92, type); ++n) {
    OdInt32 loopType = static_cast<OdInt32>(type);
    if (loopType & OdDbHatch::kPolyline)
      ReadPolylineLoop(k, h, loopType);
    else
      ReadEdgeLoop(k, h, loopType);
    // Source boundary objects.
    std::int64_t count = 0;
    if (k.TakeInt(97, count)) {
      OdDbObjectIdArray ids;
      for (std::int64_t q = 0; q < count && k.At(330); ++q, ++k.i) ids.append(k.c.rd.IdFor(k.gs[k.i].ToHandle()));
      if (!ids.isEmpty()) h->appendLoopSourceIds(h->numLoops() - 1, ids);
    }
  }
}

// Code 78 (line count) read; each line opens with its angle (code 53).
void ReadPatternLines(HatchCursor& k, OdHatchPattern& pattern, std::int64_t count) {
  double angle = 0.0;
  for (std::int64_t n = 0; n < count && k.TakeNum(53, angle); ++n) {
    OdHatchPatternLine line;
    line.m_dLineAngle = Radians(angle);
    k.TakeNum(43, line.m_basePoint.x);
    k.TakeNum(44, line.m_basePoint.y);
    k.TakeNum(45, line.m_PatternOffset.x);
    k.TakeNum(46, line.m_PatternOffset.y);
    std::int64_t dashes = 0;
    k.TakeInt(79, dashes);
    double dash = 0.0;
    for (std::int64_t d = 0; d < dashes && k.TakeNum(49, dash); ++d) line.m_dashes.append(dash);
    pattern.append(line);
  }
}

// What the groups outside the loops and pattern lines set.
struct HatchBody {
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  OdGePoint3d elevationPoint;
  OdGeVector2d mpolygonOffset;
  OdHatchPattern pattern;
  OdCmColorArray colors;
  OdGeDoubleArray values;
  bool gradient = false;
  // The last gradient colour came from a 63 that no 421 has given its true colour yet.
  bool colourAwaitsRgb = false;
};

// One group of the hatch's own part. MPOLYGON gives three codes other meanings: 70 is its version, 71 its
// solid-fill flag and 63, ahead of any gradient data, the colour of its fill.
void ReadHatchGroup(EntityParse& c, const Group& g, OdDbHatch* h, HatchBody& body, bool mpolygon) {
  switch (g.code) {
    case 10: body.elevationPoint.x = c.Num(g); break;
    case 20: body.elevationPoint.y = c.Num(g); break;
    case 30: body.elevationPoint.z = c.Num(g); break;
    case 2: h->setPattern(h->patternType(), c.Text(g)); break;
    case 11:
      if (mpolygon) body.mpolygonOffset.x = c.Num(g);
      break;
    case 21:
      if (mpolygon) body.mpolygonOffset.y = c.Num(g);
      break;
    case 70:
      if (!mpolygon && c.Integer(g) == 1) h->setPattern(h->patternType(), "SOLID");
      break;
    case 71:
      if (!mpolygon)
        h->setAssociative(c.Integer(g) != 0);
      else if (c.Integer(g) == 1)
        h->setPattern(h->patternType(), "SOLID");
      break;
    case 75: {
      std::int64_t s = c.Integer(g);
      if (s >= 0 && s <= 2) h->setHatchStyle(static_cast<OdDbHatch::HatchStyle>(s));
      break;
    }
    case 76: {
      std::int64_t t = c.Integer(g);
      if (t >= 0 && t <= 2) h->setPattern(static_cast<OdDbHatch::HatchPatternType>(t), h->patternName());
      break;
    }
    case 52: h->setPatternAngle(Radians(c.Num(g))); break;
    case 41: h->setPatternScale(c.Num(g)); break;
    case 77: h->setPatternDouble(c.Integer(g) != 0); break;
    case 450: body.gradient = c.Integer(g) != 0; break;
    case 452: h->setGradientOneColorMode(c.Integer(g) != 0); break;
    case 460: h->setGradientAngle(c.Num(g)); break;
    case 461: h->setGradientShift(static_cast<float>(c.Num(g))); break;
    case 462: h->setShadeTintValue(static_cast<float>(c.Num(g))); break;
    case 470: h->setGradient(h->gradientType(), c.Text(g)); break;
    case 63: {
      std::int64_t v = c.Integer(g);
      if (mpolygon && !body.gradient) {
        if (v >= 0 && v <= 256) h->setColorIndex(static_cast<OdInt16>(v));
        break;
      }
      OdCmColor col;
      if (v >= 0 && v <= 257) col.setColorIndex(static_cast<OdInt16>(v));
      body.colors.append(col);
      body.colourAwaitsRgb = true;
      break;
    }
    case 421: {
      // A gradient colour is a 63 followed by its true colour, or a true colour alone (some writers leave 63 out).
      std::int64_t v = c.Integer(g);
      if (!body.colourAwaitsRgb) {
        if (!body.gradient) break;
        body.colors.append(OdCmColor());
      }
      body.colors.last().setRGB(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v));
      body.colourAwaitsRgb = false;
      break;
    }
    case 463:
      body.values.append(c.Num(g));
      body.colourAwaitsRgb = false;
      break;
    default: break;
  }
}

// Boundary loops of HATCH and MPOLYGON, pattern definition lines, gradient, from group i0 on. Gives the offset an
// MPOLYGON's loops are stored relative to (zero for a HATCH).
OdGeVector2d ReadHatchBody(EntityParse& c, OdDbHatch* h, size_t i0, bool mpolygon = false) {
  HatchCursor k{c, c.Groups(), i0};
  HatchBody body;
  while (k.i < k.gs.size()) {
    const Group& g = k.gs[k.i];
    if (g.code >= 1000) break;
    if (c.Normal(g, body.normal)) {
      ++k.i;
      continue;
    }
    std::int64_t count = 0;
    if (g.code == 98 && k.TakeInt(98, count)) {
      // Seed points follow.
      for (std::int64_t n = 0; n < count && k.At(10); ++n) {
        OdGePoint2d p;
        k.Read2d(10, p);
        h->appendSeedPoint(p);
      }
      continue;
    }
    if (g.code == 78 && k.TakeInt(78, count)) {
      ReadPatternLines(k, body.pattern, count);
      continue;
    }
    if (g.code == 91 && k.TakeInt(91, count)) {
      ReadBoundaryLoops(k, h, count);
      continue;
    }
    ReadHatchGroup(c, g, h, body, mpolygon);
    ++k.i;
  }
  h->setNormal(SafeNormal(body.normal));
  h->setElevation(body.elevationPoint.z);
  h->setPatternLines(body.pattern);
  if (body.gradient) {
    h->setHatchObjectType(OdDbHatch::kGradientObject);
    h->setGradientColors(body.colors, body.values);
  }
  return body.mpolygonOffset;
}

OdDbEntityPtr BuildHatch(EntityParse& c) {
  OdSmartPtr<OdDbHatch> e = OdDbHatch::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  ReadHatchBody(c, e.get(), i0);
  e->setBackgroundColorFromXData(XDataChain(c.rd, c.r));
  return e;
}

OdDbEntityPtr BuildMPolygon(EntityParse& c) {
  OdSmartPtr<OdDbMPolygon> e = OdDbMPolygon::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  h->setPropertiesFrom(e.get());
  const OdGeVector2d offset = ReadHatchBody(c, h.get(), i0, true);
  e->setHatch(h);
  e->applyStoredOffset(offset);
  return e;
}

} // namespace

std::span<const BuilderRow> HatchBuilders() {
  static const BuilderRow rows[] = {
      {"HATCH", BuildHatch},
      {"MPOLYGON", BuildMPolygon},
  };
  return rows;
}

} // namespace DxfIn
