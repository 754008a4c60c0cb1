#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <unistd.h>

#include <jpeglib.h>

#include "Aspecta/DocumentRenderer.h"
#include "Aspecta/ImageImporter.h"
#include "Kernel/Bounds.h"
#include "Kernel/PrivateModule.h"
#include "PictureDecoders.h"

using namespace Renderer;

namespace {

struct TempFile {
  explicit TempFile(const char* ext) : path("/tmp/cad_import_test_" + std::to_string(::getpid()) + "." + ext) {}
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

Kernel::Counted<ImageNode> Import(const std::string& path) {
  return ImageImporter(ConvertToDefaultProfileNo)
      .CreateNodeFromDataSource(Kernel::DataSourceFactory::CreateDataSourceFromPath(path));
}

} // namespace

TEST(ImageImporter, PngBecomesAnRgbaBitmapNodeThatDraws) {
  TempFile png("png");
  {
    ImageRenderTarget picture(3, 2);
    picture.Clear(MakePixel(0, 0, 255, 255));
    Geometry::PolyCurveDbl corner;
    corner.AddRectangle(Kernel::RectT<double>(0, 0, 1, 1));
    picture.FillCurves(corner, *FillDescriptor::CreateSolid(MakePixel(255, 0, 0, 255)));
    ASSERT_TRUE(picture.WritePng(png.path));
  }
  auto node = Import(png.path);
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->GetDataSource());
  ASSERT_TRUE(node->GetBitmap());
  EXPECT_EQ(node->GetBitmap()->GetFormat(), Raster::Format::RGBA8);
  EXPECT_EQ(node->GetBoundingBox(), Kernel::RectT<double>(0, 0, 3, 2));

  auto spread = Kernel::MakeCounted<SpreadNode>(Kernel::RectT<double>(0, 0, 3, 2));
  spread->AddChildBack(0, node);
  auto image = DocumentRenderer::RenderSpread(*spread, RenderOptions{});
  EXPECT_EQ(image->GetPixel(0, 0), MakePixel(255, 0, 0, 255));
  EXPECT_EQ(image->GetPixel(2, 1), MakePixel(0, 0, 255, 255));
}

TEST(ImageImporter, UnreadablePicturesGiveNoNode) {
  TempFile bad("bin");
  const std::string cases[] = {
      std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),  // truncated PNG
      std::string("\xFF\xD8\xFF\xE0 not really a jpeg"), // JPEG signature, broken body
      std::string("GIF89a"),                             // GIF signature, nothing after it
      std::string("II*\0\x08\0\0\0", 8),                 // TIFF header, no directory
      std::string("BM\0\0\0\0"),                         // BMP signature, no header
      std::string("%PDF-1.4 not a picture"),             // unknown kind
      std::string(),                                     // empty
  };
  for (const auto& bytes : cases) {
    std::ofstream(bad.path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    EXPECT_FALSE(Import(bad.path));
  }
  EXPECT_FALSE(Import("/no/such/picture.png"));
  EXPECT_FALSE(ImageImporter().CreateNodeFromDataSource(nullptr));
}

