#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "Aspecta/DocumentRenderer.h"
#include "Kernel/Bounds.h"

using Kernel::Counted;
using Kernel::MakeCounted;
using Kernel::RectT;
using Params = Raster::AffineTransform::Params;
using namespace Renderer;

namespace {

constexpr Pixel kRed = MakePixel(255, 0, 0, 255);
constexpr Pixel kGreen = MakePixel(0, 255, 0, 255);
constexpr Pixel kBlue = MakePixel(0, 0, 255, 255);
constexpr Pixel kBlack = MakePixel(0, 0, 0, 255);
constexpr Pixel kWhite = MakePixel(255, 255, 255, 255);

Counted<PolyCurveNode> Shape(Counted<Geometry::PolyCurveDbl> curves, Counted<const FillDescriptor> fill) {
  auto node = MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(std::move(curves));
  node->SetBrushFillDescriptor(std::move(fill));
  return node;
}

Counted<Geometry::PolyCurveDbl> RectCurves(double l, double t, double r, double b) {
  auto curves = MakeCounted<Geometry::PolyCurveDbl>();
  curves->AddRectangle(RectT<double>(l, t, r, b));
  return curves;
}

Counted<const FillDescriptor> Gradient2(int type, Pixel a, Pixel b, const Params& placement) {
  auto fill = Kernel::ConsolidateObjectPostAlloc<Fill>(new FillGradient(
      type, Gradient::Create({{ColourRGB::Create(a), 0.0, 0.5, 0}, {ColourRGB::Create(b), 1.0, 0.5, 0}})));
  return Counted<const FillDescriptor>(new FillDescriptor(fill, placement, 0));
}

Counted<const LineStyleDescriptor> Dashed(double width, std::vector<double> dashes) {
  auto style = MakeCounted<LineStyle>(width, false);
  style->SetDashKind(DashKindDashed);
  style->SetDashes(std::move(dashes));
  return Counted<const LineStyleDescriptor>(new LineStyleDescriptor(Kernel::ConsolidateObjectSacrifice(style)));
}

// Spread 1 (200 × 100): a solid square, a linear gradient, a dashed line and a clipped group.
// Spread 2 (200 × 100): a picture, text and a radial gradient.
Counted<DocumentNode> MakeDocument() {
  auto document = MakeCounted<DocumentNode>();

  auto first = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
  first->AddChildBack(0, Shape(RectCurves(10, 10, 60, 60), FillDescriptor::CreateSolid(kRed)));
  first->AddChildBack(0, Shape(RectCurves(70, 10, 130, 60),
                               Gradient2(FillGradient::Linear, kBlack, kWhite, Params(30, 0, 100, 0, 30, 35))));
  auto line = MakeCounted<Geometry::PolyCurveDbl>();
  line->AddLine({10, 80}, {190, 80});
  auto dashed = Shape(line, FillDescriptor::CreateNone());
  dashed->SetLineStyleDescriptor(Dashed(4, {5, 5})); // 20 on, 20 off
  dashed->SetPenFillDescriptor(FillDescriptor::CreateSolid(kBlue));
  first->AddChildBack(0, dashed);
  auto clipped = MakeCounted<GroupNode>();
  clipped->AddChildBack(0, Shape(RectCurves(140, 10, 190, 60), FillDescriptor::CreateSolid(kGreen)));
  clipped->AddChildBack(1, Shape(RectCurves(140, 10, 165, 60), FillDescriptor::CreateSolid(kWhite)));
  first->AddChildBack(0, clipped);
  document->AddChildBack(0, first);

  auto second = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
  auto image = MakeCounted<ImageNode>();
  image->SetImagePixels(MakeCounted<RGBA8Pixels>(
      2, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
  image->Transform(Params::Scale(20, 20));
  image->Transform(Params::Translation(10, 10));
  second->AddChildBack(0, image);
  auto atts = MakeCounted<Story::GlyphAtts>(Story::Default);
  atts->Set(Story::GlyphAtt::Size, 60.0);
  auto story = MakeCounted<Story::Story>();
  story->AppendText(Story::GlyphString("I"), atts);
  second->AddChildBack(0, MakeCounted<ArtTextNode>(story, Kernel::PointT<double>{70, 80}));
  second->AddChildBack(0, Shape(RectCurves(120, 20, 180, 80),
                                Gradient2(FillGradient::Radial, kRed, kBlue, Params(30, 0, 150, 0, 30, 50))));
  document->AddChildBack(0, second);
  return document;
}

void ExpectNear(Pixel actual, Pixel expected, int tolerance, const char* where) {
  SCOPED_TRACE(where);
  EXPECT_NEAR(PixelRed(actual), PixelRed(expected), tolerance);
  EXPECT_NEAR(PixelGreen(actual), PixelGreen(expected), tolerance);
  EXPECT_NEAR(PixelBlue(actual), PixelBlue(expected), tolerance);
  EXPECT_NEAR(PixelAlpha(actual), PixelAlpha(expected), tolerance);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct TempPath {
  explicit TempPath(const char* ext) : path("/tmp/cad_render_test_" + std::to_string(::getpid()) + "." + ext) {}
  ~TempPath() { std::remove(path.c_str()); }
  std::string path;
};

} // namespace

TEST(DocumentRenderer, PixelsAtKnownPlaces) {
  auto document = MakeDocument();
  auto image = DocumentRenderer::RenderDocument(*document, RenderOptions{});
  ASSERT_TRUE(image->IsValid());
  ASSERT_EQ(image->GetWidth(), 200);
  ASSERT_EQ(image->GetHeight(), 200);
  const struct {
    const char* where;
    int x, y;
    Pixel expected;
    int tolerance;
  } cases[] = {
      {"inside the solid fill", 35, 35, kRed, 0},
      {"outside every shape", 5, 5, 0, 0},
      {"linear gradient start", 71, 35, kBlack, 6},
      {"linear gradient middle", 100, 35, MakePixel(128, 128, 128, 255), 6},
      {"linear gradient end", 129, 35, kWhite, 6},
      {"on the first dash", 20, 80, kBlue, 0},
      {"in the first gap", 40, 80, 0, 0},
      {"on the second dash", 60, 80, kBlue, 0},
      {"beside the stroke", 20, 85, 0, 0},
      {"inside the clip", 150, 35, kGreen, 0},
      {"outside the clip", 180, 35, 0, 0},
      // The picture is scaled smoothly: near a quadrant's centre its colour blends a little with the next one.
      {"picture, red quadrant", 20, 120, kRed, 16},
      {"picture, green quadrant", 40, 120, kGreen, 16},
      {"picture, blue quadrant", 20, 140, kBlue, 16},
      {"picture, white quadrant", 40, 140, kWhite, 16},
      {"radial gradient centre", 150, 150, kRed, 6},
      {"radial gradient corner", 121, 121, kBlue, 0},
  };
  for (const auto& c : cases) ExpectNear(image->GetPixel(c.x, c.y), c.expected, c.tolerance, c.where);

  // The middle of the text's ink box lies on the stem of the "I".
  const auto& text = *document->GetChildren(0)[1]->GetChildren(0)[1];
  const RectT<double> box = text.GetBoundingBox();
  ASSERT_FALSE(Kernel::IsEmptyRectValue(box));
  EXPECT_GT(box.Height(), 30);
  ExpectNear(image->GetPixel(int((box.left + box.right) / 2), 100 + int((box.top + box.bottom) / 2)), kBlack, 0,
             "text stem");
  ExpectNear(image->GetPixel(int(box.right) + 3, 100 + int((box.top + box.bottom) / 2)), 0, 0, "beside the text");
}

TEST(DocumentRenderer, OutputResolutionScalesThePicture) {
  auto document = MakeDocument();
  RenderOptions options;
  options.outputDpi = 144;
  options.background = kWhite;
  auto image = DocumentRenderer::RenderSpread(static_cast<const SpreadNode&>(*document->GetChildren(0)[0]), options);
  ASSERT_EQ(image->GetWidth(), 400);
  ASSERT_EQ(image->GetHeight(), 200);
  ExpectNear(image->GetPixel(70, 70), kRed, 0, "solid fill at twice the size");
  ExpectNear(image->GetPixel(5, 5), kWhite, 0, "background");
  ExpectNear(image->GetPixel(360, 70), kWhite, 0, "clipped away, background shows");
}

TEST(DocumentRenderer, HiddenNodesAndArtboardsClip) {
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 100, 100));
  auto hidden = Shape(RectCurves(0, 0, 100, 100), FillDescriptor::CreateSolid(kRed));
  hidden->SetVisible(false);
  spread->AddChildBack(0, hidden);
  auto artboard = MakeCounted<ShapeNode>(Geometry::ShapeTypeArtboard);
  artboard->SetRectangle(RectT<double>(0, 0, 50, 50));
  artboard->SetArtboardEnabled(true);
  artboard->SetBrushFillDescriptor(FillDescriptor::CreateSolid(kWhite));
  artboard->AddChildBack(0, Shape(RectCurves(25, 25, 75, 75), FillDescriptor::CreateSolid(kGreen)));
  spread->AddChildBack(0, artboard);
  auto image = DocumentRenderer::RenderSpread(*spread, RenderOptions{});
  ExpectNear(image->GetPixel(10, 10), kWhite, 0, "artboard background");
  ExpectNear(image->GetPixel(40, 40), kGreen, 0, "content inside the artboard");
  ExpectNear(image->GetPixel(60, 60), 0, 0, "content outside the artboard is clipped");
  ExpectNear(image->GetPixel(90, 10), 0, 0, "hidden node");
}

TEST(DocumentRenderer, WritesPngPdfAndSvg) {
  auto document = MakeDocument();
  TempPath png("png"), pdf("pdf"), svg("svg");
  ASSERT_TRUE(DocumentRenderer::WritePng(*document, png.path, RenderOptions{}));
  ASSERT_TRUE(DocumentRenderer::WritePdf(*document, pdf.path, RenderOptions{}));
  ASSERT_TRUE(DocumentRenderer::WriteSvg(*document, svg.path, RenderOptions{}));
  EXPECT_EQ(ReadFile(png.path).substr(1, 3), "PNG");
  const std::string pdfText = ReadFile(pdf.path);
  EXPECT_EQ(pdfText.substr(0, 5), "%PDF-");
  EXPECT_NE(pdfText.find("/Count 2"), std::string::npos) << "one page per spread";
  // Filled text is text of an embedded font, with the characters it shows (searchable, selectable).
  EXPECT_NE(pdfText.find("/Type3"), std::string::npos);
  EXPECT_NE(pdfText.find("/ToUnicode"), std::string::npos);
  const std::string svgText = ReadFile(svg.path);
  EXPECT_NE(svgText.find("<svg"), std::string::npos);
  EXPECT_NE(svgText.find("glyph"), std::string::npos);
  EXPECT_NE(svgText.find("height=\"200"), std::string::npos) << "both spreads, one below the other";
}

// A picture placed many times (one bitmap behind several nodes, as a drawing's IMAGE entities share their file)
// is written into a PDF as often as a picture placed once.
TEST(DocumentRenderer, APicturePlacedManyTimesIsWrittenOnce) {
  auto bitmap =
      Raster::DynamicBitmap::Create(8, 8, Raster::Format::RGBA8, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  auto imagesWritten = [&bitmap](int placements) {
    auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
    for (int i = 0; i < placements; ++i) {
      auto image = MakeCounted<ImageNode>();
      image->SetBitmap(bitmap);
      image->Transform(Params::Scale(5, 5));
      image->Transform(Params::Translation(10 + 60 * i, 10));
      spread->AddChildBack(0, image);
    }
    auto document = MakeCounted<DocumentNode>();
    document->AddChildBack(0, spread);
    TempPath pdf("pdf");
    EXPECT_TRUE(DocumentRenderer::WritePdf(*document, pdf.path, RenderOptions{}));
    const std::string text = ReadFile(pdf.path);
    int images = 0;
    for (auto at = text.find("/Subtype /Image"); at != std::string::npos; at = text.find("/Subtype /Image", at + 1))
      ++images;
    return images;
  };
  const int once = imagesWritten(1);
  EXPECT_GT(once, 0);
  EXPECT_EQ(imagesWritten(3), once);
}

// The lines of an SVG file from the group tag of the layer named `id` to the end tag that closes it; empty when
// the file has no such group or it is not closed.
std::string SvgGroup(const std::string& svg, const std::string& id) {
  const std::size_t start = svg.find("<g id=\"" + id + "\"");
  if (start == std::string::npos) return {};
  int depth = 0;
  for (std::size_t at = start; at < svg.size();) {
    const std::size_t open = svg.find("<g", at), close = svg.find("</g>", at);
    if (close == std::string::npos) return {};
    if (open < close) {
      ++depth;
      at = open + 2;
    } else {
      if (--depth == 0) return svg.substr(start, close + 4 - start);
      at = close + 4;
    }
  }
  return {};
}

// A picture keeps its scale in print (the PNG's resolution), a PDF names its drawing and the program that wrote
// it, and the layers of an SVG are groups named after them, whatever their names hold; clipped content stays
// inside its layer's group.
TEST(DocumentRenderer, TheFilesCarryWhatAViewerNeeds) {
  auto document = MakeCounted<DocumentNode>();
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
  auto layer = [&](const char* name) {
    auto group = MakeCounted<SelectionGroupNode>();
    group->SetUserDescription(name);
    spread->AddChildBack(0, group);
    return group;
  };
  layer("Walls & <doors>")->AddChildBack(0, Shape(RectCurves(10, 10, 60, 60), FillDescriptor::CreateSolid(kRed)));
  auto clipped = MakeCounted<GroupNode>();
  clipped->AddChildBack(0, Shape(RectCurves(140, 10, 190, 60), FillDescriptor::CreateSolid(kGreen)));
  clipped->AddChildBack(1, Shape(RectCurves(140, 10, 165, 60), FillDescriptor::CreateSolid(kWhite)));
  auto second = layer("Walls & <doors>");
  second->AddChildBack(0, clipped);
  auto inner = MakeCounted<SelectionGroupNode>();
  inner->SetUserDescription("Détail");
  // A fill of 4,000 corners: cairo writes it on one line of its own, longer than any mark.
  auto zigzag = MakeCounted<Geometry::CurveDbl>();
  for (int i = 0; i < 4000; ++i) zigzag->AddNode({10 + i * 0.045, i % 2 ? 70.0 : 90.0});
  zigzag->MakeClosed();
  inner->AddChildBack(0, Shape(MakeCounted<Geometry::PolyCurveDbl>(zigzag), FillDescriptor::CreateSolid(kBlue)));
  second->AddChildBack(0, inner);
  document->AddChildBack(0, spread);

  RenderOptions options;
  options.outputDpi = 150;
  options.title = "plan.dwg - Sheet";
  options.creator = "cadopen 1";
  TempPath png("png"), pdf("pdf"), svg("svg");
  ASSERT_TRUE(DocumentRenderer::Write(ExportFormat::Png, *document, png.path, options));
  ASSERT_TRUE(DocumentRenderer::Write(ExportFormat::Pdf, *document, pdf.path, options));
  ASSERT_TRUE(DocumentRenderer::Write(ExportFormat::Svg, *document, svg.path, options));

  // After the header chunk: pHYs, 9 bytes, 5906 pixels per metre both ways (150 per inch), the unit the metre.
  const std::string pngBytes = ReadFile(png.path);
  EXPECT_EQ(pngBytes.substr(33, 8), std::string("\0\0\0\x09pHYs", 8));
  EXPECT_EQ(pngBytes.substr(41, 9), std::string("\0\0\x17\x12\0\0\x17\x12\x01", 9));

  const std::string pdfText = ReadFile(pdf.path);
  EXPECT_NE(pdfText.find("/Title (plan.dwg - Sheet)"), std::string::npos);
  EXPECT_NE(pdfText.find("/Creator (cadopen 1)"), std::string::npos);

  const std::string svgText = ReadFile(svg.path);
  const std::string walls = SvgGroup(svgText, "layer-Walls____doors_");
  EXPECT_EQ(walls.find("<g id=\"layer-Walls____doors_\" class=\"layer\"><title>Walls &amp; &lt;doors&gt;</title>"), 0u)
      << svgText;
  EXPECT_NE(walls.find("fill:rgb(100%,0%,0%)"), std::string::npos) << walls;
  EXPECT_EQ(walls.find("fill:rgb(0%,100%,0%)"), std::string::npos) << "the second layer of that name is its own";
  const std::string again = SvgGroup(svgText, "layer-Walls____doors_-2");
  EXPECT_NE(again.find("clip-path"), std::string::npos) << again;
  EXPECT_NE(again.find("fill:rgb(0%,100%,0%)"), std::string::npos) << again;
  const std::string detail = SvgGroup(again, "layer-D__tail");
  EXPECT_NE(detail.find("<title>Détail</title>"), std::string::npos) << again;
  EXPECT_NE(detail.find("fill:rgb(0%,0%,100%)"), std::string::npos) << "a long line passes whole";
  EXPECT_EQ(svgText.find("fill-opacity:0.0078125"), std::string::npos) << "no mark is left in the file";
}

// Text drawn only as stroked outlines stays outlines: no font is embedded.
TEST(DocumentRenderer, OutlinedTextStaysPaths) {
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 100, 100));
  auto atts = MakeCounted<Story::GlyphAtts>(Story::Default);
  atts->Set(Story::GlyphAtt::Size, 40.0);
  atts->Set(Story::GlyphAtt::GlyphFill, FillDescriptor::CreateNone());
  atts->Set(Story::GlyphAtt::OutlineFill, FillDescriptor::CreateSolid(kBlack));
  atts->Set(Story::GlyphAtt::OutlineLineStyle, Dashed(1.0, {}));
  auto story = MakeCounted<Story::Story>();
  story->AppendText(Story::GlyphString("Hi"), atts);
  spread->AddChildBack(0, MakeCounted<ArtTextNode>(story, Kernel::PointT<double>{10, 60}));
  TempPath pdf("pdf");
  ASSERT_TRUE(DocumentRenderer::WritePdf(*spread, pdf.path, RenderOptions{}));
  EXPECT_EQ(ReadFile(pdf.path).find("/Type3"), std::string::npos);
  auto image = DocumentRenderer::RenderSpread(*spread, RenderOptions{});
  const RectT<double> box = spread->GetChildren(0)[0]->GetBoundingBox();
  ASSERT_FALSE(Kernel::IsEmptyRectValue(box));
  bool ink = false;
  for (int x = int(box.left); x <= int(box.right) && !ink; ++x)
    for (int y = int(box.top); y <= int(box.bottom) && !ink; ++y) ink = PixelAlpha(image->GetPixel(x, y)) > 0;
  EXPECT_TRUE(ink);
}

