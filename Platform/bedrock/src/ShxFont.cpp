#include "Kernel/ShxFont.h"

#include "FontFileBytes.h"
#include "Kernel/ByteCursor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Kernel {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The file's first line names its kind; a byte 0x1A ends the signature.
constexpr std::string_view kShapesSignature = "AutoCAD-86 shapes 1.";
constexpr std::string_view kBigSignature = "AutoCAD-86 bigfont 1.";
constexpr std::string_view kUnicodeSignature = "AutoCAD-86 unifont 1.";

// The 16 directions of a vector byte, counter-clockwise from east: the odd ones and those between the axes move
// a whole unit along one axis and half or a whole unit along the other.
constexpr ShxFont::Point kDirections[16] = {
    {1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

int Signed(unsigned char b) { return b < 128 ? int(b) : int(b) - 256; }

} // namespace

// Runs a shape's bytes and those of the subshapes it calls, collecting the pen's lines.
class ShxShapeRunner {
public:
  ShxShapeRunner(const ShxFont& font, bool vertical, ShxFont::Outline& out)
      : m_font(font), m_vertical(vertical), m_out(out) {}

  void Run(std::string_view spec, int depth) {
    std::size_t i = 0;
    while (i < spec.size() && !m_stop) {
      if (++m_work > ShxFont::kMaxWork) {
        m_stop = true;
        return;
      }
      const unsigned char code = static_cast<unsigned char>(spec[i]);
      if (code == 14) {
        // The next command is for vertical text only.
        ++i;
        if (!m_vertical) i += CommandLength(spec, i);
        continue;
      }
      if (code == 0) return;
      i = Command(spec, i, depth);
    }
  }

  // Ends the last stroke; the pen's place is where the next character begins.
  ShxFont::Point Finish() {
    EndStroke();
    return m_pen;
  }

private:
  // Runs the command at i; returns the index past it.
  std::size_t Command(std::string_view spec, std::size_t i, int depth) {
    auto byte = [&](std::size_t k) -> int {
      if (k >= spec.size()) {
        m_stop = true; // a command cut short by the shape's end
        return 0;
      }
      return static_cast<unsigned char>(spec[k]);
    };
    const int code = byte(i);
    if (code >= 0x10) {
      const ShxFont::Point d = kDirections[code & 15];
      const double length = (code >> 4) * m_scale;
      MoveBy(d.x * length, d.y * length);
      return i + 1;
    }
    switch (code) {
      case 1: m_penDown = true; return i + 1;
      case 2:
        m_penDown = false;
        EndStroke();
        return i + 1;
      case 3:
      case 4: {
        const int n = byte(i + 1);
        if (n > 0) m_scale = code == 3 ? m_scale / n : m_scale * n;
        if (!(m_scale > 1e-9 && m_scale < 1e9)) m_stop = true;
        return i + 2;
      }
      case 5:
        if (m_stack.size() < 4) m_stack.push_back(m_pen);
        return i + 1;
      case 6:
        if (!m_stack.empty()) {
          EndStroke();
          m_pen = m_stack.back();
          m_stack.pop_back();
        }
        return i + 1;
      case 7: return Subshape(spec, i, depth);
      case 8: MoveBy(Signed(byte(i + 1)) * m_scale, Signed(byte(i + 2)) * m_scale); return i + 3;
      case 9: {
        std::size_t k = i + 1;
        while (!m_stop) {
          const int dx = Signed(byte(k)), dy = Signed(byte(k + 1));
          k += 2;
          if (dx == 0 && dy == 0) break;
          MoveBy(dx * m_scale, dy * m_scale);
        }
        return k;
      }
      case 10: {
        const int radius = byte(i + 1), octants = byte(i + 2);
        OctantArc(radius * m_scale, octants, 0, 0);
        return i + 3;
      }
      case 11: {
        const int start = byte(i + 1), end = byte(i + 2), radius = byte(i + 3) * 256 + byte(i + 4),
                  octants = byte(i + 5);
        OctantArc(radius * m_scale, octants, start, end);
        return i + 6;
      }
      case 12:
        BulgeArc(Signed(byte(i + 1)) * m_scale, Signed(byte(i + 2)) * m_scale, Signed(byte(i + 3)));
        return i + 4;
      case 13: {
        std::size_t k = i + 1;
        while (!m_stop) {
          const int dx = Signed(byte(k)), dy = Signed(byte(k + 1));
          k += 2;
          if (dx == 0 && dy == 0) break;
          BulgeArc(dx * m_scale, dy * m_scale, Signed(byte(k)));
          ++k;
        }
        return k;
      }
      default: return i + 1; // 0 and 14 are handled by the caller; 15 means nothing
    }
  }

  // Bytes the command at i takes, to pass over a command for vertical text only.
  std::size_t CommandLength(std::string_view spec, std::size_t i) const {
    if (i >= spec.size()) return 0;
    auto at = [&](std::size_t k) { return k < spec.size() ? static_cast<unsigned char>(spec[k]) : 0; };
    const unsigned code = at(i);
    if (code >= 0x10) return 1;
    switch (code) {
      case 3:
      case 4: return 2;
      case 7: return SubshapeLength(spec, i);
      case 8: return 3;
      case 9: {
        std::size_t k = i + 1;
        while (k + 1 < spec.size() && (at(k) != 0 || at(k + 1) != 0)) k += 2;
        return k + 2 - i;
      }
      case 10: return 3;
      case 11: return 6;
      case 12: return 4;
      case 13: {
        std::size_t k = i + 1;
        while (k + 1 < spec.size() && (at(k) != 0 || at(k + 1) != 0)) k += 3;
        return k + 2 - i;
      }
      default: return 1;
    }
  }

  // A subshape's number is one byte in a shape font and two in the others; a big font's "7, 0" calls a shape
  // placed in a box of its own (origin and width and height).
  std::size_t SubshapeLength(std::string_view spec, std::size_t i) const {
    switch (m_font.m_kind) {
      case ShxFont::Kind::Shapes: return 2;
      case ShxFont::Kind::Unicode: return 3;
      case ShxFont::Kind::Big: return i + 1 < spec.size() && spec[i + 1] == 0 ? 8 : 3;
    }
    return 2;
  }

  std::size_t Subshape(std::string_view spec, std::size_t i, int depth) {
    const std::size_t length = SubshapeLength(spec, i);
    if (i + length > spec.size()) {
      m_stop = true;
      return spec.size();
    }
    auto at = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(spec[k])); };
    unsigned number = 0;
    if (length == 2)
      number = at(i + 1);
    else if (length == 3)
      number = (at(i + 1) << 8) | at(i + 2);
    else
      number = (at(i + 2) << 8) | at(i + 3);
    const auto it = m_font.m_shapes.find(number);
    if (number == 0 || it == m_font.m_shapes.end() || depth >= ShxFont::kMaxSubshapeDepth) return i + length;
    if (length == 8) {
      // The boxed shape is drawn from its origin scaled to the box: width and height over the font's height.
      const Point origin = m_pen;
      const double scale = m_scale;
      const double sx = at(i + 6), sy = at(i + 7);
      MoveTo({m_pen.x + Signed(spec[i + 4]) * m_scale, m_pen.y + Signed(spec[i + 5]) * m_scale}, false);
      m_scale = scale * std::max(sx, sy) / m_font.m_above;
      if (m_scale > 0.0) Run(m_font.SpecBytes(it->second), depth + 1);
      m_scale = scale;
      MoveTo(origin, false);
      return i + length;
    }
    Run(m_font.SpecBytes(it->second), depth + 1);
    return i + length;
  }

  void EndStroke() {
    if (!m_stroke.empty()) {
      if (m_stroke.size() >= 2) m_out.strokes.push_back(std::move(m_stroke));
      m_stroke.clear();
    }
  }

  void LineTo(ShxFont::Point p) {
    if (m_stroke.empty()) m_stroke.push_back(m_pen);
    m_stroke.push_back(p);
    m_pen = p;
  }

  void MoveTo(ShxFont::Point p, bool draw) {
    // Every point counts toward the shape's work, so that displacement lists and arcs are bounded too.
    if (++m_work > ShxFont::kMaxWork) m_stop = true;
    if (m_stop || !std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e9 || std::fabs(p.y) > 1e9) {
      m_stop = true;
      return;
    }
    if (draw) {
      LineTo(p);
    } else {
      EndStroke();
      m_pen = p;
    }
  }

  void MoveBy(double dx, double dy) { MoveTo({m_pen.x + dx, m_pen.y + dy}, m_penDown); }

  // An arc from the pen around a centre, from angle a0 by the sweep (radians, counter-clockwise positive).
  void Arc(ShxFont::Point centre, double radius, double a0, double sweep) {
    const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 16))), 1, 32);
    for (int k = 1; k <= steps && !m_stop; ++k) {
      const double a = a0 + sweep * k / steps;
      MoveTo({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, m_penDown);
    }
  }

  // Octant arcs (offsets 0) and fractional arcs: the byte gives the direction (its sign), the starting octant
  // and the number of octants (0 for all eight); the offsets, in 256ths of an octant, move the start past the
  // starting octant's boundary and the end past the boundary of the last octant.
  void OctantArc(double radius, int spec, int startOffset, int endOffset) {
    if (!(radius > 0.0)) return;
    const bool clockwise = (spec & 0x80) != 0;
    const int first = (spec >> 4) & 7;
    const int count = (spec & 7) == 0 ? 8 : (spec & 7);
    const double octant = kPi / 4, sign = clockwise ? -1.0 : 1.0;
    const double a0 = first * octant + sign * startOffset * octant / 256.0;
    double a1 = (first + sign * count) * octant;
    if (endOffset != 0) a1 = (first + sign * (count - 1)) * octant + sign * endOffset * octant / 256.0;
    const ShxFont::Point centre{m_pen.x - radius * std::cos(a0), m_pen.y - radius * std::sin(a0)};
    Arc(centre, radius, a0, a1 - a0);
  }

  // An arc to a displacement whose bulge, from -127 to 127, is 127 times twice the arc's height over the chord.
  void BulgeArc(double dx, double dy, int bulge) {
    const double chord = std::hypot(dx, dy);
    if (bulge == 0 || chord == 0.0) {
      MoveBy(dx, dy);
      return;
    }
    const double b = bulge / 127.0;          // the tangent of a quarter of the angle swept
    const double sweep = 4.0 * std::atan(b); // counter-clockwise when positive
    const double radius = chord * (1 + b * b) / (4 * std::fabs(b));
    // The centre lies off the chord's midpoint, to the left for a counter-clockwise arc of less than a half turn.
    const double mx = m_pen.x + dx / 2, my = m_pen.y + dy / 2;
    const double offset = radius - chord * std::fabs(b) / 2; // from the midpoint to the centre
    const double nx = -dy / chord, ny = dx / chord;
    const double side = b > 0 ? 1.0 : -1.0;
    const ShxFont::Point centre{mx + side * nx * offset, my + side * ny * offset};
    const double a0 = std::atan2(m_pen.y - centre.y, m_pen.x - centre.x);
    const ShxFont::Point end{m_pen.x + dx, m_pen.y + dy};
    Arc(centre, radius, a0, sweep);
    if (!m_stop) MoveTo(end, m_penDown); // exactly on the end, whatever the rounding
  }

  using Point = ShxFont::Point;
  const ShxFont& m_font;
  const bool m_vertical;
  ShxFont::Outline& m_out;
  std::vector<Point> m_stroke;
  std::vector<Point> m_stack;
  Point m_pen;
  bool m_penDown = true;
  double m_scale = 1.0;
  std::size_t m_work = 0;
  bool m_stop = false;
};

