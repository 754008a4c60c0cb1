#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KitDrawing.h"
#include "Renderer/ImageRenderTarget.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/OdaAppServices.h"
#include "pipeline/PicturePath.h"

namespace DwgImport {
namespace {

namespace fs = std::filesystem;
using Point = Kernel::PointT<double>;

// Pictures live in a folder of their own beside the drawing file "<dir>/plan.dxf".
class ImageVisits : public ::testing::Test {
protected:
  OdaAppServices services;
  std::unique_ptr<Testing::KitDrawing> drawing;
  fs::path dir;

  // Where the import may read pictures from.
  PictureAccess pictureAccess;

  Testing::KitDrawing& D() { return *drawing; }
  // A new, empty drawing at "<dir>/plan.dxf".
  void NewDrawing() {
    drawing = std::make_unique<Testing::KitDrawing>();
    drawing->fill.setFilename(OdString((dir / "plan.dxf").string()));
  }

  void SetUp() override {
    // Named by process too: two test runs at once (two build folders) must not share it.
    dir = fs::temp_directory_path() / ("cad-images-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "images");
    NewDrawing();
  }
  void TearDown() override { fs::remove_all(dir); }

  // A w x h PNG: opaque blue, its top-left pixel green.
  void WritePng(const fs::path& path, int w, int h) {
    Renderer::ImageRenderTarget target(w, h);
    target.Clear(Renderer::MakePixel(0, 0, 255, 255));
    Renderer::FillDescriptorConst green(Renderer::FillSolid::CreateFakeTemporary(Renderer::MakePixel(0, 255, 0, 255)));
    Geometry::PolyCurveDbl corner;
    corner.AddRectangle({0, 0, 1, 1});
    target.FillCurves(corner, green);
    ASSERT_TRUE(target.WritePng(Kernel::StringUtf8(path.string())));
  }

  // An IMAGE of the given pixel size whose pixels are u and v world vectors, from origin (its outer lower-left
  // corner), naming the file as given.
  OdSmartPtr<OdDbRasterImage> Image(const OdString& file, OdGeVector2d size, OdGePoint3d origin = {10, 20, 0},
                                    OdGeVector3d u = {1, 0, 0}, OdGeVector3d v = {0, 1, 0}) {
    OdSmartPtr<OdDbRasterImageDef> def = OdDbRasterImageDef::createObject();
    def->setSourceFileName(file);
    def->setSize(size);
    auto image = OdDbRasterImage::createObject();
    image->setImageDefId(D().fill.add(def.get()));
    image->setImageSize(size);
    image->setOrientation(origin, u, v);
    Add(image);
    return image;
  }

  template <typename E>
  void Add(OdSmartPtr<E> entity) {
    entity->setLayer(D().db->getLayerZeroId());
    D().Add(entity.get());
  }

  // A closed outline through world points: the reference the image's placement is compared with.
  void Outline(const std::vector<OdGePoint2d>& points) {
    auto pl = OdDbPolyline::createObject();
    for (unsigned i = 0; i < points.size(); ++i) pl->addVertexAt(i, points[i]);
    pl->setClosed(true);
    Add(pl);
  }

  // The translator with a budget of its own, for the tests that reach it.
  class BudgetedBuilder : public DOMBuilder {
  public:
    using DOMBuilder::DOMBuilder;
    using DOMBuilder::SetBudget;
  };

  // problems, when given, receives the pictures the import could not show; limitNanoseconds, when given, is the budget.
  std::multimap<std::string, Kernel::Counted<Node>> Build(
      std::vector<std::pair<std::string, std::string>>* problems = nullptr, std::uint64_t limitNanoseconds = 0,
      bool* budgetExceeded = nullptr) {
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->BuildLayers = false;
    options->ConfinePictures = pictureAccess.confined;
    options->PictureFolders = pictureAccess.folders;
    auto parent = Kernel::MakeCounted<ShapeNode>(Geometry::ShapeType(21));
    Kernel::SizeT<double> size;
    Kernel::UnitValue::UnitType unit;
    BudgetedBuilder builder(D().db);
    if (limitNanoseconds != 0) builder.SetBudget(ImportBudget::WithLimit(limitNanoseconds));
    EXPECT_TRUE(
        builder.BuildLayout(DatabaseWrapper(D().db).FindLayoutId(OdString("Model")), options, parent, size, unit));
    if (problems) *problems = builder.GetPictureProblems();
    if (budgetExceeded) *budgetExceeded = builder.GetBudget().WasExceeded();
    std::multimap<std::string, Kernel::Counted<Node>> nodes;
    for (const auto& child : parent->GetChildren(0)) nodes.emplace(child->GetUserDescription().Bytes(), child);
    return nodes;
  }

  static ImageNode* AsImage(const Kernel::Counted<Node>& node) { return dynamic_cast<ImageNode*>(node.Get()); }

  // The page points of the reference outline's corners.
  static std::vector<Point> Corners(const Kernel::Counted<Node>& outline) {
    std::vector<Point> points;
    auto* poly = dynamic_cast<PolyCurveNode*>(outline.Get());
    for (const auto& n : poly->GetPolyCurve()->GetCurve(0)->Nodes())
      points.push_back(outline->GetTransform().Apply(n.Point()));
    return points;
  }
};

Renderer::Pixel At(const Renderer::ImagePixels& pixels, int x, int y) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels.GetWidth()) * 4);
  pixels.ReadRow(y, row.data());
  const std::uint8_t* p = &row[static_cast<std::size_t>(x) * 4];
  return Renderer::MakePixel(p[0], p[1], p[2], p[3]);
}