namespace {

Counted<const LineStyleDescriptor> Pen(double width) {
  auto style = MakeCounted<LineStyle>(width, false);
  style->SetCap(LineCapRound);
  style->SetJoin(LineJoinRound);
  return Counted<const LineStyleDescriptor>(new LineStyleDescriptor(Kernel::ConsolidateObjectSacrifice(style)));
}

// One text of size 40 at (10, 60) on a 200 x 100 spread, filled black and drawn with a red pen of that width.
std::unique_ptr<ImageRenderTarget> RenderText(const Kernel::Font& font, const char* text, double penWidth,
                                              RectT<double>* box = nullptr) {
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
  auto atts = MakeCounted<Story::GlyphAtts>(Story::Default);
  atts->SetDesiredFont(font);
  atts->Set(Story::GlyphAtt::Size, 40.0);
  atts->Set(Story::GlyphAtt::GlyphFill, FillDescriptor::CreateSolid(kBlack));
  atts->Set(Story::GlyphAtt::OutlineFill, FillDescriptor::CreateSolid(kRed));
  atts->Set(Story::GlyphAtt::OutlineLineStyle, penWidth > 0 ? Pen(penWidth) : LineStyleDescriptor::CreateNone());
  auto story = MakeCounted<Story::Story>();
  story->AppendText(Story::GlyphString(text), atts);
  auto node = MakeCounted<ArtTextNode>(story, Kernel::PointT<double>{10, 60});
  if (box) *box = node->GetBoundingBox();
  spread->AddChildBack(0, node);
  return DocumentRenderer::RenderSpread(*spread, RenderOptions{});
}

struct Ink {
  int black = 0, red = 0, any = 0;
};

Ink CountInk(const ImageRenderTarget& image) {
  Ink ink;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const Pixel p = image.GetPixel(x, y);
      if (PixelAlpha(p) < 128) continue;
      ++ink.any;
      if (PixelRed(p) > 128)
        ++ink.red;
      else
        ++ink.black;
    }
  return ink;
}

