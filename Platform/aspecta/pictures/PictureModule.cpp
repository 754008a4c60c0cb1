// The module's entry: the decoders whose libraries only pictures of their kinds need.

#include "PictureDecoders.h"

extern "C" const void* cad_picture_decoders() {
  static const PictureDecoders::ModuleDecoders decoders{
      PictureDecoders::kModuleVersion, sizeof(PictureDecoders::ModuleDecoders), &PictureDecoders::DecodeJpeg,
      &PictureDecoders::DecodeTiff, &PictureDecoders::DecodeGif};
  return &decoders;
}
