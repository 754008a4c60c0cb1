#include "DbText.h"

#include <cmath>
#include <vector>

#include "DbSymbolTable.h"
#include "EntityGeometry.h"

using namespace DrawingKitDetail;

// ---- single-line text ------------------------------------------------------------------------------------

OdResult OdDbText::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGePlane ocs = ocsPlane(m_position, m_normal);
  plane = ocs;
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbText::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  // Without font metrics: an em of 0.6 height per character.
  OdGePlane pl = ocsPlane(m_position, m_normal);
  OdGeVector3d dir = pl.uAxis() * std::cos(m_rotation) + pl.vAxis() * std::sin(m_rotation);
  OdGeVector3d up = m_normal.normal().crossProduct(dir);
  double w = 0.6 * m_height * m_widthFactor * m_text.getLength();
  e.addPoint(m_position)
      .addPoint(m_position + dir * w)
      .addPoint(m_position + up * m_height)
      .addPoint(m_position + dir * w + up * m_height);
  return eOk;
}

OdResult OdDbText::transformBy(const OdGeMatrix3d& m) {
  OdGePlane pl = ocsPlane(m_position, m_normal);
  OdGeVector3d dir = pl.uAxis() * std::cos(m_rotation) + pl.vAxis() * std::sin(m_rotation);
  OdGeVector3d up = m_normal.normal().crossProduct(dir);
  OdGeVector3d newDir = m * dir, newUp = m * up;
  if (newDir.isZeroLength() || newUp.isZeroLength()) return eDegenerateGeometry;
  OdGeVector3d n = newDir.crossProduct(newUp);
  if (n.isZeroLength()) return eDegenerateGeometry;
  m_normal = n.normal();
  m_height *= newUp.length();
  m_widthFactor *= newDir.length() / newUp.length();
  m_rotation = ocsAngle(m_normal, newDir);
  m_position = m * m_position;
  m_alignment = m * m_alignment;
  return eOk;
}

void OdDbAttribute::setMTextAttribute(const OdDbMTextPtr& m) { m_mtext = m; }
void OdDbAttributeDefinition::setMTextAttributeDefinition(const OdDbMTextPtr& m) { m_mtext = m; }

// ---- multi-line text -------------------------------------------------------------------------------------

OdGeVector3d OdDbMText::direction() const {
  if (m_hasDirection && !m_direction.isZeroLength()) return m_direction.normal();
  OdGePlane pl = ocsPlane(m_location, m_normal);
  return pl.uAxis() * std::cos(m_rotation) + pl.vAxis() * std::sin(m_rotation);
}

double OdDbMText::rotation() const {
  if (!m_hasDirection) return m_rotation;
  return ocsAngle(m_normal, direction());
}

OdResult OdDbMText::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGeVector3d x = direction();
  plane = OdGePlane(m_location, x, m_normal.normal().crossProduct(x).normal());
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbMText::transformBy(const OdGeMatrix3d& m) {
  OdGeVector3d x = direction();
  OdGeVector3d y = m_normal.normal().crossProduct(x);
  OdGeVector3d nx = m * x, ny = m * y;
  OdGeVector3d n = nx.crossProduct(ny);
  if (n.isZeroLength()) return eDegenerateGeometry;
  double s = ny.length();
  m_location = m * m_location;
  m_normal = n.normal();
  setDirection(nx.normal());
  m_height *= s;
  m_width *= nx.length();
  m_actualHeight *= s;
  m_actualWidth *= nx.length();
  return eOk;
}

