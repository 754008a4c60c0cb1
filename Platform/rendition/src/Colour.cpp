#include "Renderer/Colour.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace Renderer {
namespace {

constexpr std::uint32_t kTagPixel = Kernel::FourCC("Pixl");
constexpr std::uint32_t kTagFactor1 = Kernel::FourCC("Fac1");
constexpr std::uint32_t kTagFactor2 = Kernel::FourCC("Fac2");
constexpr std::uint32_t kTagName = Kernel::FourCC("Name");

Kernel::Counted<Kernel::Serialisable> CreateColourRGB() {
  return Kernel::Counted<Kernel::Serialisable>(new ColourRGB(MakePixel(0, 0, 0, 255), 1.0, 1.0, {}));
}

// Registered when the library loads so that stored colours can be read back before any colour is made.
const bool kColourRGBRegistered = (ColourRGB::GetTypeClassProperties(), true);

} // namespace

const Kernel::ClassProperties& ColourRGB::GetTypeClassProperties() {
  static const Kernel::ClassProperties properties(Kernel::FourCC("CRGB"), 1, &CreateColourRGB);
  static const bool registered = (Kernel::ClassPropertiesBase::Init(&properties), true);
  (void)registered;
  return properties;
}

void ColourRGB::Save(Kernel::OutSerialiser& out) const {
  out.SaveType(kTagPixel, static_cast<std::uint32_t>(m_pixel));
  out.SaveType(kTagFactor1, m_factor1);
  out.SaveType(kTagFactor2, m_factor2);
  out.SaveType(kTagName, m_name);
}

// Only an object not yet consolidated may load (the serialiser consolidates it afterwards).
bool ColourRGB::Load(const Kernel::InSerialiser& in, Kernel::FileStore&, std::uint16_t) {
  std::uint32_t pixel;
  if (!in.LoadType(kTagPixel, pixel)) return false;
  m_pixel = pixel;
  in.LoadType(kTagFactor1, m_factor1);
  in.LoadType(kTagFactor2, m_factor2);
  in.LoadType(kTagName, m_name);
  return true;
}

bool ColourRGB::CompareMembers(const Kernel::Serialisable& other, Kernel::CompareContext&) const {
  const auto* o = dynamic_cast<const ColourRGB*>(&other);
  return o && ConsolidationEquals(*o);
}

HSLA Colour::GetHSLA() const {
  const Pixel p = GetRGBA8();
  const float r = PixelRed(p) / 255.f, g = PixelGreen(p) / 255.f, b = PixelBlue(p) / 255.f;
  const float maxc = std::max({r, g, b}), minc = std::min({r, g, b});
  HSLA out;
  out.a = PixelAlpha(p) / 255.f;
  out.l = (maxc + minc) * 0.5f;
  const float delta = maxc - minc;
  if (delta <= 0.f) return out;
  out.s = out.l > 0.5f ? delta / (2.f - maxc - minc) : delta / (maxc + minc);
  float h;
  if (maxc == r)
    h = (g - b) / delta + (g < b ? 6.f : 0.f);
  else if (maxc == g)
    h = (b - r) / delta + 2.f;
  else
    h = (r - g) / delta + 4.f;
  out.h = h / 6.f;
  return out;
}

Kernel::Consolidated<ColourRGB> ColourRGB::Create(Pixel pixel, double factor1, double factor2,
                                                  Kernel::StringUtf8 name) {
  return Kernel::ConsolidateObjectPostAlloc(new ColourRGB(pixel, factor1, factor2, std::move(name)));
}

std::size_t ColourRGB::ConsolidationHash() const {
  std::size_t h = std::hash<Pixel>()(m_pixel);
  h = Kernel::HashCombine(h, std::hash<double>()(m_factor1));
  h = Kernel::HashCombine(h, std::hash<double>()(m_factor2));
  return Kernel::HashCombine(h, std::hash<std::string>()(m_name.Bytes()));
}

bool ColourRGB::ConsolidationEquals(const Kernel::Consolidatable& other) const {
  const auto* o = dynamic_cast<const ColourRGB*>(&other);
  return o && o->m_pixel == m_pixel && o->m_factor1 == m_factor1 && o->m_factor2 == m_factor2 && o->m_name == m_name;
}

} // namespace Renderer
