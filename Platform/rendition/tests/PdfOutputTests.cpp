// What a PDF shows: each scene is drawn into a PDF and into an image; the PDF, rasterised by pdftoppm at the
// image's resolution, must show what the image shows. Text must come back out with pdftotext.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pdf/PdfFile.h"
#include "Renderer/FontFace.h"
#include "Renderer/ImageRenderTarget.h"
#include "Renderer/PdfRenderTarget.h"

using namespace Renderer;
using Params = Raster::AffineTransform::Params;

namespace {

constexpr int kSide = 120;

bool HasPoppler() { return access("/usr/bin/pdftoppm", X_OK) == 0 && access("/usr/bin/pdftotext", X_OK) == 0; }

// mkstemp makes a file to claim an unused name, and that file goes again at once, since only the
// name with the suffix is used. Nothing exists at path until a test or a tool writes there; the
// destructor removes what was written.
struct TempFile {
  std::string path;
  explicit TempFile(const char* suffix) {
    char name[] = "/tmp/pdf_output_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::remove(name);
    path = std::string(name) + suffix;
  }
  ~TempFile() { std::remove(path.c_str()); }
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The page rasterised at 72 dpi (a pixel a point), as RGB rows; empty when pdftoppm fails.
std::vector<std::uint8_t> Rasterised(const std::string& pdf) {
  TempFile ppm(".ppm");
  // With -singlefile pdftoppm adds .ppm to the name it is given, so those four characters come off
  // here for its output to land on ppm.path, where the destructor removes it.
  const std::string base = ppm.path.substr(0, ppm.path.size() - 4);
  if (std::system(("pdftoppm -r 72 -singlefile " + pdf + " " + base + " 2>/dev/null").c_str()) != 0) return {};
  const std::string data = Slurp(ppm.path);
  int width = 0, height = 0, max = 0, used = 0;
  // %n stores the characters read so far and is not counted in the result, so 3 means that all
  // three numbers were read.
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &width, &height, &max, &used) != 3 || width != kSide ||
      height != kSide || max != 255)
    return {};
  // One whitespace byte ends the header: in "P6\n120 120\n255\n" used is 14 and the pixels start
  // at 15, 43200 bytes of them.
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  if (data.size() < start + kSide * kSide * 3) return {};
  return std::vector<std::uint8_t>(data.begin() + start, data.begin() + start + kSide * kSide * 3);
}

Kernel::Counted<const FillDescriptor> Solid(Pixel p) { return FillDescriptor::CreateSolid(p); }

Kernel::Counted<const FillDescriptor> GradientFill(int type, std::vector<std::pair<double, Pixel>> stops,
                                                   const Params& placement) {
  std::vector<ColourPosition> positions;
  for (const auto& [t, p] : stops) positions.push_back({ColourRGB::Create(p), t, 0.5, 0});
  auto fill = Kernel::ConsolidateObjectPostAlloc<Fill>(new FillGradient(type, Renderer::Gradient::Create(positions)));
  return Kernel::Counted<const FillDescriptor>(new FillDescriptor(fill, placement, 0));
}

Kernel::Counted<const LineStyleDescriptor> Line(
    double width, int cap, std::vector<double> dashes = {},
    LineStyleDescriptor::StrokeAlignment alignment = LineStyleDescriptor::StrokeCentre) {
  auto style = Kernel::MakeCounted<LineStyle>(width, false);
  style->SetCap(cap);
  if (!dashes.empty()) {
    style->SetDashKind(DashKindDashed);
    style->SetDashes(std::move(dashes));
  }
  auto descriptor = Kernel::MakeCounted<LineStyleDescriptor>(Kernel::ConsolidateObjectSacrifice(style));
  descriptor->SetStrokeAlignment(alignment);
  return descriptor;
}

Geometry::PolyCurveDbl Rect(double l, double t, double r, double b) {
  Geometry::PolyCurveDbl curves;
  curves.AddRectangle(Kernel::RectT<double>(l, t, r, b));
  return curves;
}

Geometry::PolyCurveDbl Ellipse(double l, double t, double r, double b) {
  auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
  curve->AddEllipse(Kernel::RectT<double>(l, t, r, b));
  return Geometry::PolyCurveDbl(curve);
}

Geometry::PolyCurveDbl Segment(double x0, double y0, double x1, double y1) {
  auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
  curve->AddLine({x0, y0}, {x1, y1});
  return Geometry::PolyCurveDbl(curve);
}

constexpr Pixel kRed = MakePixel(230, 20, 20, 255), kBlue = MakePixel(20, 40, 220, 255),
                kGreen = MakePixel(20, 180, 40, 255), kBlack = MakePixel(0, 0, 0, 255);

