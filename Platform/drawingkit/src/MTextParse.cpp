// Multi-line text contents into paragraphs of runs: the format codes, one family per function.
#include <cmath>
#include <string>

#include "MTextLayout.h"

namespace DrawingKitDetail::MTextLayout {

namespace {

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

// "\p" paragraph settings, items one after another, commas between them optional: i first-line indent, l left
// indent, r right indent (each in text heights), q alignment (l, c, r, j or d), t tab stops (comma separated,
// each a number or a number after an alignment letter). "*" after i, l, r or q sets the default back; "x" and
// the spacing items ("s..") are read past.
void parseParagraph(const OdString& p, ParagraphProps& props) {
  const std::string u = p.toUtf8();
  size_t i = 0;
  auto number = [&](double& out) {
    if (i < u.size() && u[i] == '*') {
      ++i;
      out = 0.0;
      return true;
    }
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
    } else if (c == 'r') {
      number(props.indentRight);
    } else if (c == 'q') {
      if (i >= u.size()) break;
      switch (u[i++]) {
        case 'l': props.align = ParagraphAlign::kLeft; break;
        case 'c': props.align = ParagraphAlign::kCenter; break;
        case 'r': props.align = ParagraphAlign::kRight; break;
        case 'j':
        case 'd': props.align = ParagraphAlign::kJustified; break;
        case '*': props.align = ParagraphAlign::kByAttachment; break;
        default: --i; break;
      }
    } else if (c == 's') {
      // Spacing before, after or between lines: not applied, its value is skipped.
      while (i < u.size() && u[i] != ',' && u[i] != 'i' && u[i] != 'l' && u[i] != 'r' && u[i] != 'q' && u[i] != 't')
        ++i;
    } else if (c == 't') {
      props.tabs.clear();
      while (i < u.size() && u[i] != ';') {
        if (u[i] == 'c' || u[i] == 'r' || u[i] == 'd' || u[i] == 'l') ++i;
        double v = 0.0;
        if (!number(v)) break;
        if (v > 0.0 && props.tabs.size() < 64 && (props.tabs.empty() || v > props.tabs.back())) props.tabs.push_back(v);
        if (i < u.size() && u[i] == ',') ++i;
      }
    }
  }
}

// One pass over the contents. Text gathers until a code changes the format; then it becomes a run of the format
// it was written in.
class Parser {
public:
  Parser(const std::wstring& s, const RunStyle& base) : m_s(s), m_cur(base) {}

  std::vector<Paragraph> run() {
    for (m_i = 0; m_i < m_s.size();) {
      const wchar_t c = m_s[m_i];
      if (c == L'{' || c == L'}') {
        group(c);
      } else if (c == L'\n' || c == L'\r') {
        // A real line feed (or CR LF) ends the paragraph as \P does.
        newParagraph(false);
        m_i += (c == L'\r' && m_i + 1 < m_s.size() && m_s[m_i + 1] == L'\n') ? 2 : 1;
      } else if (c != L'\\' || m_i + 1 >= m_s.size()) {
        m_text += c;
        ++m_i;
      } else {
        const wchar_t code = m_s[m_i + 1];
        m_i += 2;
        if (!structure(code) && !lineDecoration(code) && !font(code) && !shape(code) && !colour(code) && !stack(code)) {
          // An unknown code is shown as written.
          m_text += L'\\';
          m_text += code;
        }
      }
    }
    flush();
    return std::move(m_paragraphs);
  }

private:
  Run makeRun(std::wstring text, StackPart stack = StackPart::kNone, FractionBar bar = FractionBar::kNone,
              bool belowTop = false) const {
    Run r;
    r.style = m_cur;
    r.text = std::move(text);
    r.stack = stack;
    r.bar = bar;
    r.belowTop = belowTop;
    return r;
  }

  void flush() {
    if (m_text.empty()) return;
    m_paragraphs.back().runs.push_back(makeRun(std::move(m_text)));
    m_text.clear();
  }

  void newParagraph(bool columnBreak) {
    flush();
    m_paragraphs.emplace_back();
    m_paragraphs.back().props = m_props;
    m_paragraphs.back().columnBreak = columnBreak;
  }

  // "{" keeps the format, "}" returns to the kept one.
  void group(wchar_t c) {
    flush();
    ++m_i;
    if (c == L'{') {
      if (m_styles.size() < 256) m_styles.push_back(m_cur);
    } else if (!m_styles.empty()) {
      m_cur = m_styles.back();
      m_styles.pop_back();
    }
  }

  // Paragraphs, columns, escaped characters, paragraph settings and the codes read past.
  bool structure(wchar_t code) {
    switch (code) {
      case L'P':
      case L'n': newParagraph(false); return true;
      case L'N': newParagraph(true); return true;
      case L'~': m_text += L'\u00A0'; return true;
      case L'\\':
      case L'{':
      case L'}': m_text += code; return true;
      case L'p':
        // Paragraph settings hold from the paragraph they are given in on.
        parseParagraph(readParam(m_s, m_i), m_props);
        m_paragraphs.back().props = m_props;
        return true;
      case L'A':
      case L'X': readParam(m_s, m_i); return true;
      default: return false;
    }
  }

