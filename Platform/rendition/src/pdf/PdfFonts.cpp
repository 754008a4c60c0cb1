/*
 * Collects the glyphs that text uses into Type 3 fonts of up to 256 codes and writes those fonts
 * out. Find gives each glyph-character pair a font and a code and keeps what is needed to draw it.
 * Write belongs after the last Find, since a pair added later would be missing from the font
 * already written. An entry's position in its font is its code, and the widths, glyph names,
 * procedures and Unicode table all count on that order.
 */
#include "PdfFonts.h"

#include <algorithm>
#include <cstdio>

#include "PdfFile.h"

namespace Renderer {

namespace {

// Glyph space is a thousandth of the font size, y up; outlines are given at size 1, y down.
constexpr double kUnits = 1000.0;
// One decimal here is a ten-thousandth of the font size.
constexpr int kDecimals = 1;

class GlyphPathSink : public Geometry::PathSink {
public:
  explicit GlyphPathSink(std::string& out) : m_out(out) {}
  void MoveTo(Kernel::PointT<double> p) override { Op(p, " m\n"); }
  void LineTo(Kernel::PointT<double> p) override { Op(p, " l\n"); }
  void CurveTo(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) override {
    Point(a);
    m_out += ' ';
    Point(b);
    m_out += ' ';
    Op(p, " c\n");
  }
  void ClosePath() override { m_out += "h\n"; }

private:
  void Point(Kernel::PointT<double> p) {
    AppendPdfNumber(m_out, p.x * kUnits, kDecimals);
    m_out += ' ';
    // The sign turns y from down to up: the point (0.5, -0.25) is written as 500 250.
    AppendPdfNumber(m_out, -p.y * kUnits, kDecimals);
  }
  void Op(Kernel::PointT<double> p, const char* op) {
    Point(p);
    m_out += op;
  }
  std::string& m_out;
};

void AppendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) out += kHex[(value >> (4 * i)) & 0xF];
}

// The character as UTF-16BE hex digits (a replacement character for what is no character).
void AppendUtf16(std::string& out, char32_t c) {
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x10000) return AppendHex(out, c, 4);
  // A character past the first 65536 takes two units: U+1F600 leaves 0xF600, whose upper bits give
  // D83D and lower ten bits DE00.
  c -= 0x10000;
  AppendHex(out, 0xD800 + (c >> 10), 4);
  AppendHex(out, 0xDC00 + (c & 0x3FF), 4);
}

} // namespace

PdfFonts::Code PdfFonts::Find(const Glyph& glyph, char32_t character, bool blank, PdfFile& file) {
  Family& family = m_families[{glyph.face, blank}];
  // Pairs are told apart by the glyph's address, so a glyph must stay where it is for as long as
  // Find is used.
  auto found = family.codes.find({&glyph, character});
  if (found != family.codes.end()) return found->second;
  // Only the family's newest font can have room, since another is opened only when it is full; the
  // 257th pair starts the second font.
  if (family.fonts.empty() || m_fonts[family.fonts.back()].entries.size() == 256) {
    family.fonts.push_back(static_cast<int>(m_fonts.size()));
    // The index counts the fonts of all families together, and the object number is reserved now
    // so that the font can be referred to before it is written.
    m_fonts.push_back(Font{file.Reserve(), blank, {}});
  }
  Font& font = m_fonts[family.fonts.back()];
  // The code is the entry count before the push below, at most 255, so it fits the byte.
  const Code code{family.fonts.back(), static_cast<std::uint8_t>(font.entries.size())};
  font.entries.push_back({glyph.outline, glyph.advance, glyph.bounds, character});
  family.codes.emplace(std::pair{&glyph, character}, code);
  return code;
}

std::vector<int> PdfFonts::Objects() const {
  std::vector<int> objects;
  for (const Font& font : m_fonts) objects.push_back(font.object);
  return objects;
}

void PdfFonts::Write(PdfFile& file) const {
  for (const Font& font : m_fonts) WriteFont(file, font);
}