bool SingleStrokeBuiltIn() { return Kernel::FontCache::GetInstance().IsSingleStroke(Kernel::Font("Txt", "Txt")); }

} // namespace

// Glyphs of an outline face given both a fill and a pen are filled only: outlining would close small text up.
TEST(DocumentRenderer, FilledGlyphsAreNotOutlinedToo) {
  const Ink ink = CountInk(*RenderText(Kernel::Font::GetDefault(), "Hello", 6.0));
  EXPECT_GT(ink.black, 100);
  EXPECT_EQ(ink.red, 0);
}

// Single-stroke glyphs are drawn with the pen, never wider than an eighth of their capital height (40 x 3/4 = 30
// here, so 3.75); the characters the face lacks are filled by the glyph fill.
TEST(DocumentRenderer, SingleStrokeTextIsDrawnWithANarrowedPen) {
  if (!SingleStrokeBuiltIn()) GTEST_SKIP() << "no single-stroke face built in";
  const Kernel::Font txt("Txt", "Txt");
  RectT<double> box;
  const auto wide = RenderText(txt, "HE8", 20.0, &box);
  const auto eighth = RenderText(txt, "HE8", 3.75);
  const auto thin = RenderText(txt, "HE8", 1.0);
  EXPECT_EQ(wide->GetRGBA8(), eighth->GetRGBA8());
  const Ink wideInk = CountInk(*wide), thinInk = CountInk(*thin);
  EXPECT_EQ(wideInk.black, 0);
  EXPECT_LT(thinInk.red * 2, wideInk.red);
  // The letters stay open: under half of their box (the strokes' centre lines widened by half the pen) is ink.
  ASSERT_FALSE(Kernel::IsEmptyRectValue(box));
  EXPECT_LT(wideInk.red, 0.5 * (box.Width() + 3.75) * (box.Height() + 3.75));
  // Without a pen the strokes take the glyph fill's colour, a tenth of the capital height wide.
  const Ink penless = CountInk(*RenderText(txt, "HE8", 0.0));
  EXPECT_EQ(penless.red, 0);
  EXPECT_GT(penless.black, thinInk.red);
  EXPECT_LT(penless.black, wideInk.red);

  const Ink fallback = CountInk(*RenderText(txt, "\u00D8\u4E2D", 3.0));
  EXPECT_GT(fallback.black, 100) << "characters the face lacks are filled";
  EXPECT_EQ(fallback.red, 0);
}

