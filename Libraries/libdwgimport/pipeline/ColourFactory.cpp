/*
 * Packs drawing colours into RGBA pixels and wraps them as consolidated colours or solid fills;
 * the consolidated form goes through the virtual CreatePixel, so a derived factory's override
 * reaches it too.
 */
#include "pipeline/ColourFactory.h"

namespace DwgImport {

Renderer::Pixel ColourFactory::CreatePixel(OdCmEntityColor colour, OdCmTransparency transparency) const {
  // Transparency must be resolved to an alpha beforehand to show here.
  const std::uint8_t alpha = transparency.isByAlpha() ? transparency.alpha() : 255;
  return Renderer::MakePixel(colour.red(), colour.green(), colour.blue(), alpha);
}

Kernel::Consolidated<Renderer::ColourRGB> ColourFactory::CreateConsolidatedColour(OdCmEntityColor colour,
                                                                                  OdCmTransparency transparency) const {
  return Renderer::ColourRGB::Create(CreatePixel(colour, transparency), 1.0, 1.0, "");
}

std::uint32_t OdConv(const Renderer::Colour& colour) { return colour.GetRGBA8(); }

Kernel::Counted<const Renderer::FillDescriptor> MakeBackgroundColourFill(std::uint32_t pixel) {
  return Renderer::FillDescriptor::CreateSolid(pixel);
}

} // namespace DwgImport
