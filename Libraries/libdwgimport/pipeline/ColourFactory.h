#pragma once
// Turns a resolved drawing colour and transparency into an 8-bit RGBA pixel. The base reads the colour's RGB
// bytes and the transparency's alpha; the translator's stroke and fill factories apply the override colour.

#include <cstdint>

#include "Cm/CmColor.h"
#include "Kernel/Consolidated.h"
#include "Kernel/Counted.h"
#include "Renderer/Colour.h"
#include "Renderer/FillDescriptor.h"

namespace DwgImport {

class ColourFactory : public Kernel::Countable {
public:
  ~ColourFactory() override = default;
  // Colours of other methods than by-colour are read from the same bytes; only a by-alpha transparency gives
  // its alpha, anything else is opaque.
  virtual Renderer::Pixel CreatePixel(OdCmEntityColor colour, OdCmTransparency transparency) const;
  Kernel::Consolidated<Renderer::ColourRGB> CreateConsolidatedColour(OdCmEntityColor colour,
                                                                     OdCmTransparency transparency) const;
};

// A document colour as the 8-bit RGBA pixel the translator draws with.
std::uint32_t OdConv(const Renderer::Colour& colour);
// The solid fill that paints a background of that pixel (an artboard's, or the model-space background node's).
Kernel::Counted<const Renderer::FillDescriptor> MakeBackgroundColourFill(std::uint32_t pixel);

} // namespace DwgImport