TEST(DocumentRenderer, NothingToDrawIsAFailureNotAnEmptyFile) {
  auto empty = MakeCounted<DocumentNode>();
  TempPath png("png"), pdf("pdf");
  EXPECT_FALSE(DocumentRenderer::WritePng(*empty, png.path, RenderOptions{}));
  EXPECT_FALSE(DocumentRenderer::WritePdf(*empty, pdf.path, RenderOptions{}));
  auto huge = MakeCounted<SpreadNode>(RectT<double>(0, 0, 1e7, 1e7));
  EXPECT_FALSE(DocumentRenderer::RenderSpread(*huge, RenderOptions{})->IsValid());
  EXPECT_FALSE(DocumentRenderer::WritePng(*empty, "/nonexistent/dir/x.png", RenderOptions{}));
}

// A refused write says why, and leaves nothing behind in the target's place.
TEST(DocumentRenderer, AFailedWriteGivesItsReason) {
  auto document = MakeDocument();
  auto huge = MakeCounted<SpreadNode>(RectT<double>(0, 0, 1e5, 1e5));
  huge->AddChildBack(0, Shape(RectCurves(0, 0, 10, 10), FillDescriptor::CreateSolid(kGreen)));
  TempPath png("png");
  std::string error;
  EXPECT_FALSE(DocumentRenderer::WritePng(*huge, png.path, RenderOptions{}, &error));
  EXPECT_NE(error.find("the image would be 100000 x 100000 pixels"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(png.path));
  for (auto write : {&DocumentRenderer::WritePng, &DocumentRenderer::WritePdf, &DocumentRenderer::WriteSvg}) {
    error.clear();
    bool outOfMemory = true;
    EXPECT_FALSE(write(*document, "/nonexistent/dir/x.out", RenderOptions{}, &error, &outOfMemory));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(outOfMemory) << "the file failed, not the memory";
  }
}

namespace {

// Consecutive strokes of one style are written to a file as one path: a file that keeps paths holds one for each
// run, a stroke of another style between them keeps its place in the order, and the picture is that of each node
// drawn in turn.
TEST(DocumentRenderer, ConsecutiveStrokesOfOneStyleDrawAsOne) {
  auto line = [](Kernel::PointT<double> a, Kernel::PointT<double> b, Counted<const LineStyleDescriptor> style,
                 Pixel pen, const Params& placement) {
    auto curves = MakeCounted<Geometry::PolyCurveDbl>();
    curves->AddLine(a, b);
    auto node = Shape(curves, FillDescriptor::CreateNone());
    node->SetLineStyleDescriptor(std::move(style));
    node->SetPenFillDescriptor(FillDescriptor::CreateSolid(pen));
    node->Transform(placement);
    return node;
  };
  auto round = MakeCounted<LineStyle>(4, false);
  round->SetCap(LineCapRound);
  const Counted<const LineStyleDescriptor> thick(new LineStyleDescriptor(Kernel::ConsolidateObjectSacrifice(round)));
  const Counted<const LineStyleDescriptor> dashed = Dashed(2, {3, 2});
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
  // Blue: a run of three apart, each placed by a transform of its own (widths stay page lengths).
  spread->AddChildBack(0, line({10, 20}, {190, 20}, thick, kBlue, Params()));
  spread->AddChildBack(0, line({1, 3}, {19, 3}, thick, kBlue, Params(10, 0, 0, 0, 10, 0)));
  spread->AddChildBack(0, line({0, 0}, {90, 0}, thick, kBlue, Params(1, 0, 100, 0, 1, 40)));
  // Red crosses the blue lines above and below it; the dashed lines are a run of their own.
  spread->AddChildBack(0, line({50, 10}, {50, 90}, thick, kRed, Params()));
  spread->AddChildBack(0, line({10, 60}, {190, 60}, thick, kBlue, Params()));
  spread->AddChildBack(0, line({10, 80}, {90, 80}, dashed, kBlue, Params()));
  spread->AddChildBack(0, line({110, 80}, {190, 80}, dashed, kBlue, Params::Translation(0, 5)));

  auto image = DocumentRenderer::RenderSpread(*spread, RenderOptions{});
  ASSERT_TRUE(image->IsValid());
  ExpectNear(image->GetPixel(50, 20), kRed, 0, "red drawn over the blue run before it");
  ExpectNear(image->GetPixel(50, 60), kBlue, 0, "blue drawn over the red before it");
  ExpectNear(image->GetPixel(60, 30), kBlue, 0, "the scaled line of the run");

  ImageRenderTarget single(200, 100);
  single.SetTransform(Params());
  for (const auto& child : spread->GetChildren()) DocumentRenderer::DrawNode(single, *child);
  EXPECT_EQ(image->GetRGBA8(), single.GetRGBA8()) << "each node on its own, in turn";

  TempPath svg("svg");
  auto document = MakeCounted<DocumentNode>();
  document->AddChildBack(0, spread);
  ASSERT_TRUE(DocumentRenderer::WriteSvg(*document, svg.path, RenderOptions{}));
  const std::string text = ReadFile(svg.path);
  std::size_t paths = 0;
  for (std::size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1)) ++paths;
  EXPECT_EQ(paths, 4u) << "blue run, red, blue, dashed run:\n" << text;
}

// A dash pattern finer than a pixel at the document's resolution is drawn solid in a file as in an image (a file
// once held millions of dashes no one could tell from a line); a coarser one stays dashed. At 144 dots per inch a
// point of the file spans two pixels: a period of 0.8 pixels is solid, one of 1.6 pixels (0.8 points) dashed.
TEST(DocumentRenderer, DashesFinerThanAPixelAreSolidInFiles) {
  auto line = [](double y, Counted<const LineStyleDescriptor> style) {
    auto curves = MakeCounted<Geometry::PolyCurveDbl>();
    curves->AddLine({10, y}, {190, y});
    auto node = Shape(curves, FillDescriptor::CreateNone());
    node->SetLineStyleDescriptor(std::move(style));
    node->SetPenFillDescriptor(FillDescriptor::CreateSolid(kBlue));
    return node;
  };
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
  spread->AddChildBack(0, line(20, Dashed(2, {0.2, 0.2}))); // a run of two lines, then one on its own
  spread->AddChildBack(0, line(40, Dashed(2, {0.2, 0.2})));
  spread->AddChildBack(0, line(60, Dashed(2, {0.4, 0.4})));
  auto document = MakeCounted<DocumentNode>();
  document->AddChildBack(0, spread);
  RenderOptions options;
  options.documentDpi = options.outputDpi = 144;
  TempPath svg("svg");
  ASSERT_TRUE(DocumentRenderer::WriteSvg(*document, svg.path, options));
  const std::string text = ReadFile(svg.path);
  std::size_t dashed = 0;
  for (std::size_t at = text.find("stroke-dasharray"); at != std::string::npos;
       at = text.find("stroke-dasharray", at + 1))
    ++dashed;
  EXPECT_EQ(dashed, 1u) << "only the line of 1.6-pixel periods:\n" << text;
}

// A drawing fitted to its page puts a small scale on the group above its lines; their pens are page lengths and
// must not shrink with it (they used to vanish).
TEST(DocumentRenderer, PenWidthsAreNotScaledByNodeTransforms) {
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
  auto group = MakeCounted<GroupNode>();
  group->Transform(Params(0.01, 0, 0, 0, 0.01, 0));
  auto line = MakeCounted<Geometry::PolyCurveDbl>();
  line->AddLine({1000, 5000}, {19000, 5000}); // y = 50 on the page
  auto stroked = MakeCounted<PolyCurveNode>();
  stroked->SetPolyCurve(line);
  stroked->SetLineStyleDescriptor(Dashed(6, {}));
  stroked->SetPenFillDescriptor(FillDescriptor::CreateSolid(kBlue));
  group->AddChildBack(0, stroked);
  spread->AddChildBack(0, group);
  RenderOptions options;
  options.background = kWhite;
  auto image = DocumentRenderer::RenderSpread(*spread, options);
  ExpectNear(image->GetPixel(100, 50), kBlue, 0, "on the line");
  ExpectNear(image->GetPixel(100, 52), kBlue, 0, "inside the 6-wide pen");
  ExpectNear(image->GetPixel(100, 56), kWhite, 0, "beyond the pen");
}

} // namespace

