#pragma once
// LibreCAD's stroke fonts (.lff): a text file whose first line names the format ("# Format: LibreCAD Font 1"),
// header lines of the form "# Key: value" (the letter and word spacing among them), and one record per
// character: "[XXXX] c" with the code point in hexadecimal, then a line per polyline ("x,y;x,y,A0.5;..." in font
// units, the capitals 9 units high, ",A" giving the bulge of the arc that ends at that point) or a line
// "CXXXX" that draws another character's strokes too. A character advances by the right-most point of its
// strokes plus the letter spacing; a space by the word spacing.
//
// A font file is outside input: the reader checks the first line before it reads the rest, bounds the file's
// size, the references followed and the points one character may draw, and answers null with a reason for a
// file it cannot use. Characters are drawn from the kept text when asked for.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Kernel/ShxFont.h"

namespace Kernel {

class LffFont {
public:
  // The largest font in use holds some 1.5 MB.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;
  // References within references deeper than this are not drawn.
  static constexpr int kMaxReferenceDepth = 4;
  // Points one character may draw, its references and arcs included; the rest of it is not drawn.
  static constexpr std::size_t kMaxPoints = 20000;
  // Font units from the baseline to the top of the capitals.
  static constexpr double kCapHeight = 9.0;

  // The font in the text; null, with the reason, when it is not a LibreCAD font.
  static std::shared_ptr<const LffFont> Parse(std::string_view text, std::string& reason);
  // The font in a regular file; null, with the reason, when it cannot be read or is not such a font.
  static std::shared_ptr<const LffFont> Load(const std::string& path, std::string& reason);

  // The name its header gives; empty when it gives none.
  const std::string& GetName() const { return m_name; }
  double GetLetterSpacing() const { return m_letterSpacing; }
  double GetWordSpacing() const { return m_wordSpacing; }
  // Font units below the baseline to the foot of the descenders.
  double GetBelow() const { return m_below; }
  std::size_t GetCharacterCount() const { return m_characters.size(); }
  // Whether the font draws the character (a space always advances).
  bool HasCharacter(char32_t ch) const { return ch == U' ' || m_characters.count(ch) != 0; }
  // Draws the character as polylines in font units (y up, the baseline at 0) with its advance. False when the
  // font lacks it.
  bool Draw(char32_t ch, ShxFont::Outline& outline) const;

private:
  LffFont() = default;
  // Adds the strokes of a character's lines to `outline`, following references kMaxReferenceDepth deep at most
  // and none to a character `drawing` holds (those being drawn, `depth` of them before this one); false once the
  // character has drawn kMaxPoints.
  bool AddStrokes(char32_t ch, int depth, ShxFont::Outline& outline, std::size_t& points,
                  char32_t (&drawing)[kMaxReferenceDepth + 1]) const;

  std::string m_text;
  std::map<char32_t, std::pair<std::size_t, std::size_t>> m_characters; // the lines of each record: offset, size
  std::string m_name;
  double m_letterSpacing = 3.0;
  double m_wordSpacing = 6.75;
  double m_below = 3.0;
};

} // namespace Kernel
