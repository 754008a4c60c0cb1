#include "DbText.h"

#include <algorithm>
#include <cmath>
#include <string>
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

thread_local OdDbTextMetrics* t_metrics = nullptr;

struct RunStyle {
  OdString shxFont, typeface;
  bool bold = false, italic = false;
  double height = 1.0, widthFactor = 1.0, oblique = 0.0, tracking = 1.0;
  OdCmEntityColor color;
  bool underline = false, overline = false, strike = false;
};

struct Run {
  RunStyle style;
  std::wstring text;
  int stack = 0; // 1 top, 2 bottom
  int bar = 0;   // on a stack's top: 0 none ("^"), 1 level ("/"), 2 slanted ("#")
  // Prefix sums of the characters' advances in drawing units: the width of [i, j) is cum[j] - cum[i].
  std::vector<double> cum;
  double scale() const { return stack ? 0.7 : 1.0; }
  double capsHeight() const { return style.height * scale(); }
  double width(size_t from, size_t to) const { return cum[to] - cum[from]; }
};

struct ParagraphProps {
  double indentFirst = 0.0, indentLeft = 0.0; // in text heights
  std::vector<double> tabs;                   // tab stops in text heights, ascending
};

struct Paragraph {
  std::vector<Run> runs;
  ParagraphProps props;
  bool columnBreak = false; // \N before it
};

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

// "\p" paragraph settings: i first-line indent, l left indent, t tab stops (comma separated, each a number or
// a number after an alignment letter), each in text heights; "x" and "q.." are accepted and ignored.
void parseParagraph(const OdString& p, ParagraphProps& props) {
  const std::string u = p.toUtf8();
  size_t i = 0;
  auto number = [&](double& out) {
    const char* start = u.c_str() + i;
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start || !std::isfinite(v)) return false;
    out = std::fmax(-1e3, std::fmin(1e3, v));
    i += static_cast<size_t>(end - start);
    return true;
  };
  while (i < u.size()) {
    const char c = u[i++];
    if (c == 'i') {
      number(props.indentFirst);
    } else if (c == 'l') {
      number(props.indentLeft);
    } else if (c == 't') {
      props.tabs.clear();
      while (i < u.size() && u[i] != ';') {
        if (u[i] == 'c' || u[i] == 'r' || u[i] == 'd' || u[i] == 'l') ++i;
        double v = 0.0;
        if (!number(v)) break;
        if (v > 0.0 && props.tabs.size() < 64 && (props.tabs.empty() || v > props.tabs.back())) props.tabs.push_back(v);
        if (i < u.size() && u[i] == ',') ++i;
      }
    } else if (c == ',') {
      continue;
    }
  }
}

