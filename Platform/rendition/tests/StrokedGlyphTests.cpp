#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

#include "CairoImage.h"
#include "PdfStreams.h"
#include "Renderer/FontFace.h"
#include "Renderer/ImageRenderTarget.h"
#include "Renderer/PdfRenderTarget.h"
#include "Renderer/SvgRenderTarget.h"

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
        const Glyph* g = face.FindGlyph(*c);
        if (!g) continue;
        const double ox = 10 + cellX * column + matrix.a * x, oy = 30 + cellY * row + matrix.c * x;
        run.glyphs.push_back({g, *c, {ox, oy}});
        x += g->advance;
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
class VectorPathImage : public CairoImage {
public:
  using CairoImage::CairoImage;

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

namespace {

// The numbers of an attribute's value, such as a path's d="M 1 2 L 3 4" or transform="matrix(1,0,0,1,5,6)".
std::vector<double> Numbers(const std::string& line, const std::string& attribute) {
  std::vector<double> numbers;
  const std::size_t at = line.find(" " + attribute + "=\"");
  if (at == std::string::npos) return numbers;
  const std::size_t begin = at + attribute.size() + 3, end = line.find('"', begin);
  std::string value = line.substr(begin, end - begin);
  for (char& c : value)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e')) c = ' ';
  std::istringstream in(value);
  for (double v; in >> v;) numbers.push_back(v);
  return numbers;
}

} // namespace

// An SVG shows a recorded surface only inside the rectangle from (0, 0) to its size: every recorded glyph's
// outline, and every glyph placed in a recorded run, must lie in there.
TEST(StrokedGlyphs, RecordedGlyphsLieInsideTheirSvgSurfaces) {
  auto face = DejaVu();
  if (!face) GTEST_SKIP() << "DejaVu Sans not installed";
  const GlyphRun label = Words(*face, Params(6, -2, 0, 2, 6, 0), U"Mega", 1, 1, 0, 0);
  TempPath file;
  {
    SvgRenderTarget svg(file.path, 400, 400);
    svg.SetTransform(Params(1, 0, 0, 0, 1, 0));
    for (int i = 0; i < 1500; ++i) { // past the glyphs placed one by one, so runs are recorded too
      GlyphRun placed = label;
      placed.Translate(20 + 0.3 * (i % 1000), 20 + 0.2 * (i / 1000) + 0.01 * i);
      svg.StrokeGlyphs(placed, *Style(0.3, LineCapRound, LineJoinMiter), *FillDescriptor::CreateSolid(kBlack));
    }
    ASSERT_TRUE(svg.Finish());
  }
  std::ifstream in(file.path);
  std::map<std::string, std::pair<double, double>> clipSizes, surfaceSizes;
  std::string line, clip, surface;
  std::pair<double, double> size;
  int paths = 0, uses = 0;
  while (std::getline(in, line)) {
    if (line.rfind("<clipPath id=\"", 0) == 0) {
      clip = line.substr(14, line.find('"', 14) - 14);
    } else if (line.rfind("  <rect x=\"0\" y=\"0\" ", 0) == 0 && !clip.empty()) {
      const auto n = Numbers(line, "width"), m = Numbers(line, "height");
      if (!n.empty() && !m.empty()) clipSizes[clip] = {n[0], m[0]};
    } else if (line.rfind("<g id=\"surface", 0) == 0) {
      const std::size_t c = line.find("url(#");
      if (c == std::string::npos) continue; // the page
      surface = line.substr(7, line.find('"', 7) - 7);
      size = clipSizes[line.substr(c + 5, line.find(')', c) - c - 5)];
      surfaceSizes[surface] = size;
    } else if (line == "</g>") {
      surface.clear();
    } else if (!surface.empty() && line.rfind("<path ", 0) == 0) {
      const auto d = Numbers(line, "d");
      auto t = Numbers(line, "transform");
      if (t.empty()) t = {1, 0, 0, 1, 0, 0};
      ASSERT_EQ(t.size(), 6u) << line;
      for (std::size_t i = 0; i + 1 < d.size(); i += 2) {
        const double x = t[0] * d[i] + t[2] * d[i + 1] + t[4], y = t[1] * d[i] + t[3] * d[i + 1] + t[5];
        EXPECT_TRUE(x >= 0 && y >= 0 && x <= size.first && y <= size.second)
            << surface << " (" << size.first << " x " << size.second << ") holds a point at " << x << ", " << y;
      }
      ++paths;
    } else if (!surface.empty() && line.rfind("<use xlink:href=\"#", 0) == 0) {
      const std::string used = line.substr(18, line.find('"', 18) - 18);
      auto t = Numbers(line, "transform");
      if (t.empty()) t = {1, 0, 0, 1, 0, 0};
      ASSERT_EQ(t.size(), 6u) << line;
      ASSERT_TRUE(surfaceSizes.count(used)) << line;
      const auto [w, h] = surfaceSizes[used];
      EXPECT_TRUE(t[4] >= -0.01 && t[5] >= -0.01 && t[4] + w <= size.first + 1 && t[5] + h <= size.second + 1)
          << used << " placed at " << t[4] << ", " << t[5] << " outside " << surface;
      ++uses;
    }
  }
  EXPECT_GT(paths, 2) << "recorded glyphs";
  EXPECT_GE(uses, 4) << "glyphs placed in a recorded run";
}

// Single-stroke text keeps its characters in a PDF: text shown over the strokes, in a font whose glyphs paint
// nothing, mapped to the characters so that a reader finds and copies them.
TEST(StrokedGlyphs, SingleStrokeTextKeepsItsCharactersInAPdf) {
  auto face = FontFace::FromStrokeSet("rowmans");
  if (!face) GTEST_SKIP() << "no single-stroke glyph set built in";
  const GlyphRun word = Words(*face, Params(20, 0, 0, 0, 20, 0), U"Hi7", 1, 1, 0, 0);
  TempPath file;
  {
    PdfRenderTarget pdf(file.path, 200, 100);
    pdf.SetTransform(Params(1, 0, 0, 0, 1, 0));
    pdf.StrokeGlyphs(word, *Style(1.0, LineCapRound, LineJoinRound), *FillDescriptor::CreateSolid(kBlack));
    ASSERT_TRUE(pdf.Finish());
  }
  std::string unicode, content;
  int glyphProcedures = 0;
  for (const std::string& s : PdfStreams(file.path)) {
    if (s.find("beginbfchar") != std::string::npos || s.find("beginbfrange") != std::string::npos) unicode += s;
    if (s.find(" d1") != std::string::npos) {
      ++glyphProcedures;
      // A glyph's procedure sets its width and box and paints nothing.
      EXPECT_EQ(s.find_first_of("fFSsBb", s.find(" d1") + 3), std::string::npos) << s;
    }
    if (s.find("Tm") != std::string::npos) content += s;
  }
  EXPECT_EQ(glyphProcedures, 3);
  for (const char* code : {"<0048>", "<0069>", "<0037>"}) EXPECT_NE(unicode.find(code), std::string::npos) << code;
  // The text starts where the strokes do, at (10, 30), 20 units tall (the page's y runs down).
  EXPECT_NE(content.find("20 0 0 -20 10 30 Tm"), std::string::npos) << content;
}

// Single-stroke text of every size and slant is written as text of one font: the font is scale-free, so text
// of ever new sizes costs no font of its own and none of it is left out.
TEST(StrokedGlyphs, SingleStrokeTextOfEverySizeSharesOneFont) {
  auto face = FontFace::FromStrokeSet("rowmans");
  if (!face) GTEST_SKIP() << "no single-stroke glyph set built in";
  TempPath file;
  {
    PdfRenderTarget pdf(file.path, 400, 400);
    pdf.SetTransform(Params(1, 0, 0, 0, 1, 0));
    for (int i = 0; i < 2000; ++i) {
      const double size = 4 + 0.01 * i;
      GlyphRun label = Words(*face, Params(size, 0.001 * i, 0, 0, size, 0), U"A", 1, 1, 0, 0);
      label.Translate(0.1 * (i % 300), 0.1 * (i / 300));
      pdf.StrokeGlyphs(label, *Style(0.2, LineCapRound, LineJoinRound), *FillDescriptor::CreateSolid(kBlack));
    }
    ASSERT_TRUE(pdf.Finish());
  }
  std::ifstream in(file.path, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int fonts = 0, shown = 0;
  for (std::size_t at = pdf.find("/Type3"); at != std::string::npos; at = pdf.find("/Type3", at + 1)) ++fonts;
  for (const std::string& s : PdfStreams(file.path))
    if (s.find("TJ") != std::string::npos)
      for (std::size_t at = s.find("<00>"); at != std::string::npos; at = s.find("<00>", at + 1)) ++shown;
  EXPECT_EQ(fonts, 1);
  EXPECT_EQ(shown, 2000);
}
