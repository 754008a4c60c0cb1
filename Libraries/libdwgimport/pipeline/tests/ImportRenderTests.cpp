#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Aspecta/DocumentController.h"
#include "Aspecta/DocumentRenderer.h"
#include "Aspecta/PluginManager.h"
#include "Tessary/Application.h"
#include "pipeline/ImportOptions.h"
#include "pipeline/RegisterDwgImportLoadProc.h"

namespace DwgImport {
namespace {

using Renderer::Pixel;

constexpr Pixel kWhite = Renderer::MakePixel(255, 255, 255, 255);
constexpr Pixel kRed = Renderer::MakePixel(255, 0, 0, 255);
constexpr Pixel kBlue = Renderer::MakePixel(0, 0, 255, 255);
constexpr Pixel kGreen = Renderer::MakePixel(0, 255, 0, 255);
constexpr Pixel kMagenta = Renderer::MakePixel(255, 0, 255, 255);

// Edges are anti-aliased: a sample counts when every channel is within this of the expected colour.
constexpr int kTolerance = 40;

bool Near(Pixel a, Pixel b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kTolerance) return false;
  return true;
}

std::string Hex(Pixel p) {
  char text[12];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", Renderer::PixelRed(p), Renderer::PixelGreen(p),
                Renderer::PixelBlue(p), Renderer::PixelAlpha(p));
  return text;
}

// The fixture's layout "Sheet" is a 100 × 60 mm page without margins; at 254 dpi a millimetre is ten pixels and
// the page is 1000 × 600 pixels, y down from the top edge. On it, in paper space:
// - a red LINE (10,50)–(90,50), 1 mm wide: pixel row 100, columns 100 to 900;
// - a blue CIRCLE centred (25,25), radius 10, 0.5 mm wide: centre (250,350), rim 100 pixels out;
// - a green LWPOLYLINE (50,25)–(90,25), constant width 6: a band of rows 320 to 380, columns 500 to 900;
// - a magenta LINE (10,5)–(90,5) in the linetype DASHED (5 on, 5 off), 0.5 mm wide: row 550, dashes on
//   columns 100–150, 200–250, ...
class ImportRender : public ::testing::Test {
protected:
  struct Sample {
    const char* what;
    int x, y;
    Pixel expected;
  };

  template <std::size_t N>
  static void ExpectSamples(const Renderer::ImageRenderTarget& image, const Sample (&samples)[N]) {
    for (const Sample& s : samples) {
      const Pixel got = image.GetPixel(s.x, s.y);
      EXPECT_TRUE(Near(got, s.expected)) << s.what << " at (" << s.x << "," << s.y << "): " << Hex(got) << ", expected "
                                         << Hex(s.expected);
    }
  }

  static std::unique_ptr<Renderer::ImageRenderTarget> Render(const std::filesystem::path& path,
                                                             const std::string& layout) {
    RegisterDwgImportLoadProc();
    const LoadDocumentFunction load = PluginManager::GetInstance().FindLoadDocumentFunction(path.string());
    EXPECT_NE(load, nullptr);
    if (!load) return nullptr;
    Tessary::Application application(Tessary::Product{}, Tessary::UIParadigm{}, {});
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->LayoutSelectionType = SinglePage;
    options->LayoutName = layout;
    options->SetDpi(254);
    DocumentController controller;
    OpenDocumentFailedNotification notification;
    Kernel::Counted<DocumentNode> document = load(controller, path.string(), options, notification);
    EXPECT_TRUE(document) << "failure code " << notification.GetResultCode();
    if (!document) return nullptr;
    const auto& spreads = document->GetChildren(StructureInterface::ChildListChildren);
    EXPECT_EQ(spreads.size(), 1u);
    if (spreads.empty()) return nullptr;
    RenderOptions render;
    render.documentDpi = 254;
    render.outputDpi = 254;
    render.background = kWhite;
    const auto* spread = dynamic_cast<const SpreadNode*>(spreads[0].Get());
    EXPECT_NE(spread, nullptr);
    return spread ? DocumentRenderer::RenderSpread(*spread, render) : nullptr;
  }
};