// Splits the contents into paragraphs of uniformly formatted runs.
std::vector<Paragraph> parseMText(const std::wstring& s, const RunStyle& base) {
  std::vector<Paragraph> paragraphs(1);
  std::vector<RunStyle> stack;
  RunStyle cur = base;
  ParagraphProps props;
  std::wstring text;
  auto flush = [&] {
    if (text.empty()) return;
    paragraphs.back().runs.push_back({cur, std::move(text), 0, 0, {}});
    text.clear();
  };
  auto newParagraph = [&](bool columnBreak) {
    flush();
    paragraphs.emplace_back();
    paragraphs.back().props = props;
    paragraphs.back().columnBreak = columnBreak;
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
    if (c == L'\n' || c == L'\r') {
      // A real line feed (or CR LF) ends the paragraph as \P does.
      newParagraph(false);
      i += (c == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') ? 2 : 1;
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
      case L'n': newParagraph(false); break;
      case L'N': newParagraph(true); break;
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
      case L'p': {
        // Paragraph settings hold from the paragraph they are given in on.
        parseParagraph(readParam(s, i), props);
        paragraphs.back().props = props;
        break;
      }
      case L'A':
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
        if (!top.isEmpty()) paragraphs.back().runs.push_back({cur, top.str(), 1, bar, {}});
        if (!bottom.isEmpty()) paragraphs.back().runs.push_back({cur, bottom.str(), 2, 0, {}});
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
  return paragraphs;
}

// The characters' advances of every run, from the drawing program's metrics when it gave some.
void measure(std::vector<Paragraph>& paragraphs) {
  OdDbTextMetrics* metrics = OdDbTextMetricsScope::current();
  std::vector<double> advances;
  for (Paragraph& p : paragraphs)
    for (Run& r : p.runs) {
      const size_t n = r.text.size();
      const double h = r.capsHeight();
      advances.assign(n, 0.0);
      if (metrics && n)
        metrics->advances(r.style.typeface, r.style.shxFont, r.style.bold, r.style.italic, r.style.widthFactor,
                          r.style.tracking, r.text.data(), n, advances.data());
      else
        advances.assign(n, 0.6 * r.style.widthFactor * r.style.tracking);
      r.cum.resize(n + 1);
      r.cum[0] = 0.0;
      for (size_t i = 0; i < n; ++i) r.cum[i + 1] = r.cum[i] + (std::isfinite(advances[i]) ? advances[i] * h : 0.0);
    }
}

// Characters between which a line may break without a space: the ideographs and syllables of East Asian text.
bool isCjk(wchar_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// A laid-out piece of a run: characters [begin, end) of run `run` of paragraph `para`, starting at x.
struct Piece {
  size_t para = 0, run = 0, begin = 0, end = 0;
  double x = 0.0;
  double width = 0.0;
};

struct LaidLine {
  std::vector<Piece> pieces;
  bool columnBreak = false;
  double height = 0.0;
  double right() const { return pieces.empty() ? 0.0 : pieces.back().x + pieces.back().width; }
};

class LineBreaker {
public:
  LineBreaker(const std::vector<Paragraph>& paragraphs, double width, double baseHeight)
      : m_paragraphs(paragraphs), m_width(width), m_base(baseHeight) {}

  std::vector<LaidLine> run() {
    for (size_t p = 0; p < m_paragraphs.size(); ++p) paragraph(p);
    return std::move(m_lines);
  }

private:
  void startLine(double x, bool columnBreak) {
    m_lines.emplace_back();
    m_lines.back().columnBreak = columnBreak;
    m_lineStart = m_x = x;
    m_break = {};
    m_hasBreak = false;
  }

  // Ends the current piece (if any characters were added to it).
  void closePiece() {
    if (m_open && m_pieceEnd > m_pieceBegin) {
      const Run& r = m_paragraphs[m_para].runs[m_run];
      Piece piece{m_para, m_run, m_pieceBegin, m_pieceEnd, m_pieceX, r.width(m_pieceBegin, m_pieceEnd)};
      m_lines.back().pieces.push_back(piece);
    }
    m_open = false;
  }

  void openPiece(size_t begin) {
    m_open = true;
    m_pieceBegin = m_pieceEnd = begin;
    m_pieceX = m_x;
  }

  // Moves everything after the last break opportunity to a new line.
  void breakLine() {
    closePiece();
    LaidLine& line = m_lines.back();
    const Break b = m_break;
    std::vector<Piece> moved;
    if (b.piece < line.pieces.size()) {
      Piece& at = line.pieces[b.piece];
      if (b.charIndex > at.begin && b.charIndex < at.end) {
        Piece rest = at;
        rest.begin = b.charIndex;
        rest.x = b.x;
        moved.push_back(rest);
        at.end = b.charIndex;
        at.width = m_paragraphs[at.para].runs[at.run].width(at.begin, at.end);
        moved.insert(moved.end(), line.pieces.begin() + static_cast<std::ptrdiff_t>(b.piece) + 1, line.pieces.end());
        line.pieces.resize(b.piece + 1);
      } else {
        // The break is at the piece's start (all of it moves) or at its end (only the pieces after it move).
        const size_t keep = b.charIndex <= at.begin ? b.piece : b.piece + 1;
        moved.assign(line.pieces.begin() + static_cast<std::ptrdiff_t>(keep), line.pieces.end());
        line.pieces.resize(keep);
      }
    }
    trimTrailingSpaces(line);
    const double newStart = m_paragraphs[m_para].props.indentLeft * m_base;
    startLine(newStart, false);
    const double shift = newStart - b.x;
    for (Piece& piece : moved) {
      piece.x += shift;
      if (piece.width > 0.0 || piece.end > piece.begin) m_lines.back().pieces.push_back(piece);
    }
    m_x += (m_xBeforeBreak - b.x);
    // The piece being filled continues on the new line.
    m_lineStart = newStart;
    reopenAfterMove();
  }

  // After a move the last moved piece of the current run stays open for more characters.
  void reopenAfterMove() {
    LaidLine& line = m_lines.back();
    if (!line.pieces.empty() && line.pieces.back().para == m_para && line.pieces.back().run == m_run &&
        line.pieces.back().end == m_next) {
      Piece last = line.pieces.back();
      line.pieces.pop_back();
      m_open = true;
      m_pieceBegin = last.begin;
      m_pieceEnd = last.end;
      m_pieceX = last.x;
    } else {
      openPiece(m_next);
    }
  }

  void trimTrailingSpaces(LaidLine& line) {
    while (!line.pieces.empty()) {
      Piece& last = line.pieces.back();
      const Run& r = m_paragraphs[last.para].runs[last.run];
      if (r.stack) break;
      while (last.end > last.begin && (r.text[last.end - 1] == L' ' || r.text[last.end - 1] == L'\u3000')) --last.end;
      last.width = r.width(last.begin, last.end);
      if (last.end > last.begin) break;
      line.pieces.pop_back();
    }
  }

  double nextTab(double x) const {
    const ParagraphProps& props = m_paragraphs[m_para].props;
    for (double t : props.tabs)
      if (t * m_base > x + 1e-9) return t * m_base;
    const double step = 4.0 * m_base;
    return step > 0.0 ? (std::floor(x / step + 1e-9) + 1.0) * step : x;
  }

  bool wraps(double advance) const { return m_width > 0.0 && m_x + advance > m_width * (1.0 + 1e-9) + 1e-12; }

  void paragraph(size_t p) {
    m_para = p;
    const Paragraph& para = m_paragraphs[p];
    startLine((para.props.indentLeft + para.props.indentFirst) * m_base, para.columnBreak);
    wchar_t previous = 0;
    for (size_t r = 0; r < para.runs.size(); ++r) {
      m_run = r;
      const Run& run = para.runs[r];
      if (run.stack == 2) continue; // placed with its top
      if (run.stack == 1) {
        const bool paired = r + 1 < para.runs.size() && para.runs[r + 1].stack == 2;
        const double topW = run.width(0, run.text.size());
        const double bottomW = paired ? para.runs[r + 1].width(0, para.runs[r + 1].text.size()) : 0.0;
        const double w = std::fmax(topW, bottomW);
        if (wraps(w) && m_x > m_lineStart) {
          m_break = {m_lines.back().pieces.size(), 0, m_x};
          m_xBeforeBreak = m_x;
          m_next = 0;
          breakLine();
          m_open = false;
        }
        m_lines.back().pieces.push_back({p, r, 0, run.text.size(), m_x, topW});
        if (paired) m_lines.back().pieces.push_back({p, r + 1, 0, para.runs[r + 1].text.size(), m_x, bottomW});
        m_x += w;
        previous = L'0';
        continue;
      }
      openPiece(0);
      for (size_t i = 0; i < run.text.size(); ++i) {
        const wchar_t c = run.text[i];
        if (c == L'\t') {
          m_pieceEnd = i;
          closePiece();
          m_x = nextTab(m_x);
          openPiece(i + 1);
          previous = L' ';
          continue;
        }
        const double a = run.width(i, i + 1);
        const bool space = c == L' ' || c == L'\u3000';
        if (!space && m_x > m_lineStart && (previous == L' ' || isCjk(c) || isCjk(previous))) {
          // A line may start here: remember where (the piece being filled gets the next index of the line).
          m_break = {m_lines.back().pieces.size(), i, m_x};
          m_hasBreak = true;
        }
        if (!space && wraps(a) && m_x > m_lineStart && m_hasBreak && m_break.x > m_lineStart) {
          m_pieceEnd = i;
          m_next = i;
          m_xBeforeBreak = m_x;
          breakLine();
          m_hasBreak = false;
        }
        m_x += a;
        m_pieceEnd = i + 1;
        previous = space ? L' ' : c;
      }
      m_pieceEnd = run.text.size();
      closePiece();
    }
    closePiece();
    trimTrailingSpaces(m_lines.back());
  }

  struct Break {
    size_t piece = 0;     // index in the line's pieces of the piece that starts at the break
    size_t charIndex = 0; // its first character
    double x = 0.0;       // where it starts now
  };

  const std::vector<Paragraph>& m_paragraphs;
  double m_width, m_base;
  std::vector<LaidLine> m_lines;
  size_t m_para = 0, m_run = 0, m_next = 0;
  double m_x = 0.0, m_lineStart = 0.0, m_xBeforeBreak = 0.0;
  Break m_break;
  bool m_hasBreak = false;
  bool m_open = false;
  size_t m_pieceBegin = 0, m_pieceEnd = 0;
  double m_pieceX = 0.0;
};

} // namespace

OdDbTextMetricsScope::OdDbTextMetricsScope(OdDbTextMetrics* metrics) : m_previous(t_metrics) { t_metrics = metrics; }
OdDbTextMetricsScope::~OdDbTextMetricsScope() { t_metrics = m_previous; }
OdDbTextMetrics* OdDbTextMetricsScope::current() { return t_metrics; }

OdString OdDbMText::text() const {
  RunStyle base;
  std::vector<Paragraph> paragraphs = parseMText(m_contents.str(), base);
  std::wstring out;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i) out += L'\n';
    for (const Run& r : paragraphs[i].runs) out += r.text;
  }
  return OdString(out);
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
  std::vector<Paragraph> paragraphs = parseMText(m_contents.str(), base);
  measure(paragraphs);

  const bool columns = m_columnType != kNoColumns && m_columnCount > 1 && m_columnWidth > 0.0 &&
                       std::isfinite(m_columnWidth) && std::isfinite(m_columnGutter);
  const int columnCount = columns ? std::min(m_columnCount, 1024) : 1;
  const double columnWidth = columns ? m_columnWidth : (std::isfinite(m_width) ? std::fmax(m_width, 0.0) : 0.0);
  const double gutter = columns ? std::fmax(m_columnGutter, 0.0) : 0.0;
  std::vector<LaidLine> lines = LineBreaker(paragraphs, columnWidth, base.height).run();

  const OdGeVector3d xDir = direction();
  const OdGeVector3d yDir = m_normal.normal().crossProduct(xDir).normal();
  const double factor = std::isfinite(m_spacingFactor) && m_spacingFactor > 0.0 ? m_spacingFactor : 1.0;
  const double spacing = (5.0 / 3.0) * factor;
  auto columnHeight = [&](int col) {
    if (!columns) return 0.0;
    if (m_columnType == kDynamicColumns && col < static_cast<int>(m_columnHeights.size()) &&
        m_columnHeights[static_cast<size_t>(col)] > 0.0)
      return m_columnHeights[static_cast<size_t>(col)];
    return m_columnHeight > 0.0 && std::isfinite(m_columnHeight) ? m_columnHeight : 0.0;
  };

  // Baselines from the top of the text block downwards, column by column. The distance between baselines is
  // the spacing factor times 5/3 of the line's height ("at least") or of the text height ("exactly").
  std::vector<double> baselines(lines.size());
  std::vector<int> lineColumn(lines.size(), 0);
  double totalHeight = 0.0;
  int col = 0;
  double y = 0.0;
  bool first = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    double h = 0.0;
    for (const Piece& piece : lines[i].pieces) h = std::fmax(h, paragraphs[piece.para].runs[piece.run].style.height);
    if (h <= 0.0) h = base.height;
    lines[i].height = h;
    const double step = spacing * (m_spacingStyle == 2 ? base.height : h);
    if (!first && columns && col + 1 < columnCount) {
      const double limit = columnHeight(col);
      if (lines[i].columnBreak || (limit > 0.0 && -(y - step) > limit + 1e-9)) {
        ++col;
        first = true;
      }
    }
    y = first ? -h : y - step;
    first = false;
    baselines[i] = y;
    lineColumn[i] = col;
    totalHeight = std::fmax(totalHeight, -y);
  }
  double dy = 0.0;
  const int row = (static_cast<int>(m_attachment) - 1) / 3, align = (static_cast<int>(m_attachment) - 1) % 3;
  if (row == 1) dy = totalHeight / 2.0;
  if (row == 2) dy = totalHeight;
  const int usedColumns = lines.empty() ? 1 : lineColumn.back() + 1;
  const double blockWidth = columns ? usedColumns * columnWidth + (usedColumns - 1) * gutter : columnWidth;

  for (size_t i = 0; i < lines.size(); ++i) {
    const double w = lines[i].right();
    const double columnX = lineColumn[i] * (columnWidth + gutter);
    // Lines are aligned in their column (or the defined width), the block by the attachment point.
    const double inColumn = align == 0 ? 0.0 : (align == 1 ? (columnWidth - w) / 2.0 : columnWidth - w);
    const double blockShift = align == 0 ? 0.0 : (align == 1 ? -blockWidth / 2.0 : -blockWidth);
    const double ox = columnX + inColumn + blockShift;
    const std::vector<Piece>& pieces = lines[i].pieces;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const Piece& piece = pieces[k];
      const Run& run = paragraphs[piece.para].runs[piece.run];
      if (piece.end <= piece.begin) continue;
      const double lift = run.stack == 1 ? 0.5 * run.style.height : (run.stack == 2 ? -0.5 * run.style.height : 0.0);
      OdDbMTextFragment f;
      f.location = m_location + xDir * (ox + piece.x) + yDir * (baselines[i] + dy + lift);
      f.normal = m_normal.normal();
      f.direction = xDir;
      f.text = OdString(run.text.substr(piece.begin, piece.end - piece.begin));
      f.font = run.style.shxFont;
      f.fontname = run.style.typeface;
      f.bold = run.style.bold;
      f.italic = run.style.italic;
      f.capsHeight = run.capsHeight();
      f.widthFactor = run.style.widthFactor;
      f.obliqueAngle = run.style.oblique;
      f.trackingFactor = run.style.tracking;
      f.color = run.style.color;
      f.stackTop = run.stack == 1;
      f.stackBottom = run.stack == 2;
      f.underlined = run.style.underline;
      f.overlined = run.style.overline;
      f.strikethrough = run.style.strike;
      const double rw = piece.width;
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
        if (k + 1 < pieces.size() && paragraphs[pieces[k + 1].para].runs[pieces[k + 1].run].stack == 2)
          stackWidth = std::fmax(rw, pieces[k + 1].width);
        f.underlined = true;
        if (run.bar == 1) {
          f.underPoints[1] = f.underPoints[0] + xDir * stackWidth;
        } else {
          f.underPoints[0] = f.location - yDir * run.style.height;
          f.underPoints[1] = f.location + xDir * stackWidth + yDir * f.capsHeight;
        }
      }
      if (fragmentFn(&f, param) == 0) return;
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