Kernel::Counted<const FontFace> DejaVu() {
  if (!Kernel::FontCache::GetInstance().FindFontFamilyByFamilyName("DejaVu Sans")) return nullptr;
  return FontFace::ForFont(Kernel::Font("", "DejaVu Sans"));
}

// Lays the characters along a baseline from (x, y), leaving out those without a glyph. The matrix
// scales the outlines while each glyph carries its own place, so the advance, which is per unit of
// size, is multiplied here: 0.6 at size 20 moves on by 12. The run points at glyph records of the
// face, so the face must outlive it.
GlyphRun Text(const FontFace& face, const char32_t* text, double size, double x, double y) {
  GlyphRun run;
  run.matrix = Params(size, 0, 0, 0, size, 0);
  for (const char32_t* c = text; *c; ++c) {
    const Glyph* g = face.FindGlyph(*c);
    if (!g) continue;
    run.glyphs.push_back({g, *c, {x, y}});
    x += g->advance * size;
  }
  return run;
}

} // namespace

// Halves round away from zero: 12.25 to one decimal gives 12.3 and 2.5 to none gives 3, where
// printf would give 12.2 and 2. Zeros at the end go, and so does the sign of what rounds to zero.
// Magnitudes stop at 1000000000, and NaN and infinity become 0, as PDF numbers have neither
// exponents nor such values.
TEST(PdfOutput, NumbersAreShortestFixedDecimals) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } const cases[] = {
      {0.0, 3, "0"},
      {-0.0, 3, "0"},
      {-0.0004, 3, "0"},
      {0.0005, 3, "0.001"},
      {1.5, 3, "1.5"},
      {-1.5, 3, "-1.5"},
      {12.25, 1, "12.3"},
      {0.0625, 4, "0.0625"},
      {0.01, 3, "0.01"},
      {-0.001, 3, "-0.001"},
      {123456.789, 3, "123456.789"},
      {2.5, 0, "3"},
      {100.0, 3, "100"},
      {1e12, 3, "1000000000"},
      {-1e12, 6, "-1000000000"},
      {0.1234567, 6, "0.123457"},
      {0.1234567, 8, "0.1234567"},
      {NAN, 3, "0"},
      {INFINITY, 3, "0"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendPdfNumber(out, c.value, c.decimals);
    EXPECT_EQ(out, c.text) << c.value << " to " << c.decimals << " decimals";
  }
}