namespace {

std::vector<std::byte> FixtureBytes(const std::string& name) {
  std::ifstream in(std::filesystem::path(CAD_SOURCE_DIR) / "Platform/aspecta/tests/data" / name, std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

// The fixtures of tests/data hold one picture of 4 x 9 pixels, pixel (x, y) = (28y, 60x, 200), in each layout
// listed here; transparent.gif leaves the colour (0, 60, 200) clear. The BMPs of 16 bits a pixel keep 5 or 6 bits
// of each colour: their samples come within 8 of the picture's.
const char* const kFixtures[] = {"rgb24.bmp",  "pal8.bmp",  "rgb565.bmp",     "rgb565-info.bmp", "rgb555-info.bmp",
                                 "argb32.bmp", "rle8.bmp",  "rgb.tif",        "lzw-msb.tif",     "pal.tif",
                                 "tiled.tif",  "plain.gif", "interlaced.gif", "transparent.gif"};

int Tolerance(const std::string& name) { return name.starts_with("rgb5") ? 8 : 0; }

std::uint8_t Sample(const Kernel::Counted<Raster::DynamicBitmap>& bitmap, int c, int x, int y) {
  return bitmap->GetBitmap()->ReadSample<std::uint8_t>(c, x, y);
}

} // namespace

// BMP, TIFF and GIF pictures used to be left as placeholders; only PNG and JPEG were read. BMPs of 16 bits a
// pixel and those whose colours masks place were refused as well.
TEST(ImageImporter, BmpTiffAndGifPicturesReadAsTheirPixels) {
  for (const std::string name : kFixtures) {
    SCOPED_TRACE(name);
    ImageImporter::Refusal why = ImageImporter::Refusal::Unreadable;
    std::vector<std::pair<int, int>> offered;
    const auto bitmap = ImageImporter::DecodeBytes(
        FixtureBytes(name),
        [&](int w, int h) {
          offered.emplace_back(w, h);
          return true;
        },
        &why);
    EXPECT_EQ(why, ImageImporter::Refusal::None);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(offered, (std::vector<std::pair<int, int>>{{4, 9}}));
    ASSERT_EQ(bitmap->GetBitmap()->Width(), 4);
    ASSERT_EQ(bitmap->GetBitmap()->Height(), 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool clear = name == "transparent.gif" && x == 1 && y == 0;
        EXPECT_EQ(Sample(bitmap, 3, x, y), clear ? 0 : 255) << x << "," << y;
        if (clear) continue;
        EXPECT_NEAR(Sample(bitmap, 0, x, y), 28 * y, Tolerance(name)) << x << "," << y;
        EXPECT_NEAR(Sample(bitmap, 1, x, y), 60 * x, Tolerance(name)) << x << "," << y;
        EXPECT_NEAR(Sample(bitmap, 2, x, y), 200, Tolerance(name)) << x << "," << y;
      }
  }
  TempFile tiff("tif");
  const auto bytes = FixtureBytes("rgb.tif");
  std::ofstream(tiff.path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  auto node = Import(tiff.path);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetBoundingBox(), Kernel::RectT<double>(0, 0, 4, 9));
}

namespace {

// A run-length encoded BMP of the given size and bits a pixel (4 or 8) whose palette is red, green, blue and
// white, its codes `data`; `topDown` stores a negative height.
std::vector<std::byte> RleBmp(int width, int height, int bits, const std::vector<std::uint8_t>& data,
                              bool topDown = false) {
  std::vector<std::uint8_t> file(14 + 40 + 16);
  const auto le = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  le(2, std::uint32_t(file.size() + data.size()), 4);
  le(10, std::uint32_t(file.size()), 4);
  le(14, 40, 4);
  le(18, std::uint32_t(width), 4);
  le(22, std::uint32_t(topDown ? -height : height), 4);
  le(26, 1, 2);
  le(28, std::uint32_t(bits), 2);
  le(30, bits == 8 ? 1 : 2, 4);
  le(46, 4, 4);
  const std::uint32_t palette[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (int i = 0; i < 4; ++i) le(54 + 4 * std::size_t(i), palette[i], 4);
  file.insert(file.end(), data.begin(), data.end());
  std::vector<std::byte> bytes(file.size());
  std::memcpy(bytes.data(), file.data(), file.size());
  return bytes;
}

} // namespace

// Run-length encoded BMPs (4 and 8 bits a pixel) used to be left as placeholders. Each kind of code is read: runs
// (of two alternating indices at 4 bits), indices stored as they are with their padding, ends of rows, moves and
// the end of the picture; pixels that no code reaches are clear, runs past a row's end are cut there. Codes that
// end before the picture does refuse it, as does a top-down height, which such bitmaps cannot have.
TEST(ImageImporter, RunLengthEncodedBmpsReadTheirCodes) {
  struct Case {
    const char* name;
    int bits;
    std::vector<std::uint8_t> data;
    // Rows top first: r, g, b, w for the palette's colours, '.' for clear; empty when refused.
    std::vector<std::string> rows;
    bool topDown = false;
  };
  const Case cases[] = {
      {"8-bit runs, stored indices and ends of rows",
       8,
       {3, 0, 2, 1, 0, 0, 0, 5, 3, 2, 1, 0, 3, 0, 0, 0, 5, 2, 0, 1},
       {"bbbbb", "wbgrw", "rrrgg"}},
      {"8-bit move, a row ended early, the picture ended early",
       8,
       {1, 3, 0, 2, 2, 1, 2, 1, 0, 1},
       {".....", "...gg", "w...."}},
      {"8-bit run past the row's end, no end code after the top row",
       8,
       {0, 0, 0, 0, 9, 2},
       {"bbbbb", ".....", "....."}},
      {"4-bit runs alternate their two indices, stored ones are padded",
       4,
       {5, 0x12, 0, 0, 0, 5, 0x30, 0x21, 0x00, 0, 0, 0, 2, 0x33, 0, 1},
       {"ww...", "wrbgr", "gbgbg"}},
      {"stored indices past the row's end are cut",
       8,
       {0, 7, 0, 1, 2, 3, 0, 1, 2, 0, 0, 1},
       {".....", ".....", "rgbwr"}},
      {"codes end before the top row", 8, {5, 0, 0, 0, 5, 1}, {}},
      {"stored indices end early", 8, {0, 5, 0, 1, 2}, {}},
      {"a move ends early", 8, {0, 2, 1}, {}},
      {"no codes", 8, {}, {}},
      {"stored top-down", 8, {5, 0, 0, 0, 5, 1, 0, 0, 5, 2, 0, 1}, {}, true},
  };
  const std::map<char, std::array<int, 4>> colours = {{'r', {255, 0, 0, 255}},
                                                      {'g', {0, 255, 0, 255}},
                                                      {'b', {0, 0, 255, 255}},
                                                      {'w', {255, 255, 255, 255}},
                                                      {'.', {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageImporter::Refusal why = ImageImporter::Refusal::None;
    const auto bitmap = ImageImporter::DecodeBytes(RleBmp(5, 3, c.bits, c.data, c.topDown), nullptr, &why);
    if (c.rows.empty()) {
      EXPECT_FALSE(bitmap);
      EXPECT_EQ(why, ImageImporter::Refusal::Unreadable);
      continue;
    }
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->GetBitmap()->Width(), 5);
    ASSERT_EQ(bitmap->GetBitmap()->Height(), 3);
    for (int y = 0; y < 3; ++y) {
      std::string row;
      for (int x = 0; x < 5; ++x) {
        std::array<int, 4> sample{};
        for (int ch = 0; ch < 4; ++ch) sample[std::size_t(ch)] = Sample(bitmap, ch, x, y);
        char name = '?';
        for (const auto& [letter, rgba] : colours)
          if (rgba == sample) name = letter;
        row += name;
      }
      EXPECT_EQ(row, c.rows[std::size_t(y)]) << "row " << y;
    }
  }
}

// Shortened copies of each fixture and copies with a byte of their first 128 inverted are read or refused, never
// read outside their bytes (the sanitizer build checks that); a size the caller declines is never decoded. The
// first 256 lengths are all tried, longer ones and the inverted bytes in steps: the fuzz target tries the rest.
TEST(ImageImporter, DamagedPicturesAreReadOrRefused) {
  const auto small = [](int w, int h) { return static_cast<long long>(w) * h <= 4096; };
  for (const std::string name : kFixtures) {
    SCOPED_TRACE(name);
    const std::vector<std::byte> whole = FixtureBytes(name);
    ASSERT_FALSE(whole.empty());
    for (std::size_t n = 0; n < whole.size(); n += n < 256 ? 1 : 13) {
      const auto bitmap = ImageImporter::DecodeBytes(std::span(whole.data(), n), small);
      if (bitmap) {
        EXPECT_LE(bitmap->GetBitmap()->Width() * bitmap->GetBitmap()->Height(), 4096);
      }
    }
    for (std::size_t n = 0; n < std::min<std::size_t>(whole.size(), 128); n += 3) {
      std::vector<std::byte> damaged = whole;
      damaged[n] ^= std::byte{0xFF};
      (void)ImageImporter::DecodeBytes(damaged, small);
    }
  }
}

// Sizes a header states are weighed before anything is allocated for them: past the importer's limit the picture
// is refused as too large, below it the caller's accept decides.
TEST(ImageImporter, StatedSizesAreWeighedBeforeDecoding) {
  const auto le16 = [](std::string& s, std::size_t at, unsigned v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
  };
  const auto le32 = [&](std::string& s, std::size_t at, unsigned v) {
    le16(s, at, v & 0xFFFF);
    le16(s, at + 2, v >> 16);
  };
  // A BMP of 100000 x 100000 pixels, 24 bits each, without its rows.
  std::string bmp(54, '\0');
  bmp[0] = 'B', bmp[1] = 'M';
  le32(bmp, 10, 54);
  le32(bmp, 14, 40);
  le32(bmp, 18, 100000);
  le32(bmp, 22, 100000);
  le16(bmp, 26, 1);
  le16(bmp, 28, 24);
  // A TIFF of 100000 x 100000 grey pixels: header and a directory of the entries a reader needs.
  std::string tiff("II*\0\x08\0\0\0", 8);
  const unsigned entries[][3] = {{256, 4, 100000}, {257, 4, 100000}, {258, 3, 8},      {259, 3, 1}, {262, 3, 1},
                                 {273, 4, 0},      {277, 3, 1},      {278, 4, 100000}, {279, 4, 0}};
  tiff.resize(8 + 2 + 12 * std::size(entries) + 4, '\0');
  le16(tiff, 8, unsigned(std::size(entries)));
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    const std::size_t at = 10 + 12 * i;
    le16(tiff, at, entries[i][0]);
    le16(tiff, at + 2, entries[i][1]);
    le32(tiff, at + 4, 1);
    le32(tiff, at + 8, entries[i][2]);
  }
  // A GIF of 65535 x 65535 pixels, screen and image, without its data.
  std::string gif(
      "GIF89a\xFF\xFF\xFF\xFF\x80\0\0"
      "\0\0\0\xFF\xFF\xFF"
      ",\0\0\0\0\xFF\xFF\xFF\xFF\0\x02",
      30);
  for (const std::string& file : {bmp, tiff, gif}) {
    const auto bytes = std::as_bytes(std::span(file.data(), file.size()));
    ImageImporter::Refusal why = ImageImporter::Refusal::None;
    EXPECT_FALSE(ImageImporter::DecodeBytes(bytes, nullptr, &why));
    EXPECT_EQ(why, ImageImporter::Refusal::TooManyPixels) << file.substr(0, 4);
  }
  for (const std::string name : kFixtures) {
    ImageImporter::Refusal why = ImageImporter::Refusal::None;
    EXPECT_FALSE(ImageImporter::DecodeBytes(
        FixtureBytes(name), [](int, int) { return false; }, &why));
    EXPECT_EQ(why, ImageImporter::Refusal::Declined) << name;
  }
}

// JPEG, TIFF and GIF decoders are a module beside the library, loaded by the first such picture: found in the
// build as it is installed; a folder without it is refused with the path tried and the loader's reason.
TEST(ImageImporter, DecoderModuleLoadsOrSaysWhyNot) {
  EXPECT_EQ(ImageImporter::DecoderModuleProblem(), "");
  std::string problem;
  EXPECT_FALSE(PictureDecoders::OpenModule("/no/such/folder", problem));
  EXPECT_NE(problem.find("/no/such/folder/libpicturedecoders.so"), std::string::npos) << problem;
  EXPECT_NE(problem.find("No such file"), std::string::npos) << problem;
  // The module of another build (here: one whose table has another version) is refused too.
  const std::string folder = Kernel::FolderOfLibraryHolding(reinterpret_cast<const void*>(&ImageImporter::DecodeBytes));
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(PictureDecoders::OpenModule(folder, problem));
  EXPECT_FALSE(Kernel::OpenPrivateModule(folder, PictureDecoders::kModuleFile, PictureDecoders::kModuleEntry,
                                         PictureDecoders::kModuleVersion + 1, sizeof(PictureDecoders::ModuleDecoders),
                                         problem));
  EXPECT_NE(problem.find("not the module of this build"), std::string::npos) << problem;
}

TEST(ImageNode, BitmapsOfOtherFormatsHaveNoPixels) {
  auto node = Kernel::MakeCounted<ImageNode>();
  node->SetBitmap(
      Raster::DynamicBitmap::Create(4, 4, Raster::Format::RGBA16, Raster::kNoMipmaps, Raster::kDefaultCachePolicy));
  EXPECT_FALSE(node->GetImagePixels());
  EXPECT_TRUE(Kernel::IsEmptyRectValue(node->GetBoundingBox()));
}

// A node's pixels read whole rows of its bitmap across the tiles it is kept in: a width that is no multiple of
// the tile width (256), rows of both bands of tiles.
TEST(ImageNode, PixelRowsAreTheBitmapsSamples) {
  auto bitmap =
      Raster::DynamicBitmap::Create(300, 260, Raster::Format::RGBA8, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  Raster::BitmapBase* samples = bitmap->GetBitmap();
  auto value = [](int c, int x, int y) { return std::uint8_t((x * 7 + y * 13 + c * 61) & 0xFF); };
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 300; ++x)
      for (int c = 0; c < 4; ++c) samples->WriteSample<std::uint8_t>(c, x, y, value(c, x, y));
  auto node = Kernel::MakeCounted<ImageNode>();
  node->SetBitmap(bitmap);
  ASSERT_TRUE(node->GetImagePixels());
  std::vector<std::uint8_t> row(300 * 4);
  for (int y : {0, 1, 255, 256, 259}) {
    node->GetImagePixels()->ReadRow(y, row.data());
    for (int x = 0; x < 300; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(row[std::size_t(4 * x + c)], value(c, x, y)) << "row " << y << " column " << x << " channel " << c;
  }
}

// Rows written whole land in every tile they cross, and only in their row: widths about the tile width (256).
TEST(ImageNode, RowsWrittenWholeAreTheBitmapsSamples) {
  auto value = [](int c, int x, int y) { return std::uint8_t((x * 7 + y * 13 + c * 61 + 1) & 0xFF); };
  for (int width : {1, 255, 256, 257, 513}) {
    SCOPED_TRACE(width);
    constexpr int kHeight = 258;
    auto bitmap = Raster::DynamicBitmap::Create(width, kHeight, Raster::Format::RGBA8, Raster::kNoMipmaps,
                                                Raster::kDefaultCachePolicy);
    Raster::BitmapBase* samples = bitmap->GetBitmap();
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    for (int y : {0, 255, 257}) {
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) row[std::size_t(4 * x + c)] = value(c, x, y);
      samples->WriteInterleavedRow(y, row.data());
    }
    for (int y : {0, 1, 254, 255, 256, 257})
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) {
          const bool written = y == 0 || y == 255 || y == 257;
          ASSERT_EQ(samples->ReadSample<std::uint8_t>(c, x, y), written ? value(c, x, y) : 0)
              << "row " << y << " column " << x << " channel " << c;
        }
  }
}

namespace {

// How a test JPEG is written, and how many components its file stands for when decoded (0: it does not).
struct JpegCase {
  const char* name;
  J_COLOR_SPACE input;  // JCS_RGB or JCS_GRAYSCALE
  J_COLOR_SPACE stored; // what the file holds
  bool progressive = false;
  bool arithmetic = false;
  bool cut = false; // the file ends half way through its coded picture
  int standsFor = 0;
};

// A w × h picture, pixel (x, y) = (4x, 5y, 128) (grey: 4x), as a JPEG file.
std::vector<std::byte> EncodeJpeg(const JpegCase& c, int w, int h) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  const int components = c.input == JCS_GRAYSCALE ? 1 : 3;
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = components;
  info.in_color_space = c.input;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, c.stored);
  jpeg_set_quality(&info, 95, TRUE);
  if (c.progressive) jpeg_simple_progression(&info);
  info.arith_code = c.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(std::size_t(w) * std::size_t(components));
  while (info.next_scanline < info.image_height) {
    const int y = int(info.next_scanline);
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &row[std::size_t(x * components)];
      p[0] = static_cast<unsigned char>(4 * x);
      if (components == 3) p[1] = static_cast<unsigned char>(5 * y), p[2] = 128;
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::size_t kept = size;
  if (c.cut) {
    // The coded picture follows the (last) start-of-scan marker.
    std::size_t scan = size - 2;
    while (scan > 0 && !(buffer[scan] == 0xFF && buffer[scan + 1] == 0xDA)) --scan;
    kept = scan + (size - scan) / 2;
  }
  std::vector<std::byte> bytes(kept);
  std::memcpy(bytes.data(), buffer, kept);
  std::free(buffer);
  return bytes;
}

const JpegCase kBaseline{"baseline YCbCr", JCS_RGB, JCS_YCbCr, false, false, false, 3};

} // namespace

// A JPEG file stands for its pixels (an output may carry it in their place) only when every reader decodes it
// to the pixels ours gives: 8-bit Huffman-coded grey or YCbCr samples, read without a warning.
TEST(ImageImporter, JpegFilesStandForTheirPixelsWhenReadersDecodeThemAlike) {
  const JpegCase cases[] = {
      kBaseline,
      {"grey", JCS_GRAYSCALE, JCS_GRAYSCALE, false, false, false, 1},
      {"progressive", JCS_RGB, JCS_YCbCr, true, false, false, 3},
      {"arithmetic-coded", JCS_RGB, JCS_YCbCr, false, true, false, 0},
      {"RGB samples (no colour transform)", JCS_RGB, JCS_RGB, false, false, false, 0},
      {"ending half way", JCS_RGB, JCS_YCbCr, false, false, true, 0},
  };
  constexpr int kWidth = 40, kHeight = 30;
  for (const JpegCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::byte> file = EncodeJpeg(c, kWidth, kHeight);
    const auto bitmap = ImageImporter::DecodeBytes(file, nullptr);
    ASSERT_TRUE(bitmap);
    const Raster::BitmapBase& pixels = *bitmap->GetBitmap();
    ASSERT_EQ(pixels.Width(), kWidth);
    ASSERT_EQ(pixels.Height(), kHeight);
    // Every row is written, those a damaged file lacks too; the rows it holds have the picture's colours.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(pixels.ReadSample<std::uint8_t>(3, x, y), 255) << x << "," << y;
        if (c.cut) continue;
        const bool grey = c.input == JCS_GRAYSCALE;
        EXPECT_NEAR(pixels.ReadSample<std::uint8_t>(0, x, y), 4 * x, 6) << x << "," << y;
        EXPECT_NEAR(pixels.ReadSample<std::uint8_t>(1, x, y), grey ? 4 * x : 5 * y, 6) << x << "," << y;
        EXPECT_NEAR(pixels.ReadSample<std::uint8_t>(2, x, y), grey ? 4 * x : 128, 6) << x << "," << y;
      }
    const auto encoded = pixels.GetEncodedPicture();
    if (!c.standsFor) {
      EXPECT_FALSE(encoded);
      continue;
    }
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->GetKind(), Raster::EncodedPicture::Kind::Jpeg);
    EXPECT_EQ(encoded->Components(), c.standsFor);
    EXPECT_EQ(encoded->Width(), kWidth);
    EXPECT_EQ(encoded->Height(), kHeight);
    EXPECT_TRUE(std::ranges::equal(encoded->Bytes(), file));
  }
  // Pictures of other kinds have no file to stand for them.
  for (const char* name : {"rgb24.bmp", "rgb.tif", "plain.gif"}) {
    const auto bitmap = ImageImporter::DecodeBytes(FixtureBytes(name), nullptr);
    ASSERT_TRUE(bitmap) << name;
    EXPECT_FALSE(bitmap->GetBitmap()->GetEncodedPicture()) << name;
  }
}