void ExpectNear(Point p, Point q) {
  EXPECT_NEAR(p.x, q.x, 1e-6);
  EXPECT_NEAR(p.y, q.y, 1e-6);
}

void ExpectSameBox(const Kernel::RectT<double>& a, const Kernel::RectT<double>& b) {
  EXPECT_NEAR(a.left, b.left, 1e-6);
  EXPECT_NEAR(a.top, b.top, 1e-6);
  EXPECT_NEAR(a.right, b.right, 1e-6);
  EXPECT_NEAR(a.bottom, b.bottom, 1e-6);
}

TEST_F(ImageVisits, PictureBesideTheDrawingCoversTheEntitysFrameTopRowUp) {
  WritePng(dir / "images" / "site.png", 4, 2);
  const std::string absolute = (dir / "images" / "site.png").string();
  for (const std::string& name :
       std::vector<std::string>{"images/site.png", "./images/../images//site.png", "images\\site.png", absolute}) {
    SCOPED_TRACE(name);
    NewDrawing();
    // 4 x 2 pixels of 5 x 5 world units from (10, 20).
    Image(OdString(name), {4, 2}, {10, 20, 0}, {5, 0, 0}, {0, 5, 0});
    Outline({{10, 20}, {30, 20}, {30, 30}, {10, 30}});
    const auto nodes = Build();
    ASSERT_EQ(nodes.count("IMAGE"), 1u);
    const auto& node = nodes.find("IMAGE")->second;
    ImageNode* image = AsImage(node);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsPlaceholder());
    ASSERT_TRUE(image->GetDataSource());
    EXPECT_EQ(image->GetDataSource()->Path(), fs::path(absolute));
    ASSERT_TRUE(image->GetImagePixels());
    EXPECT_EQ(image->GetImagePixels()->GetWidth(), 4);

    const auto corners = Corners(nodes.find("LWPOLYLINE")->second);
    ExpectSameBox(node->GetBoundingBox(true), nodes.find("LWPOLYLINE")->second->GetBoundingBox(true));
    // The file's first row (green pixel at its left) lies along the entity's top edge: world (10, 30).
    ExpectNear(node->GetTransform().Apply({0, 0}), corners[3]);
    ExpectNear(node->GetTransform().Apply({4, 2}), corners[1]);
  }
}

