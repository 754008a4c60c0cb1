#pragma once
// SHX font files, the drawing program's own compiled vector fonts: shape fonts (a shape per character code),
// big fonts (shapes for the two-byte codes of East Asian code pages) and Unicode fonts (a shape per code
// point). Each shape is a program of shape bytes: vectors of a length and one of 16 directions, and
// special codes that lift and lower the pen, scale, push and pop the pen's place, call other shapes, move by
// displacements and draw arcs. Draw runs such a program into centre lines.
//
// A font file is outside input: the reader checks every count against the bytes it has, reads no byte past a
// shape's definition, bounds subshape calls and the work of one shape, and answers null with a reason for a
// file it cannot use. It never throws for what a file holds.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kernel {

class ShxFont {
public:
  enum class Kind { Shapes, Big, Unicode };

  struct Point {
    double x = 0.0;
    double y = 0.0;
  };
  // A shape drawn: polylines in the font's units (y up, the pen starting at the origin), and where the pen
  // ends, which is where the next character begins.
  struct Outline {
    std::vector<std::vector<Point>> strokes;
    Point advance;
  };

  // Files larger than this are refused: the largest fonts in use are a few megabytes.
  static constexpr std::size_t kMaxFileBytes = 32u << 20;
  // Subshapes called within subshapes deeper than this are not drawn.
  static constexpr int kMaxSubshapeDepth = 8;
  // Commands and points one shape may run and draw, its subshapes included; the rest of it is not drawn.
  static constexpr std::size_t kMaxWork = 20000;

  // The font in the bytes; null, with the reason, when they are not an SHX font this reader knows.
  static std::shared_ptr<const ShxFont> Parse(std::string_view bytes, std::string& reason);
  // The font in a regular file; null, with the reason, when it cannot be read or is not such a font.
  static std::shared_ptr<const ShxFont> Load(const std::string& path, std::string& reason);

  Kind GetKind() const { return m_kind; }
  // Units from the baseline to the top of the capitals (never 0), and below it to the foot of the descenders.
  int GetAbove() const { return m_above; }
  int GetBelow() const { return m_below; }
  // The font's name as its information shape gives it.
  const std::string& GetName() const { return m_name; }
  std::size_t GetShapeCount() const { return m_shapes.size(); }
  bool HasShape(unsigned number) const { return number != 0 && m_shapes.count(number) != 0; }
  // The numbers of the shapes the font holds, ascending.
  std::vector<unsigned> GetShapeNumbers() const {
    std::vector<unsigned> numbers;
    numbers.reserve(m_shapes.size());
    for (const auto& shape : m_shapes) numbers.push_back(shape.first);
    return numbers;
  }
  // For a big font: whether a byte begins a two-byte code.
  bool IsLeadByte(unsigned byte) const;

  // Draws the shape. `vertical` runs the commands meant only for vertical text, which are passed over
  // otherwise. False when the font has no such shape.
  bool Draw(unsigned number, Outline& outline, bool vertical = false) const;

private:
  ShxFont() = default;
  struct Definition {
    std::size_t offset = 0; // of the first shape byte, past the shape's name
    std::size_t length = 0;
  };
  std::string_view SpecBytes(const Definition& d) const { return std::string_view(m_bytes).substr(d.offset, d.length); }

  Kind m_kind = Kind::Shapes;
  std::string m_bytes;
  std::map<unsigned, Definition> m_shapes;
  std::vector<std::pair<unsigned, unsigned>> m_leadRanges;
  std::string m_name;
  int m_above = 1;
  int m_below = 0;

  friend class ShxShapeRunner;
};

} // namespace Kernel