// Pixels written after decoding (a picture adjusted, drawn on, copied into) no longer stand for the file; reading
// them changes nothing.
TEST(ImageNode, PixelsWrittenAfterDecodingNoLongerStandForTheFile) {
  using RGBA8Bitmap = Raster::BitmapOf<Raster::Format::RGBA8>;
  const std::pair<const char*, std::function<void(Raster::DynamicBitmap&)>> writers[] = {
      {"a sample", [](Raster::DynamicBitmap& b) { b.GetBitmap()->WriteSample<std::uint8_t>(0, 1, 1, 7); }},
      {"every byte", [](Raster::DynamicBitmap& b) { b.GetBitmap()->FillBytes(0); }},
      {"a row",
       [](Raster::DynamicBitmap& b) {
         std::vector<std::uint8_t> row(std::size_t(b.GetBitmap()->Width()) * 4, 9);
         b.GetBitmap()->WriteInterleavedRow(0, row.data());
       }},
      {"a copy's host sync for writing",
       [](Raster::DynamicBitmap& b) {
         Kernel::RectT<int> all(0, 0, 4, 4);
         b.GetBitmap()->SyncHostCache(&all, true, nullptr);
       }},
      {"a copy's tiles taken for writing",
       [](Raster::DynamicBitmap& b) {
         RGBA8Bitmap::HomogenousChannelAccessor<> accessor(b.Get<Raster::Format::RGBA8>());
         accessor.PlaceAt(0, 0);
       }},
      {"a copy's hardware invalidation",
       [](Raster::DynamicBitmap& b) { b.GetBitmap()->InvalidateHardwareCache(Kernel::RectT<int>(0, 0, 4, 4)); }},
  };
  const std::vector<std::byte> file = EncodeJpeg(kBaseline, 8, 8);
  for (const auto& [what, write] : writers) {
    SCOPED_TRACE(what);
    const auto bitmap = ImageImporter::DecodeBytes(file, nullptr);
    ASSERT_TRUE(bitmap);
    Raster::BitmapBase& pixels = *bitmap->GetBitmap();
    std::vector<std::uint8_t> row(8 * 4);
    pixels.ReadInterleavedRow(3, row.data());
    (void)pixels.ReadSample<std::uint8_t>(2, 5, 5);
    Kernel::RectT<int> all(0, 0, 8, 8);
    pixels.SyncHostCache(&all, false, nullptr);
    ASSERT_TRUE(pixels.GetEncodedPicture()) << "after reads";
    write(*bitmap);
    EXPECT_FALSE(pixels.GetEncodedPicture());
  }
}

