#pragma once
// Entries of the pixel copy.
//
// Converting copy (any source format into any destination format; the drawing thumbnail uses it with a decoded
// BMP and a destination of the BMP's own format):
//   DynamicBase<DynamicBitmap>::ExecuteDestAll<NoHint, DynamicBitmap, DynamicBMP, Copy, IdentityMask,
//       IdentitySampler, IdentityTransform, Safe, NormalBlend>(dest, source, params, nullptr x5)
//   or the shorthand CopyConvert(dest, source, params).
//   Every destination pixel inside the region becomes the source pixel at the same coordinates, converted.
//
// Same-format copy (the source buffer holds pixels of the destination's own format; the drawing import uses it
// to copy a render target's RGBA8 pixels into the placeholder of a raster image that cannot be loaded):
//   DynamicBase<DynamicBitmap>::ExecuteDestAll<DynamicsAreSameFormatHint, DynamicBitmap, DynamicBuffer, Copy,
//       IdentityMask, IdentitySampler, IdentityTransform, Safe, NormalBlend>(dest, source, params, nullptr x5)
//   or the shorthand CopySameFormat(dest, source, params).
//   Samples are copied as raw bits. A buffer whose format differs from the destination's copies nothing.
//   A graphics-processor kernel is tried first (Raster/Hardware.h); without a device, or when any step of it
//   refuses, the tiled software copy runs. Either way the copy is finished when the call returns.
//
// Common behaviour: params may be null (whole destination, not cancellable, no progress). A pending delayed load
// of the destination runs first. The region is clipped to the destination and to the source. A destination or
// source of format None does nothing to pixels. A cancel flag already set at the call stops everything but the
// delayed load; one set during the copy stops it at the next row. When the destination keeps mipmaps, every
// dirty-region entry is widened by the requested region (as given: unclipped, corners as they are) and its flag
// cleared, also after an empty or cancelled copy; in mipmap mode 1 the mipmaps are rebuilt at once.
// The call is synchronous. The progress callback of a copy that spans several tiles runs on worker threads,
// possibly at the same time on several of them, and must be safe for that. Exceptions from allocation or colour
// management pass to the caller with every tile reference given back.

#include "Raster/BMP.h"
#include "Raster/Buffer.h"
#include "Raster/Copy.h"
#include "Raster/DynamicBitmap.h"

namespace Raster {

template <class T>
struct DynamicBase;

template <>
struct DynamicBase<DynamicBitmap> {
  template <class Hint, class Dest, class Source, class Op, class Mask, class Sampler, class Transform, class Extend,
            class Blend>
  static void ExecuteDestAll(Dest* dest, const Source* source, typename Op::Params* params,
                             const typename Mask::Params* mask, const typename Transform::Params* transform,
                             const typename Sampler::Params* sampler, const typename Extend::Params* safe,
                             const typename Blend::Params* blend);
};

template <>
void DynamicBase<DynamicBitmap>::ExecuteDestAll<NoHint, DynamicBitmap, DynamicBMP, Copy, IdentityMask, IdentitySampler,
                                                IdentityTransform, Safe, NormalBlend>(
    DynamicBitmap* dest, const DynamicBMP* source, Copy::Params* params, const IdentityMask::Params* mask,
    const IdentityTransform::Params* transform, const IdentitySampler::Params* sampler, const Safe::Params* safe,
    const NormalBlend::Params* blend);

template <>
void DynamicBase<DynamicBitmap>::ExecuteDestAll<DynamicsAreSameFormatHint, DynamicBitmap, DynamicBuffer, Copy,
                                                IdentityMask, IdentitySampler, IdentityTransform, Safe, NormalBlend>(
    DynamicBitmap* dest, const DynamicBuffer* source, Copy::Params* params, const IdentityMask::Params* mask,
    const IdentityTransform::Params* transform, const IdentitySampler::Params* sampler, const Safe::Params* safe,
    const NormalBlend::Params* blend);

inline void CopyConvert(DynamicBitmap* dest, const DynamicBMP* source, Copy::Params* params = nullptr) {
  DynamicBase<DynamicBitmap>::ExecuteDestAll<NoHint, DynamicBitmap, DynamicBMP, Copy, IdentityMask, IdentitySampler,
                                             IdentityTransform, Safe, NormalBlend>(dest, source, params, nullptr,
                                                                                   nullptr, nullptr, nullptr, nullptr);
}

inline void CopySameFormat(DynamicBitmap* dest, const DynamicBuffer* source, Copy::Params* params = nullptr) {
  DynamicBase<DynamicBitmap>::ExecuteDestAll<DynamicsAreSameFormatHint, DynamicBitmap, DynamicBuffer, Copy,
                                             IdentityMask, IdentitySampler, IdentityTransform, Safe, NormalBlend>(
      dest, source, params, nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace Raster