namespace {

struct RunStyle {
  OdString shxFont, typeface;
  bool bold = false, italic = false;
  double height = 1.0, widthFactor = 1.0, oblique = 0.0, tracking = 1.0;
  OdCmEntityColor color;
  bool underline = false, overline = false, strike = false;
};

struct Run {
  RunStyle style;
  OdString text;
  int stack = 0; // 1 top, 2 bottom
  int bar = 0;   // on a stack's top: 0 none ("^"), 1 level ("/"), 2 slanted ("#")
};

struct Line {
  std::vector<Run> runs;
};

double runWidth(const Run& r) {
  double scale = r.stack ? 0.7 : 1.0;
  return 0.6 * r.style.height * scale * r.style.widthFactor * r.style.tracking * r.text.getLength();
}

double lineWidth(const Line& l) {
  double w = 0.0;
  for (const Run& r : l.runs) w += runWidth(r);
  return w;
}

double lineHeight(const Line& l, double fallback) {
  double h = 0.0;
  for (const Run& r : l.runs) h = std::fmax(h, r.style.height);
  return h > 0.0 ? h : fallback;
}

// Reads a parameter up to ';' (or the end).
OdString readParam(const std::wstring& s, size_t& i) {
  size_t end = s.find(L';', i);
  if (end == std::wstring::npos) end = s.size();
  OdString p(s.substr(i, end - i));
  i = end < s.size() ? end + 1 : end;
  return p;
}

double parseNumber(const OdString& p, double fallback) {
  std::string u = p.toUtf8();
  if (u.empty()) return fallback;
  char* end = nullptr;
  double v = std::strtod(u.c_str(), &end);
  return (end == u.c_str() || !std::isfinite(v)) ? fallback : v;
}

// Splits the contents into lines of uniformly formatted runs.
std::vector<Line> parseMText(const std::wstring& s, const RunStyle& base) {
  std::vector<Line> lines(1);
  std::vector<RunStyle> stack;
  RunStyle cur = base;
  OdString text;
  auto flush = [&](int stackKind = 0) {
    if (text.isEmpty()) return;
    lines.back().runs.push_back({cur, text, stackKind});
    text.empty();
  };
  for (size_t i = 0; i < s.size();) {
    wchar_t c = s[i];
    if (c == L'{') {
      flush();
      if (stack.size() < 256) stack.push_back(cur);
      ++i;
      continue;
    }
    if (c == L'}') {
      flush();
      if (!stack.empty()) {
        cur = stack.back();
        stack.pop_back();
      }
      ++i;
      continue;
    }
    if (c != L'\\' || i + 1 >= s.size()) {
      text += c;
      ++i;
      continue;
    }
    wchar_t code = s[i + 1];
    i += 2;
    switch (code) {
      case L'P':
      case L'n':
        flush();
        lines.emplace_back();
        break;
      case L'~': text += L'\u00A0'; break;
      case L'\\':
      case L'{':
      case L'}': text += code; break;
      case L'L':
        flush();
        cur.underline = true;
        break;
      case L'l':
        flush();
        cur.underline = false;
        break;
      case L'O':
        flush();
        cur.overline = true;
        break;
      case L'o':
        flush();
        cur.overline = false;
        break;
      case L'K':
        flush();
        cur.strike = true;
        break;
      case L'k':
        flush();
        cur.strike = false;
        break;
      case L'f':
      case L'F': {
        flush();
        OdString p = readParam(s, i);
        int bar = p.find(L'|');
        OdString name = bar < 0 ? p : p.left(bar);
        name.trimLeft().trimRight();
        if (code == L'F') {
          cur.shxFont = name;
          cur.typeface.empty();
        } else {
          cur.typeface = name;
          cur.shxFont.empty();
        }
        for (OdString rest = bar < 0 ? OdString() : p.mid(bar + 1); !rest.isEmpty();) {
          int next = rest.find(L'|');
          OdString item = next < 0 ? rest : rest.left(next);
          if (item.getLength() >= 2 && item.getAt(0) == L'b') cur.bold = item.getAt(1) == L'1';
          if (item.getLength() >= 2 && item.getAt(0) == L'i') cur.italic = item.getAt(1) == L'1';
          rest = next < 0 ? OdString() : rest.mid(next + 1);
        }
        break;
      }
      case L'H': {
        flush();
        OdString p = readParam(s, i);
        bool relative = p.getLength() > 0 && (p.getAt(p.getLength() - 1) == L'x' || p.getAt(p.getLength() - 1) == L'X');
        double v = parseNumber(relative ? p.left(p.getLength() - 1) : p, 1.0);
        if (v > 0.0) cur.height = relative ? cur.height * v : v;
        break;
      }
      case L'W': {
        flush();
        double v = parseNumber(readParam(s, i), 1.0);
        if (v > 0.0) cur.widthFactor = v;
        break;
      }
      case L'Q': {
        flush();
        cur.oblique = parseNumber(readParam(s, i), 0.0) * OdaPI / 180.0;
        break;
      }
      case L'T': {
        flush();
        double v = parseNumber(readParam(s, i), 1.0);
        if (v > 0.0) cur.tracking = v;
        break;
      }
      case L'C': {
        flush();
        // Range-checked as a double: a huge number from the file must not reach the integer conversion.
        const double idx = parseNumber(readParam(s, i), 256);
        if (idx >= 0 && idx < 258) cur.color.setColorIndex(static_cast<OdInt16>(idx));
        break;
      }
      case L'c': {
        flush();
        const double value = parseNumber(readParam(s, i), 0);
        const long v = value >= 0 && value <= 16777215.0 ? static_cast<long>(value) : 0;
        // The value is stored as 0x00BBGGRR.
        cur.color.setRGB(static_cast<OdUInt8>(v & 0xFF), static_cast<OdUInt8>((v >> 8) & 0xFF),
                         static_cast<OdUInt8>((v >> 16) & 0xFF));
        break;
      }
      case L'A':
      case L'p':
      case L'X': readParam(s, i); break;
      case L'S': {
        flush();
        OdString p = readParam(s, i);
        int sep = -1;
        for (int k = 0; k < p.getLength(); ++k) {
          wchar_t ch = p.getAt(k);
          if (ch == L'^' || ch == L'/' || ch == L'#') {
            sep = k;
            break;
          }
        }
        OdString top = sep < 0 ? p : p.left(sep), bottom = sep < 0 ? OdString() : p.mid(sep + 1);
        top.trimLeft();
        bottom.trimLeft();
        const int bar = sep < 0 || p.getAt(sep) == L'^' ? 0 : (p.getAt(sep) == L'/' ? 1 : 2);
        if (!top.isEmpty()) lines.back().runs.push_back({cur, top, 1, bar});
        if (!bottom.isEmpty()) lines.back().runs.push_back({cur, bottom, 2});
        break;
      }
      default:
        // An unknown code is shown as written.
        text += L'\\';
        text += code;
        break;
    }
  }
  flush();
  return lines;
}

// Breaks lines wider than `width` at spaces.
std::vector<Line> wrapLines(std::vector<Line> lines, double width) {
  if (width <= 0.0) return lines;
  std::vector<Line> out;
  for (Line& line : lines) {
    Line cur;
    double x = 0.0;
    for (Run& run : line.runs) {
      if (run.stack) {
        cur.runs.push_back(run);
        x += runWidth(run);
        continue;
      }
      const std::wstring& t = run.text.str();
      size_t start = 0;
      while (start < t.size()) {
        size_t sp = t.find(L' ', start);
        size_t end = sp == std::wstring::npos ? t.size() : sp + 1;
        Run word{run.style, OdString(t.substr(start, end - start)), 0};
        double w = runWidth(word);
        if (x > 0.0 && x + w > width * 1.0001) {
          out.push_back(std::move(cur));
          cur = Line();
          x = 0.0;
        }
        if (!cur.runs.empty() && cur.runs.back().stack == 0 && cur.runs.back().style.height == run.style.height &&
            cur.runs.back().style.shxFont == run.style.shxFont &&
            cur.runs.back().style.typeface == run.style.typeface && cur.runs.back().style.color == run.style.color &&
            cur.runs.back().style.bold == run.style.bold && cur.runs.back().style.italic == run.style.italic &&
            cur.runs.back().style.underline == run.style.underline &&
            cur.runs.back().style.widthFactor == run.style.widthFactor)
          cur.runs.back().text += word.text;
        else
          cur.runs.push_back(word);
        x += w;
        start = end;
      }
    }
    out.push_back(std::move(cur));
  }
  return out;
}

} // namespace