TEST_F(ImageVisits, RotatedAndSkewedImagesFollowTheirPixelVectors) {
  WritePng(dir / "images" / "site.png", 4, 2);
  // Turned a quarter to the left: u up, v to the left; then leaning.
  for (const auto& [u, v] :
       std::vector<std::pair<OdGeVector3d, OdGeVector3d>>{{{0, 2, 0}, {-3, 0, 0}}, {{2, 0, 0}, {1, 3, 0}}}) {
    NewDrawing();
    const OdGePoint3d o(10, 20, 0);
    Image("images/site.png", {4, 2}, o, u, v);
    const OdGePoint3d a = o, b = o + u * 4, c = o + u * 4 + v * 2, e = o + v * 2;
    Outline({{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {e.x, e.y}});
    const auto nodes = Build();
    ASSERT_EQ(nodes.count("IMAGE"), 1u);
    const auto& node = nodes.find("IMAGE")->second;
    const auto corners = Corners(nodes.find("LWPOLYLINE")->second);
    ExpectNear(node->GetTransform().Apply({0, 0}), corners[3]);
    ExpectNear(node->GetTransform().Apply({4, 0}), corners[2]);
    ExpectNear(node->GetTransform().Apply({0, 2}), corners[0]);
  }
}

// Rows of the placeholder: frame along every edge, question mark in the middle, clear between.
TEST_F(ImageVisits, MissingPictureGivesARedFramedQuestionMarkOfItsPixelSize) {
  struct Case {
    OdGeVector2d size;
    int w, h;
    int frame; // pixels of the frame from the edge: width 1 + round(0.002 h) / 2 drawn inside
  };
  for (const Case& c : {Case{{500, 400}, 500, 400, 2}, Case{{99.5, 10.4}, 100, 10, 1}, Case{{50, 500}, 50, 500, 2}}) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    NewDrawing();
    Image("images/missing.png", c.size);
    const auto nodes = Build();
    ASSERT_EQ(nodes.count("IMAGE"), 1u);
    ImageNode* image = AsImage(nodes.find("IMAGE")->second);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsPlaceholder());
    ASSERT_TRUE(image->GetBitmap());
    const auto& pixels = image->GetImagePixels();
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->GetWidth(), c.w);
    ASSERT_EQ(pixels->GetHeight(), c.h);
    const Renderer::Pixel red = Renderer::MakePixel(255, 0, 0, 255);
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{0, c.h / 2}, {c.w - 1, c.h / 2}, {c.w / 4, 0}, {c.w / 4, c.h - 1}})
      EXPECT_EQ(At(*pixels, x, y), red) << x << "," << y;
    EXPECT_EQ(Renderer::PixelAlpha(At(*pixels, c.frame + 1, c.frame + 1)), 0);
    if (c.h >= 100) {
      int redInMiddle = 0;
      std::vector<std::uint8_t> row(static_cast<std::size_t>(c.w) * 4);
      for (int y = 0; y < c.h; ++y) {
        pixels->ReadRow(y, row.data());
        for (int x = c.w / 3; x < 2 * c.w / 3; ++x) {
          const std::uint8_t* p = &row[static_cast<std::size_t>(x) * 4];
          redInMiddle += Renderer::MakePixel(p[0], p[1], p[2], p[3]) == red;
        }
      }
      EXPECT_GT(redInMiddle, c.w * c.h / 200);
    }
  }
}

// A missing picture the drawing says is of millions of pixels is still shown, at its place and size: its
// placeholder is drawn small and stretched over the picture's place, costing a frame, not the pixels declared.
TEST_F(ImageVisits, AMissingPictureOfAnyDeclaredSizeCostsAFrame) {
  for (const OdGeVector2d size : {OdGeVector2d(8000, 6000), OdGeVector2d(300, 7000)}) {
    SCOPED_TRACE(size.x);
    NewDrawing();
    Image("images/missing.png", size, {10, 20, 0}, {0.01, 0, 0}, {0, 0.01, 0});
    Outline({{10, 20}, {10 + size.x / 100, 20}, {10 + size.x / 100, 20 + size.y / 100}, {10, 20 + size.y / 100}});
    bool exceeded = true;
    const auto nodes = Build(nullptr, 40'000'000, &exceeded);
    EXPECT_FALSE(exceeded);
    ASSERT_EQ(nodes.count("IMAGE"), 1u);
    ImageNode* image = AsImage(nodes.find("IMAGE")->second);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsPlaceholder());
    ASSERT_TRUE(image->GetImagePixels());
    EXPECT_LE(std::max(image->GetImagePixels()->GetWidth(), image->GetImagePixels()->GetHeight()), 512);
    ExpectSameBox(image->GetBoundingBox(true), nodes.find("LWPOLYLINE")->second->GetBoundingBox(true));
  }
}

