#include "OpenCLFragments.h"

namespace Raster::OpenCLFragments {

// Source pixels are read from global memory: a whole image does not fit the small constant memory of a graphics
// processor. The kernel's parameter block (at most 1024 floats) does. Filter stores into the kernel's own staging
// pixel, which the destination access then spreads over the planes, so its stream is a private pointer.
const char* const kPrelude = R"CL(
#define constant_address_space __global const
#define params_address_space __constant
#define device_address_space
)CL";

const char* const kPixelCentre = R"CL(
inline int2 TransformPixelCenterToInt(int2 location, params_address_space float* transform_params)
{
    const float2 centre = convert_float2(location) + (float2)(0.5f, 0.5f);
    return convert_int2_rtn(Transform(centre, transform_params));
}
)CL";

namespace {

// One pixel of a format, as the kernel sees it: a vector of the sample type, or for the 5-channel format a struct
// of five bytes (no vector has five lanes). The source and destination traits share that struct, so that the
// identity conversion can assign one to the other.
#define RASTER_PIXEL5_TYPE                          \
  "#ifndef RASTER_PIXEL5\n"                         \
  "#define RASTER_PIXEL5\n"                         \
  "typedef struct { uchar c[5]; } raster_pixel5;\n" \
  "#endif\n"

// clang-format off
#define RASTER_SOURCE_TRAITS(pixel) "\ntypedef " pixel " source_type;\n"
#define RASTER_DEST_TRAITS(pixel, sample, channels, tileWidth, fromFloat) \
  "\ntypedef " pixel " dest_type;\n"                                     \
  "typedef " sample " dest_sample;\n"                                    \
  "#define DEST_CHANNELS " channels "\n"                                 \
  "#define DEST_TILE_WIDTH " tileWidth "\n"                              \
  "#define dest_sample_to_float(v) convert_float(v)\n"                   \
  "#define dest_sample_from_float(v) " fromFloat "\n"
// clang-format on

#define RASTER_FORMAT_FRAGMENTS(name, pixel, sample, channels, tileWidth, fromFloat) \
  const char* const k##name##SourceTraits = RASTER_SOURCE_TRAITS(pixel);             \
  const char* const k##name##DestTraits = RASTER_DEST_TRAITS(pixel, sample, channels, tileWidth, fromFloat);

RASTER_FORMAT_FRAGMENTS(RGBA8, "uchar4", "uchar", "4", "256", "convert_uchar_sat_rte(v)")
RASTER_FORMAT_FRAGMENTS(RGBA16, "ushort4", "ushort", "4", "128", "convert_ushort_sat_rte(v)")
RASTER_FORMAT_FRAGMENTS(IA8, "uchar2", "uchar", "2", "256", "convert_uchar_sat_rte(v)")
RASTER_FORMAT_FRAGMENTS(IA16, "ushort2", "ushort", "2", "128", "convert_ushort_sat_rte(v)")
RASTER_FORMAT_FRAGMENTS(LabA16, "ushort4", "ushort", "4", "128", "convert_ushort_sat_rte(v)")
RASTER_FORMAT_FRAGMENTS(A8, "uchar", "uchar", "1", "256", "convert_uchar_sat_rte(v)")
RASTER_FORMAT_FRAGMENTS(A16, "ushort", "ushort", "1", "128", "convert_ushort_sat_rte(v)")
RASTER_FORMAT_FRAGMENTS(RGBAF, "float4", "float", "4", "64", "(v)")
RASTER_FORMAT_FRAGMENTS(AF, "float", "float", "1", "64", "(v)")
const char* const kCMYKA8SourceTraits = RASTER_PIXEL5_TYPE RASTER_SOURCE_TRAITS("raster_pixel5");
const char* const kCMYKA8DestTraits =
    RASTER_PIXEL5_TYPE RASTER_DEST_TRAITS("raster_pixel5", "uchar", "5", "256", "convert_uchar_sat_rte(v)");

#undef RASTER_FORMAT_FRAGMENTS
#undef RASTER_DEST_TRAITS
#undef RASTER_SOURCE_TRAITS
#undef RASTER_PIXEL5_TYPE

// No mask: the kernel's mask inputs are placeholders.
const char* const kMaskTraits = "\ntypedef float mask_type;\n";

const char* const kIdentityConversion = R"CL(
inline dest_type Convert(source_type pixel)
{
    return pixel;
}
)CL";

