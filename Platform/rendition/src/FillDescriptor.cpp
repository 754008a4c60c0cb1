#include "Renderer/FillDescriptor.h"

namespace Renderer {

// One for the process: a drawing gives it to most of its nodes. It is never released.
Kernel::Counted<const FillDescriptor> FillDescriptor::CreateNone() {
  static const auto* none = [] {
    auto* made = new FillDescriptor();
    made->AddRef();
    return made;
  }();
  return Kernel::Counted<const FillDescriptor>(none);
}

Kernel::Counted<const FillDescriptor> FillDescriptor::CreateSolid(Pixel pixel) {
  return Kernel::Counted<const FillDescriptor>(
      new FillDescriptor(FillSolid::Create(pixel), Raster::AffineTransform::Params(), 0));
}

bool FillDescriptor::GetSolidPixel(Pixel& pixel) const {
  const auto* solid = dynamic_cast<const FillSolid*>(m_fill.Get());
  if (!solid) return false;
  pixel = solid->GetPixel();
  return true;
}

} // namespace Renderer
