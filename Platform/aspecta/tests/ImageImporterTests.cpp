#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "Aspecta/DocumentRenderer.h"
#include "Aspecta/ImageImporter.h"
#include "Kernel/Bounds.h"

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
      std::string("GIF89a"),                             // unknown kind
      std::string(),                                     // empty
  };
  for (const auto& bytes : cases) {
    std::ofstream(bad.path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    EXPECT_FALSE(Import(bad.path));
  }
  EXPECT_FALSE(Import("/no/such/picture.png"));
  EXPECT_FALSE(ImageImporter().CreateNodeFromDataSource(nullptr));
}

TEST(ImageNode, BitmapsOfOtherFormatsHaveNoPixels) {
  auto node = Kernel::MakeCounted<ImageNode>();
  node->SetBitmap(Raster::DynamicBitmap::Create(4, 4, Raster::Format::RGBA16, Raster::kNoMipmaps,
                                                Raster::kDefaultCachePolicy));
  EXPECT_FALSE(node->GetImagePixels());
  EXPECT_TRUE(Kernel::IsEmptyRectValue(node->GetBoundingBox()));
}

// A node's pixels read whole rows of its bitmap across the tiles it is kept in: a width that is no multiple of
// the tile width (256), rows of both bands of tiles.
TEST(ImageNode, PixelRowsAreTheBitmapsSamples) {
  auto bitmap = Raster::DynamicBitmap::Create(300, 260, Raster::Format::RGBA8, Raster::kNoMipmaps,
                                              Raster::kDefaultCachePolicy);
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
