// Strokes and fills of entities, and the colour factories that apply the override colour.
#include <algorithm>

#include "geometry/LinetypeWrapper.h"
#include "pipeline/DOMBuilder.h"

namespace DwgImport {

namespace {

// Turns an entity's resolved colour, transparency, linetype and lineweight into the descriptors
// its node is drawn with. Colours pass through the sheet's stroke or fill factory, which yields a
// packed pixel, and SharedSolid then hands out one descriptor for each distinct pixel. Line styles
// are built from the linetype and pass through Shared, which reuses descriptors in the same way.
// Both caches fill on demand and live in the builder, so a returned descriptor may serve many
// nodes.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

// With an override colour every stroke takes that colour.
class StrokeColourFactory final : public ColourFactory {
public:
  explicit StrokeColourFactory(Kernel::Consolidated<Renderer::Colour> colour) : m_overrideColour(std::move(colour)) {
    // Converted once here; without an override the pixel stays 0 and CreatePixel does not read it.
    if (m_overrideColour) m_overridePixel = m_overrideColour->GetRGBA8();
  }

  Renderer::Pixel CreatePixel(OdCmEntityColor colour, OdCmTransparency transparency) const override {
    // The override's own alpha comes with it, so the entity's transparency is ignored as well as
    // its colour.
    return m_overrideColour ? m_overridePixel : ColourFactory::CreatePixel(colour, transparency);
  }

private:
  Kernel::Consolidated<Renderer::Colour> m_overrideColour;
  Renderer::Pixel m_overridePixel = 0;
};

// With an override colour every fill keeps its lightness, compressed into the range from the override's
// lightness to white, in the override's hue, saturation and alpha.
class FillColourFactory final : public ColourFactory {
public:
  explicit FillColourFactory(Kernel::Consolidated<Renderer::Colour> colour) : m_overrideColour(std::move(colour)) {
    if (!m_overrideColour) return;
    const Renderer::HSLA hsla = m_overrideColour->GetHSLA();
    const Renderer::Pixel p = m_overrideColour->GetRGBA8();
    m_hue = hsla.h;
    m_saturation = hsla.s;
    // A grey has no meaningful hue: with equal channel bytes the saturation is forced to zero, so
    // no leftover from the HSLA conversion can tint the fills.
    if (Renderer::PixelRed(p) == Renderer::PixelGreen(p) && Renderer::PixelGreen(p) == Renderer::PixelBlue(p))
      m_saturation = 0.0f;
    m_lightness = hsla.l;
    m_alpha = hsla.a;
    // With an override lightness of 0.4 the factor is 0.6: black maps to 0.4, mid-grey 0.5 to 0.7,
    // and white stays 1.0.
    m_lightnessFactor = 1.0f - m_lightness;
    m_lightnessOffset = m_lightness;
  }

