#pragma once
// Colours. A pixel is 8-bit RGBA packed in a 32-bit value with red in the lowest byte (bytes R, G, B, A in
// memory on a little-endian machine). Colours are immutable and consolidated: equal colours are one object.

#include <cstdint>

#include "Kernel/Consolidated.h"
#include "Kernel/Serialiser.h"
#include "Kernel/String.h"

namespace Renderer {

using Pixel = std::uint32_t;

constexpr Pixel MakePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return Pixel(r) | (Pixel(g) << 8) | (Pixel(b) << 16) | (Pixel(a) << 24);
}
constexpr std::uint8_t PixelRed(Pixel p) { return std::uint8_t(p); }
constexpr std::uint8_t PixelGreen(Pixel p) { return std::uint8_t(p >> 8); }
constexpr std::uint8_t PixelBlue(Pixel p) { return std::uint8_t(p >> 16); }
constexpr std::uint8_t PixelAlpha(Pixel p) { return std::uint8_t(p >> 24); }

// Hue, saturation, lightness and alpha, each from 0 to 1.
struct HSLA {
  float h = 0.f, s = 0.f, l = 0.f, a = 0.f;
};

// Colours are serialisable so that settings can keep them (as shared objects).
class Colour : public Kernel::Consolidatable, public Kernel::Serialisable {
public:
  // The 8-bit RGBA pixel. The profile set (any type) is accepted for callers that pass one; colours here are
  // device RGB, so it changes nothing.
  virtual Pixel GetRGBA8() const = 0;
  template <typename ProfileSet>
  Pixel GetRGBA8(const ProfileSet&) const {
    return GetRGBA8();
  }
  HSLA GetHSLA() const;
  template <typename ProfileSet>
  HSLA GetHSLA(const ProfileSet&) const {
    return GetHSLA();
  }

protected:
  ~Colour() override = default;
};

// An RGB colour with two factors and a name, all kept as given and part of its identity.
class ColourRGB : public Colour {
public:
  ColourRGB(Pixel pixel, double factor1, double factor2, Kernel::StringUtf8 name)
      : m_pixel(pixel), m_factor1(factor1), m_factor2(factor2), m_name(std::move(name)) {}

  static Kernel::Consolidated<ColourRGB> Create(Pixel pixel, double factor1 = 1.0, double factor2 = 1.0,
                                                Kernel::StringUtf8 name = {});

  Pixel GetRGBA8() const override { return m_pixel; }
  using Colour::GetRGBA8;
  double GetFactor1() const { return m_factor1; }
  double GetFactor2() const { return m_factor2; }
  const Kernel::StringUtf8& GetName() const { return m_name; }

  std::size_t ConsolidationHash() const override;
  bool ConsolidationEquals(const Kernel::Consolidatable& other) const override;

  void Save(Kernel::OutSerialiser& out) const override;
  bool Load(const Kernel::InSerialiser& in, Kernel::FileStore& store, std::uint16_t version) override;
  const Kernel::ClassPropertiesBase& GetObjectClassProperties() const override { return GetTypeClassProperties(); }
  bool CompareMembers(const Kernel::Serialisable& other, Kernel::CompareContext& context) const override;
  static const Kernel::ClassProperties& GetTypeClassProperties();

private:
  Pixel m_pixel;
  double m_factor1;
  double m_factor2;
  Kernel::StringUtf8 m_name;
};

} // namespace Renderer