// Scenes draw through RenderTarget, so both targets get the very same calls. Each scene runs
// twice, on a fresh target each time, so it must not change what it captures.
TEST(PdfOutput, ShowsWhatTheImageShows) {
  if (!HasPoppler()) GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
  auto pixels = Kernel::MakeCounted<RGBA8Pixels>(60, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      std::uint8_t* p = pixels->Data() + (y * 60 + x) * 4;
      p[0] = static_cast<std::uint8_t>(x * 4), p[1] = static_cast<std::uint8_t>(y * 6), p[2] = 128;
      // Three bands of alpha: opaque, half, and fully transparent with colour still in it. Green
      // reaches 234 where alpha is 128, so the colours are not premultiplied.
      p[3] = static_cast<std::uint8_t>(x < 20 ? 255 : x < 40 ? 128 : 0);
    }
  const auto face = DejaVu();
  struct Case {
    const char* what;
    std::function<void(RenderTarget&)> draw;
  };
  const Case cases[] = {
      {"translucent fill over another",
       [](RenderTarget& t) {
         t.FillCurves(Rect(10, 10, 80, 80), *Solid(kBlue));
         t.FillCurves(Rect(40, 40, 110, 110), *Solid(MakePixel(230, 20, 20, 128)));
         t.FillCurves(Rect(20, 90, 60, 115), *Solid(kGreen), 0.4);
       }},
      {"clip to an ellipse, then to a union of two rectangles",
       [](RenderTarget& t) {
         t.Save();
         t.ClipToCurves(Ellipse(10, 10, 110, 110));
         t.FillCurves(Rect(0, 0, kSide, 60), *Solid(kRed));
         t.Save();
         std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> areas{
             Kernel::MakeCounted<Geometry::PolyCurveDbl>(Rect(0, 60, 50, 120)),
             Kernel::MakeCounted<Geometry::PolyCurveDbl>(Rect(70, 60, 120, 120))};
         t.ClipToUnion(areas);
         t.FillCurves(Rect(0, 0, kSide, kSide), *Solid(kGreen));
         t.Restore();
         t.Restore();
         // The bar runs through the gap between the two rectangles and past the ellipse's top and
         // bottom, so a clip left in force would cut it.
         t.FillCurves(Rect(55, 0, 65, kSide), *Solid(kBlue)); // outside every clip again
       }},
      {"linear gradient of three stops",
       [](RenderTarget& t) {
         // Params holds two rows, so this placement maps (u, v) to (40u + 60, 40v + 60): the
         // gradient's origin lies at the page's centre.
         t.FillCurves(
             Rect(10, 10, 110, 110),
             *GradientFill(FillGradient::Linear, {{0, kRed}, {0.5, kGreen}, {1, kBlue}}, Params(40, 0, 60, 0, 40, 60)));
       }},
      {"radial gradient to a transparent edge, at half opacity",
       [](RenderTarget& t) {
         // A black band under part of the ellipse lets the gradient's fading edge show over both
         // ink and paper.
         t.FillCurves(Rect(0, 50, kSide, 70), *Solid(kBlack));
         t.FillCurves(Ellipse(5, 5, 115, 115),
                      *GradientFill(FillGradient::Radial, {{0, kGreen}, {1, MakePixel(20, 180, 40, 0)}},
                                    Params(50, 0, 60, 0, 50, 60)),
                      0.5);
       }},
      {"dashes, caps and a stroke inside its outline",
       [](RenderTarget& t) {
         t.StrokeCurves(Segment(10, 20, 110, 20), *Line(8, LineCapButt, {2, 1}), *Solid(kBlack));
         // A dash of length 0 shows through its round caps alone, as a dot.
         t.StrokeCurves(Segment(10, 40, 110, 40), *Line(6, LineCapRound, {0, 2}), *Solid(kRed));
         // A centred pen of 5 would cover 17.5 to 102.5 across; kept inside, it must stay within
         // 20 to 100.
         t.StrokeCurves(Rect(20, 60, 100, 110), *Line(5, LineCapButt, {}, LineStyleDescriptor::StrokeInside),
                        *Solid(kBlue));
       }},
      {"strokes read in the page while the outline is scaled unevenly",
       [](RenderTarget& t) {
         t.SetTransform(Params(1, 0, 0, 0, 1, 0));
         t.Save();
         // The outline's x from 0 to 25 lands at 10 to 110, but the pen belongs to the page set by
         // SetTransform, so the line is 3 wide all round and not 12 at the sides.
         t.Transform(Params(4, 0, 10, 0, 1, 0));
         t.StrokeCurves(Ellipse(0, 20, 25, 100), *Line(3, LineCapButt), *Solid(kBlack));
         t.Restore();
         // A page that stretches the pen too: widths and dashes are read in it.
         t.SetTransform(Params(2, 0, 0, 0, 1, 0));
         t.StrokeCurves(Segment(10, 110, 50, 110), *Line(3, LineCapButt, {2, 2}), *Solid(kRed));
         // Under the doubled x this line at 30 shows at 60 and is 6 wide, while the level one
         // above keeps its thickness of 3 and has its dashes doubled.
         t.StrokeCurves(Segment(30, 10, 30, 100), *Line(3, LineCapButt), *Solid(kBlue));
       }},
      {"a picture with alpha, placed twice",
       [&pixels](RenderTarget& t) {
         // The first picture lies over blue and the second on bare paper, so the alpha bands are
         // seen against both; at opacity 0.5 the half band of the second weighs about a quarter.
         t.FillCurves(Rect(0, 0, kSide, 60), *Solid(kBlue));
         t.Save();
         t.Transform(Params(1, 0, 10, 0, 1, 10));
         t.DrawImage(Kernel::Counted<const ImagePixels>(pixels));
         t.Restore();
         t.Save();
         t.Transform(Params(1, 0, 50, 0, 1, 70));
         t.DrawImage(Kernel::Counted<const ImagePixels>(pixels), 0.5);
         t.Restore();
       }},
      {"a singular transform draws nothing, and its clip leaves nothing to draw on",
       [](RenderTarget& t) {
         t.FillCurves(Rect(10, 10, 60, 60), *Solid(kBlue));
         t.Save();
         // The rows (1, 2) and (2, 4) have determinant 1 * 4 - 2 * 2 = 0, so the plane collapses
         // onto the line y = 2x and no area is left to fill.
         t.Transform(Params(1, 2, 0, 2, 4, 0));
         t.FillCurves(Rect(0, 0, kSide, kSide), *Solid(kRed));
         t.StrokeCurves(Segment(0, 0, 50, 50), *Line(5, LineCapButt), *Solid(kRed));
         t.ClipToCurves(Rect(0, 0, kSide, kSide));
         t.SetTransform(Params(1, 0, 0, 0, 1, 0)); // a transform again, but still the empty clip
         t.FillCurves(Rect(0, 0, kSide, kSide), *Solid(kRed));
         t.Restore();
         t.FillCurves(Rect(60, 60, 110, 110), *Solid(kGreen));
       }},
      {"filled text",
       [&face](RenderTarget& t) {
         if (!face) return;
         t.FillGlyphs(Text(*face, U"Ag", 40, 10, 50), *Solid(kBlue));
         t.FillGlyphs(Text(*face, U"ok", 40, 10, 100), *Solid(MakePixel(230, 20, 20, 128)));
       }},
  };
  for (const Case& c : cases) {
    ImageRenderTarget image(kSide, kSide);
    c.draw(image);
    TempFile pdf(".pdf");
    {
      // A scope of its own destroys the target before pdftoppm opens the file, and Finish reports
      // a failed write with the target's own message.
      PdfRenderTarget target(pdf.path, kSide, kSide);
      c.draw(target);
      ASSERT_TRUE(target.Finish()) << c.what << ": " << target.Error();
    }
    const std::vector<std::uint8_t> shown = Rasterised(pdf.path);
    ASSERT_FALSE(shown.empty()) << c.what << ": pdftoppm could not read the file";
    // The image over white paper, as the page shows it.
    double total = 0;
    int differing = 0, ink = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const Pixel p = image.GetPixel(x, y);
        const int a = PixelAlpha(p);
        ink += a > 0;
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
          const int channel = k == 0 ? PixelRed(p) : k == 1 ? PixelGreen(p) : PixelBlue(p);
          // Blends a colour that is not premultiplied with white, adding 127 to round to nearest:
          // 230 at alpha 128 gives (29440 + 32385 + 127) / 255 = 242.
          const int expected = (channel * a + 255 * (255 - a) + 127) / 255;
          const int d = std::abs(expected - shown[(y * kSide + x) * 3 + k]);
          total += d;
          worst = std::max(worst, d);
        }
        // Antialiased edges may differ between the two rasterisers, so a pixel counts only when a
        // channel is off by more than 64.
        differing += worst > 64;
      }
    EXPECT_GT(ink, 200) << c.what << ": the scene draws something";
    // Two limits, as each misses what the other finds. A 12 by 12 patch wrong by 255 in each
    // channel adds 144 * 3 * 255 / 43200 = 2.55 to the mean and would pass, but its 144 pixels
    // fail the second limit; a slight change of colour over the whole page passes the second and
    // raises the mean.
    EXPECT_LT(total / (kSide * kSide * 3), 3.0) << c.what << ": mean difference";
    EXPECT_LT(differing, kSide * kSide / 100) << c.what << ": pixels that differ plainly";
  }
}