// A buffer: rows of interleaved pixels, one after another.
const char* const kSourceAccess = R"CL(
inline source_type ReadSource(constant_address_space source_type* pixels, uint2 bounds, int2 location)
{
    return pixels[(size_t)location.y * bounds.x + (size_t)location.x];
}
)CL";

// A bitmap's device copy holds its tiles as the host does: channel by channel, each channel's grid row by row,
// each tile 256 rows of DEST_TILE_WIDTH samples. A pixel's samples are reached through its private copy, whose
// lanes lie one after another whatever the pixel type.
const char* const kDestAccess = R"CL(
inline __global dest_sample* DestSample(__global dest_sample* planes, uint2 bounds, int2 location, int channel)
{
    const size_t columns = (bounds.x + DEST_TILE_WIDTH - 1) / DEST_TILE_WIDTH;
    const size_t rows = (bounds.y + 255) / 256;
    const size_t tile = (size_t)channel * columns * rows + (size_t)(location.y / 256) * columns
                        + (size_t)(location.x / DEST_TILE_WIDTH);
    return planes + tile * (256 * DEST_TILE_WIDTH) + (size_t)(location.y % 256) * DEST_TILE_WIDTH
           + (size_t)(location.x % DEST_TILE_WIDTH);
}

inline dest_type ReadDest(__global dest_sample* planes, uint2 bounds, int2 location)
{
    dest_type pixel;
    dest_sample* samples = (dest_sample*)&pixel;
    for (int c = 0; c < DEST_CHANNELS; ++c)
        samples[c] = *DestSample(planes, bounds, location, c);
    return pixel;
}

inline void WriteDest(__global dest_sample* planes, uint2 bounds, int2 location, dest_type pixel)
{
    const dest_sample* samples = (const dest_sample*)&pixel;
    for (int c = 0; c < DEST_CHANNELS; ++c)
        *DestSample(planes, bounds, location, c) = samples[c];
}
)CL";

// Full coverage keeps the processed pixel bit for bit; partial coverage mixes each sample.
const char* const kNormalBlend = R"CL(
inline dest_type Blend(dest_type source, dest_type dest, float coverage)
{
    if (coverage >= 1.0f)
        return source;
    if (coverage <= 0.0f)
        return dest;
    dest_type out;
    const dest_sample* s = (const dest_sample*)&source;
    const dest_sample* d = (const dest_sample*)&dest;
    dest_sample* o = (dest_sample*)&out;
    for (int c = 0; c < DEST_CHANNELS; ++c)
        o[c] = dest_sample_from_float(mix(dest_sample_to_float(d[c]), dest_sample_to_float(s[c]), coverage));
    return out;
}
)CL";

// Outside the source every sample reads as zero; nothing outside it is ever touched.
const char* const kSafeExtend = R"CL(
inline source_type Extend(int2 location, uint2 source_bounds, constant_address_space source_type* input_pixels,
                          params_address_space float* source_params)
{
    if (location.x >= 0 && location.y >= 0 && (uint)location.x < source_bounds.x
        && (uint)location.y < source_bounds.y)
        return ReadSource(input_pixels, source_bounds, location);
    source_type outside;
    uchar* bytes = (uchar*)&outside;
    for (uint i = 0; i < sizeof(source_type); ++i)
        bytes[i] = 0;
    return outside;
}
)CL";

