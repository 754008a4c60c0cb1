// The same-format copy from a buffer: the destination's format selects the code, the graphics-processor path is
// tried first and the software engine runs when it declines.
#include "pixelformats/BufferSource.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/CopyEngine.h"
#include "pixelformats/ExecuteDest.h"
#include "pixelformats/HardwareCopy.h"

namespace Raster {

// Holds the choice between the two copy paths for one format. A rectangle reaches it already
// clipped to both the bitmap and the buffer, and it does no bounds check of its own.
template <Format F>
struct Architecture {
  static void Execute(const BufferOf<F>* source, BitmapOf<F>* dest, Copy& copy, Kernel::RectT<int> rect,
                      const IdentityMask::Params* mask, const IdentityTransform::Params* transform,
                      const IdentitySampler::Params* sampler, const NormalBlend::Params* blend) {
    // With nothing to copy, neither path starts and the executed flag is left as it was.
    if (rect.IsEmpty()) return;
    // A true result means the copy is done, so the software engine must not run as well. The
    // executed flag is optional and has to be set here, because this branch returns before the
    // software path.
    if (Hardware<DefaultImplementation>::Process<F>(source, dest, copy, rect, mask, transform, sampler, blend)) {
      if (copy.executed) *copy.executed = true;
      return;
    }
    // Mask, transform, sampler and blend go to the hardware attempt only; the software engine
    // copies pixels straight across without them.
    ProcessBase<Copy>::ExecuteSoftware(PixelFormats::BufferSource<F>(source), dest, copy, rect);
  }
};

namespace {

template <Format F>
void ExecuteDestFromBuffer(DynamicBitmap* dest, const DynamicBuffer* source, Copy::Params* params,
                           const IdentityMask::Params* mask, const IdentityTransform::Params* transform,
                           const IdentitySampler::Params* sampler, const NormalBlend::Params* blend) {
  BitmapOf<F>* bitmap = dest->Get<F>();
  ExecuteDest(bitmap, params, [&] {
    const BufferBase* buffer = source->GetBuffer();
    // The buffer is read as the destination's format: one of another format would be read past its end.
    if (!buffer || buffer->GetFormat() != F) return;
    // A missing region means the whole bitmap. Clipping to the buffer too keeps reads inside a
    // smaller source: for a 100 by 100 bitmap, a 60 by 80 buffer and region (50,50,120,120), the
    // first intersection gives (50,50,100,100) and the second (50,50,60,80).
    const Kernel::RectT<int> bounds(0, 0, bitmap->Width(), bitmap->Height());
    const Kernel::RectT<int> requested = params && params->region ? *params->region : bounds;
    const Kernel::RectT<int> clipped =
        IntersectRects(IntersectRects(requested, bounds), Kernel::RectT<int>(0, 0, buffer->Width(), buffer->Height()));
    Copy copy{};
    ProcessBase<Copy>::Fill(copy, clipped, params);
    // The downcast is valid only because the format was compared with F above.
    Architecture<F>::Execute(static_cast<const BufferOf<F>*>(buffer), bitmap, copy, clipped, mask, transform, sampler,
                             blend);
  });
}

} // namespace

template <>
void DynamicBase<DynamicBitmap>::ExecuteDestAll<DynamicsAreSameFormatHint, DynamicBitmap, DynamicBuffer, Copy,
                                                IdentityMask, IdentitySampler, IdentityTransform, Safe, NormalBlend>(
    DynamicBitmap* dest, const DynamicBuffer* source, Copy::Params* params, const IdentityMask::Params* mask,
    const IdentityTransform::Params* transform, const IdentitySampler::Params* sampler, const Safe::Params*,
    const NormalBlend::Params* blend) {
  // The bitmap object can exist without pixel storage, as it does for format None, so its inner
  // bitmap is checked as well.
  if (!dest || !source || !dest->GetBitmap()) return;
  const auto run = [&]<Format F>() { ExecuteDestFromBuffer<F>(dest, source, params, mask, transform, sampler, blend); };
  // There is no default case: a tag outside the enumerators falls through and nothing is copied.
  switch (dest->GetFormat()) {
    case Format::RGBA8: return run.operator()<Format::RGBA8>();
    case Format::RGBA16: return run.operator()<Format::RGBA16>();
    case Format::IA8: return run.operator()<Format::IA8>();
    case Format::IA16: return run.operator()<Format::IA16>();
    case Format::CMYKA8: return run.operator()<Format::CMYKA8>();
    case Format::LabA16: return run.operator()<Format::LabA16>();
    case Format::A8: return run.operator()<Format::A8>();
    case Format::A16: return run.operator()<Format::A16>();
    case Format::RGBAF: return run.operator()<Format::RGBAF>();
    case Format::AF: return run.operator()<Format::AF>();
    case Format::None: return;
  }
}

} // namespace Raster
