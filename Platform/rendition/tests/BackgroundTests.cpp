#include <gtest/gtest.h>

#include <cairo.h>

#include "CairoDrawing.h"
#include "Renderer/ImageRenderTarget.h"

using namespace Renderer;
using Params = Raster::AffineTransform::Params;

namespace {

constexpr Pixel kRed = MakePixel(255, 0, 0, 255);

// A target that draws as the SVG file does (not as an image: the surface records), replayed onto an image
// to be looked at.
class RecordingTarget : public CairoDrawing {
public:
  RecordingTarget() : CairoDrawing(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)) {}

  // The red channel of what was drawn, at pixel (x, y) of a 200 x 200 image; -1 outside it.
  int RedAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= 200 || y >= 200) return -1;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_surface(cr, Surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    const int red = (reinterpret_cast<const std::uint32_t*>(row)[x] >> 16) & 0xFF;
    cairo_surface_destroy(image);
    return red;
  }
};

} // namespace

// A page's background fills exactly its rectangle on the surface, whatever maps the page there: on the document
// files it is recorded and placed scaled, and a wrong placement would spill over or leave an edge bare.
TEST(Background, FillsThePageExactly) {
  struct Case {
    const char* what;
    Params transform;
    Kernel::RectT<double> page;
    int left, top, right, bottom; // the page on the surface, in whole pixels
  };
  const Case cases[] = {
      {"page at the corner", Params(1, 0, 0, 0, 1, 0), {0, 0, 120, 80}, 0, 0, 120, 80},
      {"scaled page", Params(0.5, 0, 0, 0, 0.5, 0), {0, 0, 300, 100}, 0, 0, 150, 50},
      {"page lower down (pages stacked)", Params(1, 0, 0, 0, 1, 90), {0, 0, 100, 60}, 0, 90, 100, 150},
      {"page moved in its own space", Params(2, 0, -40, 0, 2, -20), {30, 20, 90, 60}, 20, 20, 140, 100},
      {"page far up and left of the corner", Params(1, 0, -150, 0, 1, -150), {0, 0, 200, 200}, 0, 0, 50, 50},
      {"page upside down", Params(1, 0, 10, 0, -1, 110), {0, 0, 60, 100}, 10, 10, 70, 110},
  };
  for (const Case& c : cases) {
    RecordingTarget target;
    target.SetTransform(c.transform);
    target.FillBackground(c.page, kRed);
    ASSERT_TRUE(target.IsValid()) << c.what;
    const struct {
      int x, y;
      bool inside;
    } probes[] = {
        {c.left, c.top, true},
        {c.right - 1, c.top, true},
        {c.left, c.bottom - 1, true},
        {c.right - 1, c.bottom - 1, true},
        {(c.left + c.right) / 2, (c.top + c.bottom) / 2, true},
        {c.left - 1, c.top, false},
        {c.right, c.bottom - 1, false},
        {c.left, c.top - 1, false},
        {c.right - 1, c.bottom, false},
    };
    for (const auto& p : probes) {
      const int red = target.RedAt(p.x, p.y);
      if (red < 0) continue;
      // The replay onto the image resamples the scaled recording: its edges may be off by a few levels.
      if (p.inside)
        EXPECT_GE(red, 250) << c.what << " at (" << p.x << ", " << p.y << ")";
      else
        EXPECT_LE(red, 5) << c.what << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

// The whole image read at once gives every pixel as it is read alone: opaque, translucent (its colour brought
// back from cairo's premultiplied form) and bare.
TEST(Background, ImageRowsAgreeWithItsPixels) {
  ImageRenderTarget image(6, 4);
  ASSERT_TRUE(image.IsValid());
  image.Clear(MakePixel(200, 100, 50, 128));
  image.FillBackground({0, 0, 3, 2}, kRed);
  const std::vector<std::uint8_t> rgba = image.GetRGBA8();
  ASSERT_EQ(rgba.size(), 6u * 4u * 4u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const Pixel p = image.GetPixel(x, y);
      const std::uint8_t* o = &rgba[(static_cast<std::size_t>(y) * 6 + x) * 4];
      EXPECT_EQ(MakePixel(o[0], o[1], o[2], o[3]), p) << x << "," << y;
    }
  EXPECT_EQ(image.GetPixel(1, 1), kRed);
  const Pixel translucent = image.GetPixel(5, 3);
  EXPECT_EQ(PixelAlpha(translucent), 128);
  EXPECT_NEAR(PixelRed(translucent), 200, 1);
  EXPECT_NEAR(PixelGreen(translucent), 100, 1);
  EXPECT_NEAR(PixelBlue(translucent), 50, 1);
}