std::shared_ptr<const ShxFont> ShxFont::Load(const std::string& path, std::string& reason) {
  // The signature first: a file that is no font is read no further than its first bytes.
  const auto isFont = [](std::string_view start, std::string& why) {
    if (start.substr(0, kShapesSignature.size()) == kShapesSignature ||
        start.substr(0, kBigSignature.size()) == kBigSignature ||
        start.substr(0, kUnicodeSignature.size()) == kUnicodeSignature)
      return true;
    why = "not an SHX font file";
    return false;
  };
  std::string bytes;
  if (!ReadFontFile(path, kMaxFileBytes, 32, isFont, bytes, reason)) return nullptr;
  return Parse(bytes, reason);
}

std::shared_ptr<const ShxFont> ShxFont::Parse(std::string_view bytes, std::string& reason) {
  if (bytes.size() > kMaxFileBytes) {
    reason = "larger than any font file";
    return nullptr;
  }
  std::shared_ptr<ShxFont> font(new ShxFont());
  if (bytes.substr(0, kShapesSignature.size()) == kShapesSignature)
    font->m_kind = Kind::Shapes;
  else if (bytes.substr(0, kBigSignature.size()) == kBigSignature)
    font->m_kind = Kind::Big;
  else if (bytes.substr(0, kUnicodeSignature.size()) == kUnicodeSignature)
    font->m_kind = Kind::Unicode;
  else {
    reason = "not an SHX font file";
    return nullptr;
  }
  const std::size_t end = bytes.substr(0, 40).find('\x1A');
  if (end == std::string_view::npos) {
    reason = "its signature does not end";
    return nullptr;
  }
  font->m_bytes.assign(bytes);
  const std::string_view all(font->m_bytes);
  ByteCursor r(all, end + 1);
  // Records a shape whose definition (its name, a NUL, then its shape bytes) lies at [offset, +length).
  auto add = [&](unsigned number, std::size_t offset, std::size_t length) {
    if (length == 0 || offset > all.size() || all.size() - offset < length) return false;
    const std::string_view definition = all.substr(offset, length);
    const std::size_t nul = definition.find('\0');
    if (nul == std::string_view::npos) return false;
    font->m_shapes[number] = Definition{offset + nul + 1, length - nul - 1};
    if (number == 0) font->m_name.assign(definition.substr(0, nul));
    return true;
  };

  switch (font->m_kind) {
    case Kind::Shapes: {
      r.Skip(4); // the first and last shape numbers
      const unsigned count = r.U16();
      if (!r.Ok() || r.Left() / 4 < count) {
        reason = "its shape index is cut short";
        return nullptr;
      }
      std::vector<std::pair<unsigned, unsigned>> index(count);
      for (auto& [number, length] : index) {
        number = r.U16();
        length = r.U16();
      }
      std::size_t offset = r.Pos();
      for (const auto& [number, length] : index) {
        if (!add(number, offset, length)) break;
        offset += length;
      }
      break;
    }
    case Kind::Unicode: {
      const std::uint32_t count = r.U32();
      const unsigned infoLength = r.U16();
      if (!r.Ok() || r.Left() < infoLength) {
        reason = "its header is cut short";
        return nullptr;
      }
      add(0, r.Pos(), infoLength);
      r.Skip(infoLength);
      for (std::uint32_t k = 0; k < count; ++k) {
        const unsigned number = r.U16(), length = r.U16();
        if (!r.Ok() || r.Left() < length) break;
        if (number != 0) add(number, r.Pos(), length);
        r.Skip(length);
      }
      break;
    }
    case Kind::Big: {
      const unsigned entries = r.U16();
      r.Skip(2); // the number of shapes
      const unsigned ranges = r.U16();
      if (!r.Ok() || r.Left() / 4 < ranges) {
        reason = "its header is cut short";
        return nullptr;
      }
      for (unsigned k = 0; k < ranges; ++k) {
        const unsigned from = r.U16(), to = r.U16();
        font->m_leadRanges.emplace_back(from, to);
      }
      if (r.Left() / 8 < entries) {
        reason = "its shape index is cut short";
        return nullptr;
      }
      for (unsigned k = 0; k < entries; ++k) {
        const unsigned number = r.U16(), length = r.U16();
        const std::uint32_t offset = r.U32();
        if (length > 0) add(number, offset, length);
      }
      break;
    }
  }
  const auto info = font->m_shapes.find(0);
  if (info == font->m_shapes.end()) {
    reason = "holds shapes, not a font (no font information)";
    return nullptr;
  }
  const Definition d = info->second;
  font->m_shapes.erase(info);
  const std::string_view spec = font->SpecBytes(d);
  if (spec.size() < 2) {
    reason = "its font information is cut short";
    return nullptr;
  }
  const int above = static_cast<unsigned char>(spec[0]), below = static_cast<unsigned char>(spec[1]);
  // A big font may give its height as the second byte alone.
  font->m_above = above > 0 ? above : (below > 0 ? below : 1);
  font->m_below = above > 0 ? below : 0;
  if (font->m_shapes.empty()) {
    reason = "holds no characters";
    return nullptr;
  }
  return font;
}

bool ShxFont::IsLeadByte(unsigned byte) const {
  return std::any_of(m_leadRanges.begin(), m_leadRanges.end(),
                     [&](const auto& range) { return byte >= range.first && byte <= range.second; });
}

bool ShxFont::Draw(unsigned number, Outline& outline, bool vertical) const {
  outline = Outline();
  const auto it = m_shapes.find(number);
  if (number == 0 || it == m_shapes.end()) return false;
  ShxShapeRunner runner(*this, vertical, outline);
  runner.Run(SpecBytes(it->second), 0);
  outline.advance = runner.Finish();
  return true;
}

} // namespace Kernel