namespace {

bool HasPdftoppm() { return access("/usr/bin/pdftoppm", X_OK) == 0; }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// How far a PDF's page, rasterised by pdftoppm at 72 dpi, is from the picture drawn for the PNG output (over
// white, as the page shows it): the mean difference of a sample; -1 when pdftoppm fails. The two resample a
// picture apart, by about 2 on a smooth one; samples read wrongly (YCbCr taken for RGB) differ by tens.
double MeanDifferenceFromPng(const std::string& pdf, const Node& spread) {
  TempFile ppm("ppm");
  const std::string base = ppm.path.substr(0, ppm.path.size() - 4);
  if (std::system(("pdftoppm -r 72 -singlefile " + pdf + " " + base + " 2>/dev/null").c_str()) != 0) return -1;
  const std::string data = Slurp(ppm.path);
  const auto png = DocumentRenderer::RenderSpread(static_cast<const SpreadNode&>(spread), RenderOptions{});
  int width = 0, height = 0, max = 0, used = 0;
  if (!png || std::sscanf(data.c_str(), "P6 %d %d %d%n", &width, &height, &max, &used) != 3 ||
      width != png->GetWidth() || height != png->GetHeight() ||
      data.size() < std::size_t(used) + 1 + std::size_t(width * height * 3))
    return -1;
  const auto* shown = reinterpret_cast<const unsigned char*>(data.data()) + used + 1;
  double total = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Pixel p = png->GetPixel(x, y);
      const int a = PixelAlpha(p), drawn[] = {PixelRed(p), PixelGreen(p), PixelBlue(p)};
      for (int k = 0; k < 3; ++k)
        total += std::abs((drawn[k] * a + 255 * (255 - a) + 127) / 255 - shown[(y * width + x) * 3 + k]);
    }
  return total / (width * height * 3);
}

} // namespace