TEST_F(ImageVisits, ClipBoundaryMasksThePictureInversionKeepsTheRest) {
  WritePng(dir / "images" / "site.png", 10, 10);
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "normal");
    NewDrawing();
    auto image = Image("images/site.png", {10, 10}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Stored as drawings store it: pixel centres at whole numbers, rows counted from the top. Pixels 2..5 across
    // and rows 1..3 from the top: world x 2..6, y 6..9.
    OdGePoint2dArray clip;
    clip.append(OdGePoint2d(1.5, 0.5));
    clip.append(OdGePoint2d(5.5, 3.5));
    image->setClipBoundary(OdDbRasterImage::kRect, clip);
    image->setDisplayOptions(OdDbRasterImage::kShow | OdDbRasterImage::kClip);
    image->setClipped(true);
    image->setClipInverted(inverted);
    Outline({{2, 6}, {6, 6}, {6, 9}, {2, 9}});
    Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const auto nodes = Build();
    ASSERT_EQ(nodes.count("IMAGE"), 1u);
    const auto& node = nodes.find("IMAGE")->second;
    ASSERT_EQ(node->GetChildCount(StructureInterface::ChildListClipMasks), 1u);
    auto* mask = dynamic_cast<PolyCurveNode*>(node->GetChildren(StructureInterface::ChildListClipMasks)[0].Get());
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->GetBrushFillDescriptor());
    ASSERT_EQ(nodes.count("LWPOLYLINE"), 2u);
    auto outline = nodes.find("LWPOLYLINE");
    Kernel::RectT<double> clipBox = outline->second->GetBoundingBox(true);
    Kernel::RectT<double> wholeBox = (++outline)->second->GetBoundingBox(true);
    if (clipBox.right - clipBox.left > wholeBox.right - wholeBox.left) std::swap(clipBox, wholeBox);
    if (!inverted) {
      ExpectSameBox(node->GetBoundingBox(true), clipBox);
      EXPECT_EQ(mask->GetCurveCount(), 1u);
    } else {
      ExpectSameBox(node->GetBoundingBox(true), wholeBox);
      EXPECT_EQ(mask->GetCurveCount(), 2u); // the picture's outline and the hole
    }
  }
}

// The names tried for a picture: as written, with backslashes as separators, the bare file name; relative names
// in the drawing's folder.
TEST(PicturePath, CandidatesInOrder) {
  struct Case {
    const char* name;
    const char* stored;
    const char* drawing;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"relative", "images/site.png", "/d/plan.dwg", {"/d/images/site.png", "/d/site.png"}},
      {"parent folder", "../img/site.png", "/d/x/plan.dwg", {"/d/img/site.png", "/d/x/site.png"}},
      {"absolute", "/pics/site.png", "/d/plan.dwg", {"/pics/site.png", "/d/site.png"}},
      {"windows relative",
       "..\\img\\site.png",
       "/d/x/plan.dwg",
       {"/d/x/..\\img\\site.png", "/d/img/site.png", "/d/x/site.png"}},
      {"windows drive", "D:\\Source\\tile.jpeg", "/d/plan.dwg", {"/d/D:\\Source\\tile.jpeg", "/d/tile.jpeg"}},
      {"file name only", "site.png", "/d/plan.dwg", {"/d/site.png"}},
      {"drawing without a folder", "img/site.png", "plan.dwg", {"img/site.png", "site.png"}},
      {"no name", "", "/d/plan.dwg", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    for (const auto& path : PicturePathCandidates(OdString(c.stored), OdString(c.drawing))) got.push_back(path.Bytes());
    EXPECT_EQ(got, c.candidates);
  }
}