OdString OdDbMText::text() const {
  RunStyle base;
  std::vector<Line> lines = parseMText(m_contents.str(), base);
  OdString out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += L'\n';
    for (const Run& r : lines[i].runs) out += r.text;
  }
  return out;
}

void OdDbMText::explodeFragments(OdDbMTextEnum fragmentFn, void* param, OdGiWorldDraw*) const {
  if (!fragmentFn) return;
  RunStyle base;
  base.height = m_height > 0.0 ? m_height : 1.0;
  base.color = OdCmEntityColor(OdCmEntityColor::kByBlock);
  if (OdDbObjectPtr obj = m_style.openObject())
    if (obj->isKindOf(OdDbTextStyleTableRecord::desc())) {
      auto* style = static_cast<OdDbTextStyleTableRecord*>(obj.get());
      OdString typeface;
      bool bold = false, italic = false;
      int charset = 0, pitch = 0;
      style->font(typeface, bold, italic, charset, pitch);
      base.typeface = typeface;
      base.bold = bold;
      base.italic = italic;
      base.shxFont = typeface.isEmpty() ? style->fileName() : OdString();
      base.oblique = style->obliquingAngle();
    }
  std::vector<Line> lines = wrapLines(parseMText(m_contents.str(), base), m_width);

  const OdGeVector3d xDir = direction();
  const OdGeVector3d yDir = m_normal.normal().crossProduct(xDir).normal();
  const double spacing = (5.0 / 3.0) * m_spacingFactor;

  // Baselines from the top of the text block downwards.
  std::vector<double> baselines;
  double y = 0.0, totalHeight = 0.0;
  for (size_t i = 0; i < lines.size(); ++i) {
    double h = lineHeight(lines[i], base.height);
    y = (i == 0) ? -h : y - spacing * h;
    baselines.push_back(y);
    totalHeight = -y;
  }
  double dy = 0.0;
  int row = (static_cast<int>(m_attachment) - 1) / 3, col = (static_cast<int>(m_attachment) - 1) % 3;
  if (row == 1) dy = totalHeight / 2.0;
  if (row == 2) dy = totalHeight;
  for (size_t i = 0; i < lines.size(); ++i) {
    double w = lineWidth(lines[i]);
    double x = col == 0 ? 0.0 : (col == 1 ? -w / 2.0 : -w);
    for (size_t r = 0; r < lines[i].runs.size(); ++r) {
      const Run& run = lines[i].runs[r];
      double scale = run.stack ? 0.7 : 1.0;
      double lift = run.stack == 1 ? 0.5 * run.style.height : (run.stack == 2 ? -0.5 * run.style.height : 0.0);
      OdDbMTextFragment f;
      f.location = m_location + xDir * x + yDir * (baselines[i] + dy + lift);
      f.normal = m_normal.normal();
      f.direction = xDir;
      f.text = run.text;
      f.font = run.style.shxFont;
      f.fontname = run.style.typeface;
      f.bold = run.style.bold;
      f.italic = run.style.italic;
      f.capsHeight = run.style.height * scale;
      f.widthFactor = run.style.widthFactor;
      f.obliqueAngle = run.style.oblique;
      f.trackingFactor = run.style.tracking;
      f.color = run.style.color;
      f.stackTop = run.stack == 1;
      f.stackBottom = run.stack == 2;
      f.underlined = run.style.underline;
      f.overlined = run.style.overline;
      f.strikethrough = run.style.strike;
      double rw = runWidth(run);
      f.extents = OdGeVector2d(rw, f.capsHeight);
      f.underPoints[0] = f.location - yDir * (0.2 * f.capsHeight);
      f.underPoints[1] = f.underPoints[0] + xDir * rw;
      f.overPoints[0] = f.location + yDir * (1.2 * f.capsHeight);
      f.overPoints[1] = f.overPoints[0] + xDir * rw;
      f.strikePoints[0] = f.location + yDir * (0.5 * f.capsHeight);
      f.strikePoints[1] = f.strikePoints[0] + xDir * rw;
      if (run.stack == 1 && run.bar != 0) {
        // The fraction bar is reported as the top's underline, as wide as the wider part of the stack; a
        // slanted bar runs from the foot of the bottom to the head of the top.
        double stackWidth = rw;
        if (r + 1 < lines[i].runs.size() && lines[i].runs[r + 1].stack == 2)
          stackWidth = std::fmax(rw, runWidth(lines[i].runs[r + 1]));
        f.underlined = true;
        if (run.bar == 1) {
          f.underPoints[1] = f.underPoints[0] + xDir * stackWidth;
        } else {
          f.underPoints[0] = f.location - yDir * run.style.height;
          f.underPoints[1] = f.location + xDir * stackWidth + yDir * f.capsHeight;
        }
      }
      if (fragmentFn(&f, param) == 0) return;
      if (run.stack != 1) x += rw;
    }
  }
}

OdResult OdDbMText::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  struct Ctx {
    OdGeExtents3d* e;
  } ctx{&e};
  explodeFragments(
      [](OdDbMTextFragment* f, void* p) {
        auto* c = static_cast<Ctx*>(p);
        c->e->addPoint(f->location);
        c->e->addPoint(f->location + f->direction * f->extents.x +
                       f->normal.crossProduct(f->direction) * f->capsHeight);
        return 1;
      },
      &ctx);
  if (!e.isValidExtents()) e.addPoint(m_location);
  return eOk;
}
