#include "pixelformats/CopyDispatch.h"

#include "pixelformats/ExecuteDest.h"
#include "pixelformats/SourceDispatch.h"

namespace Raster {
namespace {

template <Format D>
void ExecuteDestFromBMP(DynamicBitmap* dest, const DynamicBMP* source, Copy::Params* params) {
  BitmapOf<D>* bitmap = dest->Get<D>();
  ExecuteDest(bitmap, params, [&] { DynamicBase<DynamicBMP>::ExecuteSourceHeterogenous<D>(bitmap, source, params); });
}

} // namespace

template <>
void DynamicBase<DynamicBitmap>::ExecuteDestAll<NoHint, DynamicBitmap, DynamicBMP, Copy, IdentityMask, IdentitySampler,
                                                IdentityTransform, Safe, NormalBlend>(
    DynamicBitmap* dest, const DynamicBMP* source, Copy::Params* params, const IdentityMask::Params*,
    const IdentityTransform::Params*, const IdentitySampler::Params*, const Safe::Params*, const NormalBlend::Params*) {
  if (!dest || !source || !dest->GetBitmap()) return;
  switch (dest->GetFormat()) {
    case Format::RGBA8: return ExecuteDestFromBMP<Format::RGBA8>(dest, source, params);
    case Format::RGBA16: return ExecuteDestFromBMP<Format::RGBA16>(dest, source, params);
    case Format::IA8: return ExecuteDestFromBMP<Format::IA8>(dest, source, params);
    case Format::IA16: return ExecuteDestFromBMP<Format::IA16>(dest, source, params);
    case Format::CMYKA8: return ExecuteDestFromBMP<Format::CMYKA8>(dest, source, params);
    case Format::LabA16: return ExecuteDestFromBMP<Format::LabA16>(dest, source, params);
    case Format::A8: return ExecuteDestFromBMP<Format::A8>(dest, source, params);
    case Format::A16: return ExecuteDestFromBMP<Format::A16>(dest, source, params);
    case Format::RGBAF: return ExecuteDestFromBMP<Format::RGBAF>(dest, source, params);
    case Format::AF: return ExecuteDestFromBMP<Format::AF>(dest, source, params);
    case Format::None: return;
  }
}

} // namespace Raster