namespace {

Counted<PolyCurveNode> Stroked(std::vector<Kernel::PointT<double>> points, double width, std::int32_t join,
                               std::int32_t cap) {
  auto curve = MakeCounted<Geometry::CurveDbl>();
  for (std::size_t i = 1; i < points.size(); ++i) curve->AddLine(points[i - 1], points[i]);
  auto curves = MakeCounted<Geometry::PolyCurveDbl>();
  curves->AddCurve(curve);
  auto style = MakeCounted<LineStyle>(width, false);
  style->SetJoin(join);
  style->SetCap(cap);
  auto node = Shape(curves, FillDescriptor::CreateNone());
  node->SetLineStyleDescriptor(
      Counted<const LineStyleDescriptor>(new LineStyleDescriptor(Kernel::ConsolidateObjectSacrifice(style))));
  node->SetPenFillDescriptor(FillDescriptor::CreateSolid(kBlue));
  return node;
}

// Ink that lies far from its node's outline (200 × 100): a wide pen on a line in a group scaled small (pens are
// page lengths), a mitred spike whose tip lies well above its corner point, and a square cap past a line's end.
Counted<SpreadNode> InkBeyondOutlines() {
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 200, 100));
  auto group = MakeCounted<GroupNode>();
  group->Transform(Params(0.01, 0, 0, 0, 0.01, 0));
  group->AddChildBack(0, Stroked({{1000, 5000}, {9000, 5000}}, 20, LineJoinRound, LineCapButt)); // y 40-60
  spread->AddChildBack(0, group);
  spread->AddChildBack(0, Stroked({{100, 90}, {110, 30}, {120, 90}}, 4, LineJoinMiter, LineCapButt)); // tip above 20
  spread->AddChildBack(0, Stroked({{150, 80}, {180, 80}}, 16, LineJoinRound, LineCapSquare));         // ends at x 188
  return spread;
}

} // namespace