void PdfFonts::WriteFont(PdfFile& file, const Font& font) const {
  const int count = static_cast<int>(font.entries.size());
  std::vector<int> procs;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (const Entry& e : font.entries) {
    // The glyph's box, in glyph space; a blank glyph's line is given a little depth, so that no side is empty
    // (a reader highlights a selection by it).
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    // A glyph with empty bounds keeps a box of zeros and does not widen the font's box.
    if (!Kernel::IsEmptyRectValue(e.bounds)) {
      const double depth = font.blank ? 0.01 : 0.0;
      const double w = std::max(e.bounds.Width(), depth), h = std::max(e.bounds.Height(), depth);
      bx0 = e.bounds.left * kUnits, bx1 = (e.bounds.left + w) * kUnits;
      // Turning y over swaps the edges: a top of -0.7 and a height of 0.7 give a box from 0 to
      // 700.
      by0 = -(e.bounds.top + h) * kUnits, by1 = -e.bounds.top * kUnits;
      // The first box replaces the starting zeros, which would otherwise pull the origin into the
      // font's box.
      if (!any) x0 = bx0, y0 = by0, x1 = bx1, y1 = by1;
      x0 = std::min(x0, bx0), y0 = std::min(y0, by0), x1 = std::max(x1, bx1), y1 = std::max(y1, by1);
      any = true;
    }
    std::string proc;
    // The order is what d1 expects: the advance across and down, then the lower left and upper
    // right corners.
    for (double v : {e.advance * kUnits, 0.0, bx0, by0, bx1, by1}) {
      AppendPdfNumber(proc, v, kDecimals);
      proc += ' ';
    }
    proc += "d1\n";
    // A glyph without an outline still gets a procedure, as its advance and box are needed.
    if (!font.blank && e.outline && !e.outline->IsEmpty()) {
      GlyphPathSink sink(proc);
      e.outline->Walk(sink);
      proc += "f\n";
    }
    procs.push_back(file.Reserve());
    file.WriteCompressed(procs.back(), "", proc);
  }
  std::string unicode =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // A bfchar block may hold at most 100 entries, so 256 codes are written as 100, 100 and 56.
  for (int first = 0; first < count; first += 100) {
    const int last = std::min(count, first + 100);
    unicode += std::to_string(last - first) + " beginbfchar\n";
    for (int i = first; i < last; ++i) {
      unicode += '<';
      AppendHex(unicode, static_cast<unsigned>(i), 2);
      unicode += "> <";
      AppendUtf16(unicode, font.entries[i].character);
      unicode += ">\n";
    }
    unicode += "endbfchar\n";
  }
  unicode += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  const int toUnicode = file.Reserve();
  file.WriteCompressed(toUnicode, "", unicode);

  // The matrix undoes kUnits, so the two must change together.
  std::string dict = "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [";
  for (double v : {x0, y0, x1, y1}) {
    AppendPdfNumber(dict, v, kDecimals);
    dict += ' ';
  }
  // Find adds an entry as soon as it makes a font, so the count is at least 1 and the last code is
  // never negative.
  dict += "] /Resources << >> /FirstChar 0 /LastChar " + std::to_string(count - 1) + " /Widths [";
  for (const Entry& e : font.entries) {
    AppendPdfNumber(dict, e.advance * kUnits, kDecimals);
    dict += ' ';
  }
  dict += "]\n/Encoding << /Type /Encoding /Differences [0";
  // The name g with the code links the encoding to the procedure of the same name below.
  for (int i = 0; i < count; ++i) dict += " /g" + std::to_string(i);
  dict += "] >>\n/CharProcs <<";
  for (int i = 0; i < count; ++i) dict += " /g" + std::to_string(i) + ' ' + std::to_string(procs[i]) + " 0 R";
  dict += " >>\n/ToUnicode " + std::to_string(toUnicode) + " 0 R >>";
  // The procedures and the Unicode table are already written, so their numbers are known; the font
  // itself takes the number Find reserved.
  file.Begin(font.object);
  file.Write(dict);
  file.End();
}

} // namespace Renderer
