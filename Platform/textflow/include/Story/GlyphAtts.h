#pragma once
// Character attributes of a story: a desired font and values under numeric identifiers of three kinds.

#include <array>
#include <cstdint>

#include "Kernel/Font.h"
#include "Renderer/FillDescriptor.h"
#include "Renderer/LineStyle.h"

namespace Story {

enum DefaultTag { Default };

namespace GlyphAtt {
// Size is the font size in the story's units; the scales multiply glyph width and height; Skew (radians) slants
// glyphs: a point at height h above the baseline moves by h·tan(-Skew) to the right; Tracking adds that many
// ems after every glyph.
enum Double : int { Size = 0, HorizontalScale = 10, VerticalScale = 11, Skew = 12, Tracking = 13 };
// GlyphFill paints the glyphs (a Renderer::FillDescriptor), OutlineFill and OutlineLineStyle stroke their
// outlines (a FillDescriptor and a Renderer::LineStyleDescriptor); TextLanguage is the text's Story::Language.
enum Object : int { GlyphFill = 0, OutlineFill = 1, OutlineLineStyle = 2, TextLanguage = 3 };
// Underline and Strikethrough are 0 or 1; AutoKern 1 applies the font's pair kerning.
enum Int : int { Underline = 0, Strikethrough = 1, AutoKern = 2 };
} // namespace GlyphAtt

class GlyphAtts : public Kernel::Countable {
public:
  // Size 12, scales 1, no skew, opaque black glyphs without outline, the default font.
  explicit GlyphAtts(DefaultTag);

  Kernel::Counted<GlyphAtts> Clone() const { return Kernel::MakeCounted<GlyphAtts>(*this); }

  void SetDesiredFont(Kernel::Font font) { m_font = std::move(font); }
  const Kernel::Font& GetDesiredFont() const { return m_font; }

  void Set(GlyphAtt::Double id, double value);
  void Set(GlyphAtt::Object id, Kernel::Counted<const Kernel::Countable> value);
  void Set(GlyphAtt::Int id, int value);
  // Unset identifiers read as 0 (objects as null).
  double Get(GlyphAtt::Double id) const;
  int Get(GlyphAtt::Int id) const;
  template <typename T>
  const T* GetObject(GlyphAtt::Object id) const {
    const int slot = Slot(id);
    return slot < 0 ? nullptr : dynamic_cast<const T*>(m_objects[slot].Get());
  }

  // Equal when the fonts, the values and the very same objects are set.
  friend bool operator==(const GlyphAtts& a, const GlyphAtts& b) {
    return a.m_font == b.m_font && a.m_set == b.m_set && a.m_doubles == b.m_doubles && a.m_ints == b.m_ints &&
           a.m_objects == b.m_objects;
  }

private:
  // A drawing's texts each keep their attributes: the values are held in place, one slot per identifier of the
  // enumerations above (a value under any other number is not kept), with a bit per slot telling it is set.
  static constexpr int kDoubles = 5, kObjects = 4, kInts = 3;
  static int Slot(GlyphAtt::Double id);
  static int Slot(GlyphAtt::Object id);
  static int Slot(GlyphAtt::Int id);
  static constexpr std::uint16_t SetBit(int kindBase, int slot) { return std::uint16_t(1u << (kindBase + slot)); }
  static constexpr int kDoubleBits = 0, kObjectBits = kDoubles, kIntBits = kDoubles + kObjects;

  Kernel::Font m_font;
  std::array<double, kDoubles> m_doubles{};
  std::array<Kernel::Counted<const Kernel::Countable>, kObjects> m_objects;
  std::array<int, kInts> m_ints{};
  std::uint16_t m_set = 0;
};

// Spacing changes applied to attributes: pair kerning on or off and a tracking delta in ems. The flag is kept as
// given.
class KerningDelta {
public:
  KerningDelta(bool autoKern, double delta, bool flag) : m_autoKern(autoKern), m_delta(delta), m_flag(flag) {}
  void ApplyToMutable(const Kernel::Counted<GlyphAtts>& atts) const;

private:
  bool m_autoKern;
  double m_delta;
  bool m_flag;
};

} // namespace Story
