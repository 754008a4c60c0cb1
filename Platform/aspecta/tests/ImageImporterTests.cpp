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