// Pictures named by Windows paths are found beside the drawing; one found nowhere becomes a placeholder and is named
// among the pictures the import could not show.
TEST_F(ImageVisits, WindowsPicturePathsAreFoundBesideTheDrawing) {
  struct Case {
    const char* name;
    OdString file;
    bool found;
  };
  const Case cases[] = {
      {"relative with backslashes", "images\\tile.png", true},
      {"drive path of another machine", "D:\\Source\\maps\\tile.png", true},
      {"absolute path of another machine", "/home/someone/maps/beside.png", true},
      {"found nowhere", "D:\\Source\\maps\\gone.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WritePng(dir / "images" / "tile.png", 4, 2);
    WritePng(dir / "beside.png", 4, 2);
    WritePng(dir / "tile.png", 4, 2);
    Image(c.file, {4, 2});
    std::vector<std::pair<std::string, std::string>> problems;
    const auto nodes = Build(&problems);
    ASSERT_EQ(nodes.count("IMAGE"), 1u);
    EXPECT_EQ(AsImage(nodes.find("IMAGE")->second)->IsPlaceholder(), !c.found);
    ASSERT_EQ(problems.size(), c.found ? 0u : 1u);
    if (!c.found) {
      EXPECT_NE(problems[0].first.find("gone.png"), std::string::npos);
    }
  }
}

// Confined to the drawing's folder and the folders named, the import reads no picture from elsewhere, however the
// drawing names it (absolute, "..\..", a link out of the folder); the file's own name beside the drawing is still
// tried. Without confinement the same names are read.
TEST_F(ImageVisits, ConfinedPicturesComeOnlyFromTheAllowedFolders) {
  const fs::path outside = dir.string() + "-outside";
  struct Case {
    const char* name;
    std::string file;
    bool foundConfined;
  };
  const Case cases[] = {
      {"in the drawing's folder", "images\\tile.png", true},
      {"in a folder named", (dir / "shared" / "logo.png").string(), true},
      {"absolute, elsewhere", (outside / "secret.png").string(), false},
      {"up and out", "..\\" + outside.filename().string() + "\\secret.png", false},
      {"a link out of the folder", "images/link.png", false},
      {"elsewhere, but its name is beside the drawing", (outside / "beside.png").string(), true},
  };
  for (const bool confined : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (confined ? ", confined" : ", anywhere"));
      SetUp();
      fs::remove_all(outside);
      fs::create_directories(outside);
      fs::create_directories(dir / "shared");
      WritePng(dir / "images" / "tile.png", 4, 2);
      WritePng(dir / "shared" / "logo.png", 4, 2);
      WritePng(dir / "beside.png", 4, 2);
      WritePng(outside / "secret.png", 4, 2);
      WritePng(outside / "beside.png", 4, 2);
      fs::create_symlink(outside / "secret.png", dir / "images" / "link.png");
      pictureAccess = {confined, {Kernel::StringUtf8((dir / "shared").string())}};
      Image(OdString(c.file.c_str()), {4, 2});
      std::vector<std::pair<std::string, std::string>> problems;
      const auto nodes = Build(&problems);
      ASSERT_EQ(nodes.count("IMAGE"), 1u);
      const bool found = !confined || c.foundConfined;
      EXPECT_EQ(AsImage(nodes.find("IMAGE")->second)->IsPlaceholder(), !found);
      ASSERT_EQ(problems.size(), found ? 0u : 1u);
      if (!found) {
        EXPECT_EQ(problems[0].second, "outside the drawing's folder and the picture folders given");
      }
    }
  fs::remove_all(outside);
}

