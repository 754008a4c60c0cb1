/*
 * Turns the source's run-time format into a template argument, the destination's being fixed at
 * compile time already. A call enters through ExecuteSourceHeterogenous, whose body the macro at
 * the end generates, goes on to DispatchSource for the switch, and ends in CopyPair, which runs
 * the engine with the kernel for that one pair. The class template's member is only declared here,
 * so a destination format links only if some .cpp names it in the macro.
 */
#pragma once
// The second dispatch level of the converting copy: the source's format selects the pair's engine instance.
// Each destination family's .cpp instantiates ExecuteSourceHeterogenous for its formats.

#include "Raster/BMP.h"
#include "Raster/Bitmap.h"
#include "Raster/Copy.h"
#include "pixelformats/BmpSource.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/CopyEngine.h"

namespace Raster {

template <>
struct DynamicBase<DynamicBMP> {
  template <Format D>
  static void ExecuteSourceHeterogenous(BitmapOf<D>* dest, const DynamicBMP* source, Copy::Params* params);
};

} // namespace Raster

namespace PixelFormats {

template <Format D, Format S>
void CopyPair(Raster::BitmapOf<D>* dest, const Raster::BMPBase* source, Raster::Copy::Params* params) {
  // The state and kernel are built anew on the stack for each copy, so concurrent copies share
  // neither.
  Raster::Copy state{};
  const BmpSource<D, S> kernel(source);
  Raster::ProcessBase<Raster::Copy>::Execute(state, dest, kernel, params);
}

template <Format D>
void DispatchSource(Raster::BitmapOf<D>* dest, const Raster::DynamicBMP* source, Raster::Copy::Params* params) {
  // The source pointer is used unchecked and must not be null, but a source without pixel storage
  // is accepted and copies nothing.
  const Raster::BMPBase* bmp = source->GetBMP();
  if (!bmp) return;
  // Each case instantiates a separate engine for its pair. A format outside the list matches no
  // case and leaves the destination untouched.
  switch (source->GetFormat()) {
    case Format::RGBA8: return CopyPair<D, Format::RGBA8>(dest, bmp, params);
    case Format::RGBA16: return CopyPair<D, Format::RGBA16>(dest, bmp, params);
    case Format::IA8: return CopyPair<D, Format::IA8>(dest, bmp, params);
    case Format::IA16: return CopyPair<D, Format::IA16>(dest, bmp, params);
    case Format::CMYKA8: return CopyPair<D, Format::CMYKA8>(dest, bmp, params);
    case Format::LabA16: return CopyPair<D, Format::LabA16>(dest, bmp, params);
    case Format::A8: return CopyPair<D, Format::A8>(dest, bmp, params);
    case Format::A16: return CopyPair<D, Format::A16>(dest, bmp, params);
    case Format::RGBAF: return CopyPair<D, Format::RGBAF>(dest, bmp, params);
    case Format::AF: return CopyPair<D, Format::AF>(dest, bmp, params);
    case Format::None: return;
  }
}

} // namespace PixelFormats

// Defines the source dispatch of destination format F; each destination family's .cpp names its formats.
#define PIXELFORMATS_DESTINATION(F)                                                                                 \
  template <>                                                                                                       \
  void Raster::DynamicBase<Raster::DynamicBMP>::ExecuteSourceHeterogenous<Raster::Format::F>(                       \
      Raster::BitmapOf<Raster::Format::F> * dest, const Raster::DynamicBMP* source, Raster::Copy::Params* params) { \
    PixelFormats::DispatchSource<Raster::Format::F>(dest, source, params);                                          \
  }