  Renderer::Pixel CreatePixel(OdCmEntityColor colour, OdCmTransparency transparency) const override {
    const Renderer::Pixel p = ColourFactory::CreatePixel(colour, transparency);
    if (!m_overrideColour) return p;
    const float r = Renderer::PixelRed(p) * (1.0f / 255.0f);
    const float g = Renderer::PixelGreen(p) * (1.0f / 255.0f);
    const float b = Renderer::PixelBlue(p) * (1.0f / 255.0f);
    // HSL lightness, the mean of the largest and smallest channel: pure red and mid-grey both give
    // about 0.5 and so end up the same colour.
    const float l = (std::max({r, g, b}) + std::min({r, g, b})) * 0.5f;
    const float lp = l * m_lightnessFactor + m_lightnessOffset;
    float out[3] = {lp, lp, lp};
    if (m_saturation != 0.0f) {
      // HSL to RGB: q is the highest channel value and pp the lowest, with lp midway. Hue 0,
      // saturation 1 and lp 0.75 give q = 1 and pp = 0.5, hence the pink (255, 128, 128).
      const float q = lp < 0.5f ? lp * (1.0f + m_saturation) : lp + m_saturation - lp * m_saturation;
      const float pp = 2.0f * lp - q;
      const float ts[3] = {m_hue + 1.0f / 3.0f, m_hue, m_hue - 1.0f / 3.0f};
      for (int i = 0; i < 3; ++i) {
        // One wrap each way is enough while the hue is a fraction of a turn from 0 to 1, since the
        // offsets are only a third.
        float t = ts[i];
        if (t < 0.0f) t += 1.0f;
        if (t > 1.0f) t -= 1.0f;
        if (t < 1.0f / 6.0f)
          out[i] = pp + (q - pp) * 6.0f * t;
        else if (t < 0.5f)
          out[i] = q;
        else if (t < 2.0f / 3.0f)
          out[i] = pp + (q - pp) * (2.0f / 3.0f - t) * 6.0f;
        else
          out[i] = pp;
      }
    }
    return Renderer::MakePixel(ToByte(out[0]), ToByte(out[1]), ToByte(out[2]), ToByte(m_alpha));
  }

private:
  Kernel::Consolidated<Renderer::Colour> m_overrideColour;
  float m_hue = 0.0f;
  float m_saturation = 0.0f;
  float m_lightness = 0.0f;
  float m_alpha = 0.0f;
  float m_lightnessFactor = 1.0f;
  float m_lightnessOffset = 0.0f;
};

} // namespace

// A null colour is valid: the factory then falls back to the base ColourFactory.
Kernel::Counted<ColourFactory> DOMBuilder::MakeStrokeColourFactory(Kernel::Consolidated<Renderer::Colour> colour) {
  return Kernel::MakeCounted<StrokeColourFactory>(std::move(colour));
}

Kernel::Counted<ColourFactory> DOMBuilder::MakeFillColourFactory(Kernel::Consolidated<Renderer::Colour> colour) {
  return Kernel::MakeCounted<FillColourFactory>(std::move(colour));
}

Kernel::Counted<const Renderer::LineStyleDescriptor> DOMBuilder::CreateLineStyleDescriptor(
    const OdSmartPtr<OdDbEntity>& entity, bool flag, bool solid) const {
  OdSmartPtr<OdDbLinetypeTableRecord> linetype = m_resolver.ResolveLinetype(entity);
  if (linetype.isNull()) return Renderer::LineStyleDescriptor::CreateNone();
  const LinetypeWrapper wrapper(linetype);
  // A point is a dot as wide as its line, and never narrower than one device pixel (a page pixel at the import's
  // resolution), as CAD shows points: on a layer of lineweight 0 it would otherwise be too faint to see.
  const double least = OdDbPoint::cast(entity).isNull() ? 0.0 : 1.0;
  // Here the entity's lineweight and both linetype scales are ignored: at 300 dpi each line is 300
  // / 720, about 0.42, wide, and a point is raised to 1.
  if (m_sheet.overrideLineWeights)
    return Shared(wrapper.GetLineStyleDescriptor(std::max(m_sheet.dpi / 720.0, least), 1.0, flag, solid));
  // Lineweights count hundredths of a millimetre: 25 is 0.25 mm, which at 10 pixels per millimetre
  // is 2.5 pixels.
  const double width = std::max(m_resolver.ResolveLineWeight(entity) * 0.01 * m_sheet.pixelsPerMm, least);
  // Only the innermost layout scale applies, not the product of the stack.
  const double scale = entity->linetypeScale() * (m_sheet.linetypeScales.empty() ? 1.0 : m_sheet.linetypeScales.back());
  return Shared(wrapper.GetLineStyleDescriptor(width, scale, flag, solid));
}

Kernel::Counted<const Renderer::LineStyleDescriptor> DOMBuilder::Shared(
    Kernel::Counted<const Renderer::LineStyleDescriptor> descriptor) const {
  // Line styles are consolidated: equal ones are one object. Only centred strokes are shared.
  if (!descriptor || descriptor->GetStrokeAlignment() != Renderer::LineStyleDescriptor::StrokeCentre) return descriptor;
  // The key is the line style's address, which works only because equal styles are one object.
  auto& shared = m_lineStyles[descriptor->GetLineStyle().Get()];
  if (!shared) shared = std::move(descriptor);
  return shared;
}

Kernel::Counted<const Renderer::FillDescriptor> DOMBuilder::SharedSolid(Renderer::Pixel pixel) const {
  // The pixel includes alpha, so equal colours of different transparency get separate descriptors.
  auto& shared = m_solids[pixel];
  if (!shared) shared = Renderer::FillDescriptor::CreateSolid(pixel);
  return shared;
}

Kernel::Counted<const Renderer::FillDescriptor> DOMBuilder::GetStrokeDescriptor(
    const OdSmartPtr<OdDbEntity>& entity) const {
  return SharedSolid(
      m_sheet.strokeColours->CreatePixel(m_resolver.ResolveColour(entity), m_resolver.ResolveTransparency(entity)));
}

Kernel::Counted<const Renderer::FillDescriptor> DOMBuilder::GetFillDescriptor(
    const OdSmartPtr<OdDbEntity>& entity) const {
  return SharedSolid(
      m_sheet.fillColours->CreatePixel(m_resolver.ResolveColour(entity), m_resolver.ResolveTransparency(entity)));
}

} // namespace DwgImport
