#pragma once
// A render target whose pixels are handed out as a raster buffer (8-bit RGBA, straight alpha).

#include "Raster/Buffer.h"
#include "Renderer/ImageRenderTarget.h"

namespace Renderer {

class BitmapRenderTarget : public ImageRenderTarget, public Kernel::Countable {
public:
  // Only the 8-bit RGBA format (0) is offered; other formats give null. The profile set (any type) is accepted:
  // the target works in device RGB.
  template <typename ProfileSet>
  static Kernel::Counted<BitmapRenderTarget> Create(Raster::Format format, const ProfileSet&) {
    return Create(format);
  }
  static Kernel::Counted<BitmapRenderTarget> Create(Raster::Format format);

  // Starts over with a transparent image of the given size.
  void SetSize(int width, int height) { Resize(width, height); }
  // A copy of the pixels (null for an invalid target).
  Kernel::Counted<Raster::DynamicBuffer> GetPixels() const;

private:
  BitmapRenderTarget() : ImageRenderTarget(1, 1) {}
};

} // namespace Renderer