// Filled text is searchable, and so are the characters of stroked single-stroke text (written over the strokes
// as text that shows nothing); a character shown by the same glyph as another keeps its own.
TEST(PdfOutput, TextComesBackOut) {
  if (!HasPoppler()) GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  const auto face = DejaVu();
  const auto strokes = FontFace::FromStrokeSet("rowmans");
  if (!face || !strokes) GTEST_SKIP() << "DejaVu Sans or the single-stroke glyph set is missing";
  TempFile pdf(".pdf"), text(".txt");
  {
    PdfRenderTarget target(pdf.path, 400, 200);
    target.SetTransform(Params(1, 0, 0, 0, 1, 0));
    GlyphRun filled = Text(*face, U"Filled words", 20, 10, 40);
    // The glyph of 'A' also shown for a character the face maps to it (a look-alike): it copies as itself.
    if (const Glyph* a = face->FindGlyph(U'A')) filled.glyphs.push_back({a, U'\u0391', {200, 40}});
    target.FillGlyphs(filled, *Solid(kBlack));
    // The stroked words stand on a baseline of their own, 60 below the filled ones, so that the
    // two phrases do not mix in the extracted text.
    target.StrokeGlyphs(Text(*strokes, U"Stroked words", 20, 10, 100), *Line(1, LineCapRound), *Solid(kBlack));
    ASSERT_TRUE(target.Finish()) << target.Error();
  }
  ASSERT_EQ(std::system(("pdftotext -enc UTF-8 " + pdf.path + " " + text.path).c_str()), 0);
  const std::string words = Slurp(text.path);
  EXPECT_NE(words.find("Filled words"), std::string::npos) << words;
  EXPECT_NE(words.find("\u0391"), std::string::npos) << words;
  EXPECT_NE(words.find("Stroked words"), std::string::npos) << words;
}