// A JPEG picture reaches the PDF as its own bytes, which its reader shows as the PNG output shows the picture;
// once its pixels were adjusted (faded halfway to white) the PDF holds those instead.
TEST(ImageImporter, JpegPicturesReachThePdfAsTheirOwnBytes) {
  if (!HasPdftoppm()) GTEST_SKIP() << "pdftoppm is not installed";
  constexpr int kWidth = 60, kHeight = 48;
  TempFile jpeg("jpg");
  const std::vector<std::byte> file = EncodeJpeg(kBaseline, kWidth, kHeight);
  std::ofstream(jpeg.path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  const auto node = Import(jpeg.path);
  ASSERT_TRUE(node);
  auto spread = Kernel::MakeCounted<SpreadNode>(Kernel::RectT<double>(0, 0, kWidth, kHeight));
  spread->AddChildBack(0, node);
  const std::string fileBytes(reinterpret_cast<const char*>(file.data()), file.size());

  TempFile pdf("pdf");
  ASSERT_TRUE(DocumentRenderer::WritePdf(*spread, pdf.path, RenderOptions{}));
  std::string written = Slurp(pdf.path);
  EXPECT_NE(written.find("/Filter /DCTDecode"), std::string::npos);
  EXPECT_NE(written.find(fileBytes), std::string::npos);
  const double asIs = MeanDifferenceFromPng(pdf.path, *spread);
  EXPECT_GE(asIs, 0.0);
  EXPECT_LT(asIs, 3.0);

  Raster::BitmapBase& pixels = *node->GetBitmap()->GetBitmap();
  std::vector<std::uint8_t> row(kWidth * 4);
  for (int y = 0; y < kHeight; ++y) {
    pixels.ReadInterleavedRow(y, row.data());
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) row[std::size_t(4 * x + c)] = std::uint8_t((row[std::size_t(4 * x + c)] + 255) / 2);
    pixels.WriteInterleavedRow(y, row.data());
  }
  ASSERT_TRUE(DocumentRenderer::WritePdf(*spread, pdf.path, RenderOptions{}));
  written = Slurp(pdf.path);
  EXPECT_EQ(written.find("/DCTDecode"), std::string::npos);
  EXPECT_EQ(written.find(fileBytes), std::string::npos);
  const double faded = MeanDifferenceFromPng(pdf.path, *spread);
  EXPECT_GE(faded, 0.0);
  EXPECT_LT(faded, 3.0);
}