// Any part of a spread drawn alone has the pixels of the whole picture there, however far a node's ink lies from
// its outline; beyond the page the part stays clear.
TEST(SpreadPainter, APartHasThePixelsOfTheWholePicture) {
  auto document = MakeDocument();
  const Counted<const SpreadNode> spreads[] = {
      Counted<const SpreadNode>(static_cast<const SpreadNode*>(document->GetChildren(0)[0].Get())),
      Counted<const SpreadNode>(static_cast<const SpreadNode*>(document->GetChildren(0)[1].Get())),
      InkBeyondOutlines()};
  const struct {
    const char* name;
    int x, y, width, height;
    bool onlyFarInk; // on the last spread it shows ink of a node whose outline lies outside it
  } parts[] = {
      {"the whole page", 0, 0, 200, 100, false},
      {"top left", 0, 0, 37, 29, false},
      {"inside", 41, 23, 50, 40, false},
      {"below the scaled line's outline, inside its pen", 20, 55, 60, 15, true},
      {"above the mitred corner", 100, 0, 20, 25, true},
      {"past the line's end, on its square cap", 184, 60, 16, 40, true},
      {"across the right and bottom edges", 170, 80, 64, 64, false},
  };
  for (const double scale : {1.0, 1.7}) {
    for (std::size_t s = 0; s < std::size(spreads); ++s) {
      RenderOptions options;
      options.outputDpi = 72 * scale;
      options.background = kWhite;
      const auto whole = DocumentRenderer::RenderSpread(*spreads[s], options);
      ASSERT_TRUE(whole->IsValid());
      const SpreadPainter painter(spreads[s]);
      ASSERT_TRUE(painter.IsReady());
      for (const auto& part : parts) {
        SCOPED_TRACE(testing::Message() << part.name << ", spread " << s << ", scale " << scale);
        const int x = int(part.x * scale), y = int(part.y * scale);
        ImageRenderTarget target(int(part.width * scale), int(part.height * scale));
        ASSERT_TRUE(painter.Draw(target, scale, x, y, kWhite));
        // A picture scaled smoothly may round a level differently from another origin; missing ink is far more.
        int differing = 0, ink = 0;
        for (int v = 0; v < target.GetHeight(); ++v)
          for (int u = 0; u < target.GetWidth(); ++u) {
            const bool onPage = x + u < whole->GetWidth() && y + v < whole->GetHeight();
            const Pixel expected = onPage ? whole->GetPixel(x + u, y + v) : 0;
            const Pixel actual = target.GetPixel(u, v);
            differing += std::abs(PixelRed(actual) - PixelRed(expected)) > 3 ||
                         std::abs(PixelGreen(actual) - PixelGreen(expected)) > 3 ||
                         std::abs(PixelBlue(actual) - PixelBlue(expected)) > 3 ||
                         PixelAlpha(actual) != PixelAlpha(expected);
            ink += expected != kWhite && expected != 0;
          }
        EXPECT_EQ(differing, 0);
        if (s == 2 && part.onlyFarInk) {
          EXPECT_GT(ink, 0) << "the part shows the ink";
        }
      }
    }
  }
}