TEST_F(ImportRender, CurvesLandWithTheirColourWidthAndDashes) {
  const auto image = Render(
      std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data/curves_sheet.dxf", "Sheet");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->GetWidth(), 1000);
  ASSERT_EQ(image->GetHeight(), 600);

  const Sample samples[] = {
      {"line, middle", 500, 100, kRed},
      {"line, near its start", 120, 100, kRed},
      {"line, 0.4 mm off its axis", 500, 104, kRed},
      {"line, 1.5 mm off its axis", 500, 115, kWhite},
      {"line, 3 mm past its end", 930, 100, kWhite},
      {"circle, right of the rim", 350, 350, kBlue},
      {"circle, top of the rim", 250, 250, kBlue},
      {"circle, bottom of the rim", 250, 450, kBlue},
      {"circle, 45 degrees on the rim", 321, 279, kBlue},
      {"circle, centre", 250, 350, kWhite},
      {"circle, 2 mm inside the rim", 330, 350, kWhite},
      {"wide polyline, axis", 700, 350, kGreen},
      {"wide polyline, 2.5 mm above the axis", 700, 325, kGreen},
      {"wide polyline, 2.5 mm below the axis", 700, 375, kGreen},
      {"wide polyline, 4 mm above the axis", 700, 310, kWhite},
      {"wide polyline, 4 mm below the axis", 700, 390, kWhite},
      {"wide polyline, 2 mm before its start", 480, 350, kWhite},
      {"dashed line, first dash", 125, 550, kMagenta},
      {"dashed line, first gap", 175, 550, kWhite},
      {"dashed line, second dash", 225, 550, kMagenta},
      {"dashed line, fourth gap", 475, 550, kWhite},
      {"dashed line, eighth dash", 825, 550, kMagenta},
      {"dashed line, eighth gap", 875, 550, kWhite},
      {"page, top left", 20, 20, kWhite},
      {"page, between the shapes", 420, 250, kWhite},
      {"page, bottom right", 980, 590, kWhite},
  };
  ExpectSamples(*image, samples);
}

// The sample drawing the README imports: its A4 sheet (2970 × 2100 pixels at 254 dpi) has 5 mm margins, so its
// border drawn from (5,5) to (282,195) in paper space stands 10 mm inside every edge of the paper; the slot (a
// green wide polyline) shows through the viewport at half scale.
TEST_F(ImportRender, SampleDrawingSheetSitsInsideThePaper) {
  const auto image = Render(std::filesystem::path(CAD_SOURCE_DIR) / "samples" / "bracket-plan.dxf", "Layout1");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->GetWidth(), 2970);
  ASSERT_EQ(image->GetHeight(), 2100);
  const Pixel black = Renderer::MakePixel(0, 0, 0, 255);
  const Sample samples[] = {
      {"border, left", 100, 1050, black},
      {"border, right", 2870, 1050, black},
      {"border, top", 1485, 100, black},
      {"border, bottom", 500, 2000, black},
      {"outside the border", 60, 1050, kWhite},
      {"inside the border", 140, 1050, kWhite},
      {"slot", 1460, 1000, kGreen},
  };
  ExpectSamples(*image, samples);
}

// Block clipping boundaries (XCLIP). The fixture's sheet is as above; the block CROSS is a red line (0,10)-(20,10)
// crossed by a blue one (10,0)-(10,20), 0.5 mm wide, referenced five times in paper space:
// - at (0,35), clipped to (5,40)-(15,50): both lines show between 5 and 15 of the block only;
// - the same boundary, the reference moved to (50,35) and turned 90 degrees after clipping: the boundary turns
//   with it (red now runs up x = 40, blue along y = 45);
// - at (55,35), its clipping turned off: drawn whole;
// - at (0,5), clipped inverted: the square (5,10)-(15,20) is hidden, the rest shows;
// - block OUTER at (30,5), clipped to (35,5)-(50,25), holding CROSS clipped to its own x 0..15: only what both
//   boundaries keep shows, red from x = 35 to 45.
TEST_F(ImportRender, BlockClippingBoundariesHideWhatTheyLeaveOut) {
  const auto image = Render(
      std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data/xclip_sheet.dxf", "Sheet");
  ASSERT_TRUE(image);
  const Sample samples[] = {
      {"clipped: red inside", 70, 150, kRed},
      {"clipped: red left of the boundary", 30, 150, kWhite},
      {"clipped: red right of the boundary", 170, 150, kWhite},
      {"clipped: blue inside", 100, 120, kBlue},
      {"clipped: blue above the boundary", 100, 70, kWhite},
      {"moved and turned: red inside", 400, 120, kRed},
      {"moved and turned: red below the boundary", 400, 230, kWhite},
      {"moved and turned: red above the boundary", 400, 70, kWhite},
      {"moved and turned: blue inside", 370, 150, kBlue},
      {"moved and turned: blue left of the boundary", 320, 150, kWhite},
      {"moved and turned: blue right of the boundary", 480, 150, kWhite},
      {"clipping off: red where the boundary would hide it", 570, 150, kRed},
      {"inverted: red left of the hidden square", 20, 450, kRed},
      {"inverted: red inside the hidden square", 70, 450, kWhite},
      {"inverted: red right of the hidden square", 180, 450, kRed},
      {"inverted: blue below the hidden square", 100, 530, kBlue},
      {"inverted: blue inside the hidden square", 100, 480, kWhite},
      {"inverted: blue above the hidden square", 100, 370, kBlue},
      {"nested: red inside both boundaries", 370, 450, kRed},
      {"nested: red outside the outer boundary", 320, 450, kWhite},
      {"nested: red outside the inner boundary", 480, 450, kWhite},
      {"nested: blue inside both", 400, 530, kBlue},
  };
  ExpectSamples(*image, samples);
}

} // namespace
} // namespace DwgImport