// One work item per pixel of the rectangle (the launch's global offset is the rectangle's corner). The parameter
// block opens with seven offsets into itself, where the parameters of the source, the destination, the mask, the
// transform, the sampler, the process and the filter begin.
const char* const kPerPixel = R"CL(
__kernel void PerPixel(__global const source_type* input_pixels, uint2 source_bounds,
                       __global dest_sample* dest_planes, uint2 dest_bounds,
                       __global const mask_type* mask_pixels, uint2 mask_bounds,
                       __global const mask_type* secondary_mask_pixels, uint2 secondary_mask_bounds,
                       __global const void* sampler_pixels, uint2 sampler_bounds,
                       params_address_space float* params, __global const void* process_pixels)
{
    const int2 location = (int2)((int)get_global_id(0), (int)get_global_id(1));
    params_address_space float* source_params = params + (int)params[0];
    params_address_space float* mask_params = params + (int)params[2];
    params_address_space float* transform_params = params + (int)params[3];
    params_address_space float* sampler_params = params + (int)params[4];
    params_address_space float* process_params = params + (int)params[5];
    params_address_space float* filter_params = params + (int)params[6];

    const float mask = ReadMask(location, mask_bounds, mask_pixels, secondary_mask_bounds, secondary_mask_pixels,
                                mask_params);
    const dest_type source = Convert(Sample(location, source_bounds, input_pixels, source_params, transform_params,
                                            sampler_params, sampler_bounds, sampler_pixels));
    const dest_type dest = ReadDest(dest_planes, dest_bounds, location);
    const dest_type result = Blend(Process(source, dest, mask, process_params, process_pixels), dest, mask);
    dest_type stored;
    Filter(result, &stored, filter_params);
    WriteDest(dest_planes, dest_bounds, location, stored);
}
)CL";

const char* SourceTraits(Format format) {
  switch (format) {
    case Format::RGBA8: return kRGBA8SourceTraits;
    case Format::RGBA16: return kRGBA16SourceTraits;
    case Format::IA8: return kIA8SourceTraits;
    case Format::IA16: return kIA16SourceTraits;
    case Format::CMYKA8: return kCMYKA8SourceTraits;
    case Format::LabA16: return kLabA16SourceTraits;
    case Format::A8: return kA8SourceTraits;
    case Format::A16: return kA16SourceTraits;
    case Format::RGBAF: return kRGBAFSourceTraits;
    case Format::AF: return kAFSourceTraits;
    case Format::None: return nullptr;
  }
  return nullptr;
}

const char* DestTraits(Format format) {
  switch (format) {
    case Format::RGBA8: return kRGBA8DestTraits;
    case Format::RGBA16: return kRGBA16DestTraits;
    case Format::IA8: return kIA8DestTraits;
    case Format::IA16: return kIA16DestTraits;
    case Format::CMYKA8: return kCMYKA8DestTraits;
    case Format::LabA16: return kLabA16DestTraits;
    case Format::A8: return kA8DestTraits;
    case Format::A16: return kA16DestTraits;
    case Format::RGBAF: return kRGBAFDestTraits;
    case Format::AF: return kAFDestTraits;
    case Format::None: return nullptr;
  }
  return nullptr;
}

} // namespace

const char* Get(HardwareFragment kind, Format format) {
  switch (kind) {
    case HardwareFragment::SourceTraits: return SourceTraits(format);
    case HardwareFragment::DestTraits: return DestTraits(format);
    case HardwareFragment::MaskTraits: return kMaskTraits;
    case HardwareFragment::IdentityConversion: return kIdentityConversion;
    case HardwareFragment::PerPixel: return IsImageFormat(format) ? kPerPixel : nullptr;
    case HardwareFragment::SourceAccess: return IsImageFormat(format) ? kSourceAccess : nullptr;
    case HardwareFragment::DestAccess: return IsImageFormat(format) ? kDestAccess : nullptr;
    case HardwareFragment::Blend: return IsImageFormat(format) ? kNormalBlend : nullptr;
    case HardwareFragment::Extend: return IsImageFormat(format) ? kSafeExtend : nullptr;
  }
  return nullptr;
}

} // namespace Raster::OpenCLFragments
