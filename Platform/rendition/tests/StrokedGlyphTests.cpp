#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Renderer/FontFace.h"
#include "Renderer/RenderTarget.h"

using namespace Renderer;
using Params = Raster::AffineTransform::Params;

namespace {

constexpr Pixel kBlack = MakePixel(0, 0, 0, 255);
constexpr Pixel kWhite = MakePixel(255, 255, 255, 255);

Kernel::Counted<const FontFace> DejaVu() {
  if (!Kernel::FontCache::GetInstance().FindFontFamilyByFamilyName("DejaVu Sans")) return nullptr;
  return FontFace::ForFont(Kernel::Font("", "DejaVu Sans"));
}

// Copies of the same word under one linear map, in a grid of `columns` x `rows` cells.
GlyphRun Words(const FontFace& face, const Params& matrix, const char32_t* word, int columns, int rows, double cellX,
               double cellY) {
  GlyphRun run;
  run.matrix = matrix;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      double x = 0;
      for (const char32_t* c = word; *c; ++c) {
        const Glyph g = face.GetGlyph(*c);
        const double ox = 10 + cellX * column + matrix.a * x, oy = 30 + cellY * row + matrix.c * x;
        run.glyphs.push_back({g.outline, g.bounds, g.face, g.index, *c, {ox, oy}});
        x += g.advance;
      }
    }
  return run;
}

Kernel::Counted<const LineStyleDescriptor> Style(double width, int cap, int join, std::vector<double> dashes = {}) {
  auto style = Kernel::MakeCounted<LineStyle>(width, false);
  style->SetCap(cap);
  style->SetJoin(join);
  if (!dashes.empty()) {
    style->SetDashKind(DashKindDashed);
    style->SetDashes(std::move(dashes));
  }
  return Kernel::Counted<const LineStyleDescriptor>(new LineStyleDescriptor(Kernel::ConsolidateObjectSacrifice(style)));
}

// An image that takes the path of the surfaces that keep text (PDF, SVG), so that what those write can be
// compared pixel by pixel with what the image draws directly.
class VectorPathImage : public ImageRenderTarget {
public:
  using ImageRenderTarget::ImageRenderTarget;

protected:
  bool KeepsText() const override { return true; }
};

struct TempPath {
  std::string path;
  TempPath() {
    char name[] = "/tmp/stroked_glyphs_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = std::string(name) + ".pdf";
    std::remove(name);
  }
  ~TempPath() { std::remove(path.c_str()); }
};

} // namespace

// Glyphs stroked many times alike are recorded once and placed where they recur on the surfaces that keep text.
// What they show must be what stroking each outline shows: the pen stays the page's (round, of its width, with
// its dashes) under a rotated, slanted or squashed run and a node scale below the page transform.
TEST(StrokedGlyphs, RecurringGlyphsShowWhatTheirOutlinesShow) {
  auto face = DejaVu();
  if (!face) GTEST_SKIP() << "DejaVu Sans not installed";
  struct Case {
    const char* what;
    Params matrix;
    Kernel::Counted<const LineStyleDescriptor> style;
    bool afterManyGlyphs = false; // thousands of glyphs placed before (clipped away): whole runs are recorded
  };
  const Case cases[] = {
      {"upright, round pen", Params(28, 0, 0, 0, 28, 0), Style(0.8, LineCapRound, LineJoinRound)},
      {"rotated, mitred", Params(24, -10, 0, 10, 24, 0), Style(0.6, LineCapButt, LineJoinMiter)},
      {"slanted and squashed", Params(26, 8, 0, 0, 16, 0), Style(1.0, LineCapSquare, LineJoinBevel)},
      {"dashed", Params(28, 0, 0, 0, 28, 0), Style(0.5, LineCapButt, LineJoinRound, {2, 1})},
      {"rotated, after many glyphs", Params(24, -10, 0, 10, 24, 0), Style(0.6, LineCapRound, LineJoinRound), true},
  };
  for (const Case& c : cases) {
    const GlyphRun run = Words(*face, c.matrix, U"Mega", 4, 8, 85, 60);
    auto draw = [&](RenderTarget& target) {
      target.Clear(kWhite);
      target.SetTransform(Params(1.5, 0, 3.25, 0, 1.5, 1.75));
      target.Save();
      if (c.afterManyGlyphs) {
        target.Save();
        Geometry::PolyCurveDbl nowhere;
        nowhere.AddRectangle(Kernel::RectT<double>(-20, -20, -10, -10));
        target.ClipToCurves(nowhere);
        for (int i = 0; i < 40; ++i) target.StrokeGlyphs(run, *c.style, *FillDescriptor::CreateSolid(kBlack));
        target.Restore();
      }
      target.Transform(Params(0.5, 0, 0.3, 0, 0.5, 0.1));
      target.StrokeGlyphs(run, *c.style, *FillDescriptor::CreateSolid(kBlack));
      target.Restore();
    };
    ImageRenderTarget direct(300, 400);
    VectorPathImage recorded(300, 400);
    draw(direct);
    draw(recorded);
    ASSERT_TRUE(direct.IsValid() && recorded.IsValid());
    // On an image the recorded glyphs are resampled at their fractional places, which softens their edges by up
    // to a pixel; compared over 3 x 3 pixel cells, the two must agree (a pen a fifth thinner fails by far).
    const auto a = direct.GetRGBA8(), b = recorded.GetRGBA8();
    int ink = 0, differ = 0, worst = 0;
    for (int y = 0; y + 3 <= 400; y += 3)
      for (int x = 0; x + 3 <= 300; x += 3) {
        int sa = 0, sb = 0;
        for (int dy = 0; dy < 3; ++dy)
          for (int dx = 0; dx < 3; ++dx) {
            sa += 255 - a[((y + dy) * 300 + x + dx) * 4];
            sb += 255 - b[((y + dy) * 300 + x + dx) * 4];
          }
        ink += sa > 0;
        const int d = std::abs(sa - sb) / 9;
        differ += d > 8;
        worst = std::max(worst, d);
      }
    EXPECT_GT(ink, 500) << c.what;
    EXPECT_LE(differ, ink / 100) << c.what;
    EXPECT_LE(worst, 24) << c.what;
  }
}

// The recorded glyphs are written once in a PDF, and past some thousands of glyphs so is a recurring label:
// many copies of a label cost little more than a few.
TEST(StrokedGlyphs, RecurringGlyphsAreWrittenOnceInAPdf) {
  auto face = DejaVu();
  if (!face) GTEST_SKIP() << "DejaVu Sans not installed";
  const GlyphRun label = Words(*face, Params(4, 0, 0, 0, 4, 0), U"Mega", 1, 1, 0, 0);
  auto size = [&](int copies) {
    TempPath file;
    {
      PdfRenderTarget pdf(file.path, 400, 400);
      pdf.SetTransform(Params(1, 0, 0, 0, 1, 0));
      for (int i = 0; i < copies; ++i) {
        GlyphRun placed = label;
        placed.Translate(0.37 * (i % 1000), 0.29 * (i / 1000) + 0.013 * i);
        pdf.StrokeGlyphs(placed, *Style(0.2, LineCapRound, LineJoinRound), *FillDescriptor::CreateSolid(kBlack));
      }
      EXPECT_TRUE(pdf.Finish());
    }
    return std::filesystem::file_size(file.path);
  };
  const auto few = size(20), many = size(400), lots = size(4000);
  EXPECT_LT(many, few * 6) << few << " bytes for 20 labels, " << many << " for 400";
  EXPECT_LT(lots, many * 6) << many << " bytes for 400 labels, " << lots << " for 4000";
}
