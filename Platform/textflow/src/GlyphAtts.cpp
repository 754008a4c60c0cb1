#include "Story/GlyphAtts.h"

namespace Story {

GlyphAtts::GlyphAtts(DefaultTag) : m_font(Kernel::Font::GetDefault()) {
  Set(GlyphAtt::Size, 12.0);
  Set(GlyphAtt::HorizontalScale, 1.0);
  Set(GlyphAtt::VerticalScale, 1.0);
  Set(GlyphAtt::GlyphFill, Renderer::FillDescriptor::CreateSolid(Renderer::MakePixel(0, 0, 0, 255)));
}

int GlyphAtts::Slot(GlyphAtt::Double id) {
  switch (id) {
    case GlyphAtt::Size: return 0;
    case GlyphAtt::HorizontalScale: return 1;
    case GlyphAtt::VerticalScale: return 2;
    case GlyphAtt::Skew: return 3;
    case GlyphAtt::Tracking: return 4;
  }
  return -1;
}

// These identifiers are their slots.
int GlyphAtts::Slot(GlyphAtt::Object id) { return id >= 0 && id < kObjects ? id : -1; }

int GlyphAtts::Slot(GlyphAtt::Int id) { return id >= 0 && id < kInts ? id : -1; }

void GlyphAtts::Set(GlyphAtt::Double id, double value) {
  if (const int slot = Slot(id); slot >= 0) {
    m_doubles[slot] = value;
    m_set |= SetBit(kDoubleBits, slot);
  }
}

void GlyphAtts::Set(GlyphAtt::Object id, Kernel::Counted<const Kernel::Countable> value) {
  if (const int slot = Slot(id); slot >= 0) {
    m_objects[slot] = std::move(value);
    m_set |= SetBit(kObjectBits, slot);
  }
}

void GlyphAtts::Set(GlyphAtt::Int id, int value) {
  if (const int slot = Slot(id); slot >= 0) {
    m_ints[slot] = value;
    m_set |= SetBit(kIntBits, slot);
  }
}

double GlyphAtts::Get(GlyphAtt::Double id) const {
  const int slot = Slot(id);
  return slot < 0 ? 0.0 : m_doubles[slot];
}

int GlyphAtts::Get(GlyphAtt::Int id) const {
  const int slot = Slot(id);
  return slot < 0 ? 0 : m_ints[slot];
}

void KerningDelta::ApplyToMutable(const Kernel::Counted<GlyphAtts>& atts) const {
  if (!atts) return;
  atts->Set(GlyphAtt::AutoKern, m_autoKern ? 1 : 0);
  atts->Set(GlyphAtt::Tracking, m_delta);
  (void)m_flag;
}

} // namespace Story