// Whatever the drawing says, the import goes on: the line after each of these is still there.
// A picture placed many times is read once: every placement shows the same decoded pixels, and a missing
// picture's placeholders share one drawn bitmap and one line of the warning.
TEST_F(ImageVisits, APicturePlacedManyTimesIsDecodedOnce) {
  WritePng(dir / "images" / "site.png", 4, 2);
  for (int i = 0; i < 4; ++i) Image("images/site.png", {4, 2}, {10.0 * i, 0, 0});
  for (int i = 0; i < 3; ++i) Image("images/gone.png", {4, 2}, {10.0 * i, 50, 0});
  std::vector<std::pair<std::string, std::string>> problems;
  const auto nodes = Build(&problems);
  ASSERT_EQ(nodes.count("IMAGE"), 7u);
  std::set<const Raster::DynamicBitmap*> pictures, placeholders;
  for (auto [it, end] = nodes.equal_range("IMAGE"); it != end; ++it) {
    const ImageNode* image = AsImage(it->second);
    (image->IsPlaceholder() ? placeholders : pictures).insert(image->GetBitmap().Get());
  }
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_EQ(placeholders.size(), 1u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].first, (dir / "images" / "gone.png").string());
  EXPECT_EQ(problems[0].second, "not found");
}

// A small file that unpacks to more pixels than the budget pays for is refused before it is decoded, and so is a
// placeholder of that size.
TEST_F(ImageVisits, APicturePastTheBudgetIsLeftOutAndNamed) {
  WritePng(dir / "images" / "wide.png", 2000, 1000);
  Image("images/wide.png", {2000, 1000});
  std::vector<std::pair<std::string, std::string>> problems;
  bool exceeded = false;
  const auto nodes = Build(&problems, 1'000'000, &exceeded);
  EXPECT_EQ(nodes.count("IMAGE"), 0u);
  EXPECT_TRUE(exceeded);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].second, "2000 x 1000 pixels, more than the import's budget allows");
}

TEST_F(ImageVisits, BadDefinitionsSizesAndPathsAreSkippedOrShownAsPlaceholders) {
  struct Case {
    const char* name;
    OdString file;
    OdGeVector2d size;
    bool placed;
    // What the warning says of the picture; empty when the entity ends before its picture is sought.
    const char* problem;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(::mkfifo((dir / "images" / "pipe.png").c_str(), 0600), 0);
  for (const Case& c : {Case{"device", "/dev/zero", {8, 8}, true, "not a regular file"},
                        Case{"pipe", "images/pipe.png", {8, 8}, true, "not a regular file"},
                        Case{"folder", "images", {8, 8}, true, "not a regular file"},
                        Case{"missing", "images/missing.png", {8, 8}, true, "not found"},
                        Case{"not a picture", "plan.dxf", {8, 8}, true, "not a PNG, JPEG, BMP, TIFF or GIF picture"},
                        Case{"no name", "", {8, 8}, true, "the drawing names no file"},
                        Case{"no size", "images/missing.png", {0, 0}, false, ""},
                        Case{"NaN size", "images/missing.png", {nan, 4}, false, ""},
                        Case{"huge", "images/missing.png", {1e9, 1e9}, false, ""},
                        Case{"too many pixels", "images/missing.png", {30000, 30000}, false, ""}}) {
    SCOPED_TRACE(c.name);
    NewDrawing();
    std::ofstream(dir / "plan.dxf") << "0\nEOF\n";
    Image(c.file, c.size);
    auto line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(5, 5, 0));
    Add(line);
    std::vector<std::pair<std::string, std::string>> problems;
    const auto nodes = Build(&problems);
    EXPECT_EQ(nodes.count("LINE"), 1u);
    ASSERT_EQ(nodes.count("IMAGE"), c.placed ? 1u : 0u);
    if (c.placed) {
      EXPECT_TRUE(AsImage(nodes.find("IMAGE")->second)->IsPlaceholder());
    }
    if (*c.problem == '\0') {
      EXPECT_TRUE(problems.empty());
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].second.find(c.problem), std::string::npos) << problems[0].second;
    }
  }

  // A definition that does not open.
  NewDrawing();
  auto image = OdDbRasterImage::createObject();
  image->setImageSize({8, 8});
  Add(image);
  auto line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(5, 5, 0));
  Add(line);
  const auto nodes = Build();
  EXPECT_EQ(nodes.count("IMAGE"), 0u);
  EXPECT_EQ(nodes.count("LINE"), 1u);
}

} // namespace
} // namespace DwgImport