  // Underline, overline and strike-through, on in capitals, off in lower case.
  bool lineDecoration(wchar_t code) {
    bool* flag = nullptr;
    switch (code) {
      case L'L':
      case L'l': flag = &m_cur.underline; break;
      case L'O':
      case L'o': flag = &m_cur.overline; break;
      case L'K':
      case L'k': flag = &m_cur.strike; break;
      default: return false;
    }
    flush();
    *flag = code == L'L' || code == L'O' || code == L'K';
    return true;
  }

  // "\f" a TrueType typeface, "\F" an SHX font file, each with optional "|b1|i0..." items.
  bool font(wchar_t code) {
    if (code != L'f' && code != L'F') return false;
    flush();
    OdString p = readParam(m_s, m_i);
    int bar = p.find(L'|');
    OdString name = bar < 0 ? p : p.left(bar);
    name.trimLeft().trimRight();
    if (code == L'F') {
      m_cur.shxFont = name;
      m_cur.typeface.empty();
    } else {
      m_cur.typeface = name;
      m_cur.shxFont.empty();
    }
    for (OdString rest = bar < 0 ? OdString() : p.mid(bar + 1); !rest.isEmpty();) {
      int next = rest.find(L'|');
      OdString item = next < 0 ? rest : rest.left(next);
      if (item.getLength() >= 2 && item.getAt(0) == L'b') m_cur.bold = item.getAt(1) == L'1';
      if (item.getLength() >= 2 && item.getAt(0) == L'i') m_cur.italic = item.getAt(1) == L'1';
      rest = next < 0 ? OdString() : rest.mid(next + 1);
    }
    return true;
  }

  // Height ("\H", "x" after the number: relative), width factor, obliquing angle in degrees, tracking.
  bool shape(wchar_t code) {
    if (code != L'H' && code != L'W' && code != L'Q' && code != L'T') return false;
    flush();
    const OdString p = readParam(m_s, m_i);
    if (code == L'H') {
      bool relative = p.getLength() > 0 && (p.getAt(p.getLength() - 1) == L'x' || p.getAt(p.getLength() - 1) == L'X');
      double v = parseNumber(relative ? p.left(p.getLength() - 1) : p, 1.0);
      if (v > 0.0) m_cur.height = relative ? m_cur.height * v : v;
    } else if (code == L'Q') {
      m_cur.oblique = parseNumber(p, 0.0) * OdaPI / 180.0;
    } else {
      double v = parseNumber(p, 1.0);
      if (v > 0.0) (code == L'W' ? m_cur.widthFactor : m_cur.tracking) = v;
    }
    return true;
  }

  // "\C" a colour index, "\c" a true colour.
  bool colour(wchar_t code) {
    if (code != L'C' && code != L'c') return false;
    flush();
    if (code == L'C') {
      // Range-checked as a double: a huge number from the file must not reach the integer conversion.
      const double idx = parseNumber(readParam(m_s, m_i), 256);
      if (idx >= 0 && idx < 258) m_cur.color.setColorIndex(static_cast<OdInt16>(idx));
      return true;
    }
    const double value = parseNumber(readParam(m_s, m_i), 0);
    const long v = value >= 0 && value <= 16777215.0 ? static_cast<long>(value) : 0;
    // The value is stored as 0x00BBGGRR.
    m_cur.color.setRGB(static_cast<OdUInt8>(v & 0xFF), static_cast<OdUInt8>((v >> 8) & 0xFF),
                       static_cast<OdUInt8>((v >> 16) & 0xFF));
    return true;
  }

  // "\Stop^bottom;", "\Stop/bottom;", "\Stop#bottom;": a stacked fraction, the first separator splitting it.
  bool stack(wchar_t code) {
    if (code != L'S') return false;
    flush();
    OdString p = readParam(m_s, m_i);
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
    FractionBar bar = FractionBar::kNone;
    if (sep >= 0 && p.getAt(sep) == L'/') bar = FractionBar::kLevel;
    if (sep >= 0 && p.getAt(sep) == L'#') bar = FractionBar::kSlanted;
    // A part left empty keeps the other where it stands: "\S1^;" raises the 1, "\S^1;" lowers it.
    std::vector<Run>& runs = m_paragraphs.back().runs;
    if (!top.isEmpty()) runs.push_back(makeRun(top.str(), StackPart::kTop, bar));
    if (!bottom.isEmpty())
      runs.push_back(makeRun(bottom.str(), StackPart::kBottom, FractionBar::kNone, !top.isEmpty()));
    return true;
  }

  const std::wstring& m_s;
  size_t m_i = 0;
  std::vector<Paragraph> m_paragraphs = std::vector<Paragraph>(1);
  std::vector<RunStyle> m_styles;
  RunStyle m_cur;
  ParagraphProps m_props;
  std::wstring m_text;
};

} // namespace

std::vector<Paragraph> parse(const std::wstring& contents, const RunStyle& base) {
  return Parser(contents, base).run();
}

} // namespace DrawingKitDetail::MTextLayout