// Measuring and drawing a spread of many nodes give up once asked to stop. Each measuring thread asks only now
// and then, so the spread holds enough nodes that at least one thread reaches its first question however the
// threads share them.
TEST(SpreadPainter, StopsWhenAsked) {
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 100, 100));
  const int nodes = 2048 * int(std::max(std::thread::hardware_concurrency(), 1u));
  for (int i = 0; i < nodes; ++i) {
    const int x = i % 100, y = (i / 100) % 100;
    spread->AddChildBack(0, Shape(RectCurves(x, y, x + 1, y + 1), FillDescriptor::CreateSolid(kRed)));
  }
  const auto never = [] { return false; };
  const auto now = [] { return true; };
  EXPECT_FALSE(SpreadPainter(spread, now).IsReady());
  const SpreadPainter painter(spread, never);
  ASSERT_TRUE(painter.IsReady());
  ImageRenderTarget target(100, 100);
  EXPECT_TRUE(painter.Draw(target, 1.0, 0, 0, kWhite, never));
  EXPECT_FALSE(painter.Draw(target, 1.0, 0, 0, kWhite, now));
}

// A sketch draws one in kSketchThinning of the nodes smaller than it asks; a node hidden when the spread was
// measured is drawn once it is shown (views show and hide layers without measuring again).
TEST(SpreadPainter, SketchesThinTheSmallAndHiddenNodesComeBack) {
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 100, 100));
  spread->AddChildBack(0, Shape(RectCurves(10, 10, 40, 40), FillDescriptor::CreateSolid(kRed)));
  constexpr int kSmall = 2 * int(SpreadPainter::kSketchThinning);
  for (int i = 0; i < kSmall; ++i)
    spread->AddChildBack(0, Shape(RectCurves(5 + 5 * i, 60, 8 + 5 * i, 63), FillDescriptor::CreateSolid(kBlue)));
  auto layer = MakeCounted<SelectionGroupNode>();
  layer->AddChildBack(0, Shape(RectCurves(60, 10, 90, 40), FillDescriptor::CreateSolid(kGreen)));
  layer->SetVisible(false);
  spread->AddChildBack(0, layer);
  const SpreadPainter painter(spread);
  ASSERT_TRUE(painter.IsReady());
  const auto draw = [&](double leaveOutBelow) {
    auto target = std::make_unique<ImageRenderTarget>(100, 100);
    EXPECT_TRUE(painter.Draw(*target, 1.0, 0, 0, kWhite, {}, leaveOutBelow));
    return target;
  };
  const auto smallDrawn = [](const ImageRenderTarget& image) {
    int drawn = 0;
    for (int i = 0; i < kSmall; ++i) drawn += image.GetPixel(6 + 5 * i, 61) == kBlue;
    return drawn;
  };
  auto whole = draw(0);
  EXPECT_EQ(whole->GetPixel(25, 25), kRed);
  EXPECT_EQ(smallDrawn(*whole), kSmall);
  EXPECT_EQ(whole->GetPixel(75, 25), kWhite) << "hidden";
  auto sketch = draw(5);
  EXPECT_EQ(sketch->GetPixel(25, 25), kRed) << "large enough to be drawn whole";
  EXPECT_EQ(smallDrawn(*sketch), 2) << "one in eight of those smaller than the sketch asks";
  layer->SetVisible(true);
  EXPECT_EQ(draw(0)->GetPixel(75, 25), kGreen) << "shown after the spread was measured";
}
