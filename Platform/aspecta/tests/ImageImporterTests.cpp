#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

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
const char* const kFixtures[] = {"rgb24.bmp",  "pal8.bmp",       "rgb565.bmp",     "rgb565-info.bmp", "rgb555-info.bmp",
                                 "argb32.bmp", "rgb.tif",        "lzw-msb.tif",    "pal.tif",         "tiled.tif",
                                 "plain.gif",  "interlaced.gif", "transparent.gif"};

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
