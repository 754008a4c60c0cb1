#include <gtest/gtest.h>

#include "ImportCommandLine.h"

namespace CadOpen {
namespace {

std::optional<ImportCommandLine> Parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::string e;
  auto line = ImportCommandLine::Parse(args, e);
  if (error) *error = e;
  return line;
}

TEST(ImportCommandLine, DefaultsImportTheModelAt300Dpi) {
  auto line = Parse({"a.dxf", "--tree"});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->mode, ImportCommandLine::Mode::Tree);
  EXPECT_EQ(line->options->LayoutSelectionType, DwgImport::Model);
  EXPECT_EQ(line->options->GetDpi(), 300.0);
  EXPECT_TRUE(line->options->BuildLayers);
  EXPECT_FALSE(line->options->BackgroundColour);
}

TEST(ImportCommandLine, EveryImportOption) {
  auto line = Parse({"-o", "out.pdf", "a.dwg", "--layout", "Sheet 1", "--no-fit", "--handles", "--no-layers",
                     "--remove-hidden", "--override-lineweights", "--background", "102030", "--override-colour",
                     "#FF000080", "--dpi", "150", "--spread", "2"});
  ASSERT_TRUE(line);
  const auto& o = *line->options;
  EXPECT_EQ(line->drawings, std::vector<std::string>{"a.dwg"});
  EXPECT_EQ(line->output, "out.pdf");
  EXPECT_EQ(line->spread, 1u);
  EXPECT_EQ(o.LayoutSelectionType, DwgImport::SinglePage);
  EXPECT_EQ(o.LayoutName.Bytes(), "Sheet 1");
  EXPECT_FALSE(o.AutofitModel);
  EXPECT_TRUE(o.ShowHandles);
  EXPECT_FALSE(o.BuildLayers);
  EXPECT_TRUE(o.RemoveHiddenItems);
  EXPECT_TRUE(o.OverrideLineWeights);
  ASSERT_TRUE(o.BackgroundColour);
  EXPECT_EQ(o.BackgroundColour->GetRGBA8(), Renderer::MakePixel(0x10, 0x20, 0x30, 255));
  EXPECT_EQ(o.OverrideColour->GetRGBA8(), Renderer::MakePixel(0xFF, 0, 0, 0x80));
  EXPECT_EQ(o.GetDpi(), 150.0);

  auto thumbnail = Parse({"a.dwg", "--thumbnail", "preview.png"});
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->mode, ImportCommandLine::Mode::Thumbnail);
  EXPECT_EQ(thumbnail->output, "preview.png");

  auto grid = Parse({"a.dxf", "--grid", "--tree"});
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->options->LayoutSelectionType, DwgImport::AllPages);
  EXPECT_FALSE(grid->multipleSpreads);
  auto pages = Parse({"a.dxf", "--pages", "--tree"});
  EXPECT_TRUE(pages->multipleSpreads);
}

// The GNU forms: a value joined to its option, short options grouped, -- before drawings that begin with a dash.
TEST(ImportCommandLine, ValuesJoinedOrApartMeanTheSame) {
  struct Case {
    std::vector<std::string> args;
    std::string output;
    double dpi;
    bool quiet;
    std::vector<std::string> drawings;
  };
  for (const Case& c : std::vector<Case>{
           {{"a.dxf", "-o", "x.png", "--dpi", "150"}, "x.png", 150, false, {"a.dxf"}},
           {{"a.dxf", "-ox.png", "--dpi=150"}, "x.png", 150, false, {"a.dxf"}},
           {{"--output=x.png", "a.dxf", "--dpi=72.5", "-q"}, "x.png", 72.5, true, {"a.dxf"}},
           {{"-qo", "x.svg", "a.dxf"}, "x.svg", 300, true, {"a.dxf"}},
           {{"-qox.pdf", "--", "-a.dxf"}, "x.pdf", 300, true, {"-a.dxf"}},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string error;
    auto line = Parse(c.args, &error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->mode, ImportCommandLine::Mode::Render);
    EXPECT_EQ(line->output, c.output);
    EXPECT_EQ(line->options->GetDpi(), c.dpi);
    EXPECT_EQ(line->quiet, c.quiet);
    EXPECT_EQ(line->drawings, c.drawings);
  }
  auto joined = Parse({"a.dxf", "--tree", "--layout=Sheet 1", "--background=#102030", "--output-folder=out"});
  ASSERT_FALSE(joined) << "--tree and -O are two modes";
  auto layout = Parse({"a.dxf", "--tree", "--layout=Sheet 1", "--background=#102030"});
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->options->LayoutName.Bytes(), "Sheet 1");
  EXPECT_EQ(layout->options->BackgroundColour->GetRGBA8(), Renderer::MakePixel(0x10, 0x20, 0x30, 255));
  auto folder = Parse({"a.dxf", "-Oout", "--format=svg"});
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->outputFolder, "out");
  EXPECT_EQ(folder->format, "svg");
  // Help wins over what follows it, whatever form asks for it.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--help", "--frob"}, {"-qh"}, {"-h"}})
    EXPECT_EQ(Parse(args)->mode, ImportCommandLine::Mode::Help);
}

// The usage lists every import option with its value from the same table the parser reads.
TEST(ImportCommandLine, UsageListsTheOptions) {
  const std::string usage = ImportCommandLine::Usage();
  for (const char* line : {"  --dpi N ", "  -q, --quiet ", "  --layout NAME ", "  --background RRGGBB ", "  --strict "})
    EXPECT_NE(usage.find(line), std::string::npos) << line;
}

// Several drawings go to a folder, each under its own name with the format's extension.
TEST(ImportCommandLine, SeveralDrawingsGoToAFolder) {
  auto line = Parse({"a/plan.dwg", "b/site.v2.DXF", "notes", "-O", "out", "--format", "svg", "--strict", "-q"});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->mode, ImportCommandLine::Mode::Render);
  EXPECT_EQ(line->drawings.size(), 3u);
  EXPECT_TRUE(line->strict);
  EXPECT_TRUE(line->quiet);
  EXPECT_EQ(line->OutputFor("a/plan.dwg"), "out/plan.svg");
  EXPECT_EQ(line->OutputFor("b/site.v2.DXF"), "out/site.v2.svg");
  EXPECT_EQ(line->OutputFor("notes"), "out/notes.svg");
  EXPECT_EQ(line->OutputFor(".hidden"), "out/.hidden.svg");

  // Twins of one name keep their extensions apart; one name in two folders stays one name (the run refuses the
  // second).
  auto twins = Parse({"a/plan.dwg", "a/plan.dxf", "b/plan.dwg", "site.dwg", "-O", "out"});
  ASSERT_TRUE(twins);
  EXPECT_EQ(twins->OutputFor("a/plan.dwg"), "out/plan.dwg.pdf");
  EXPECT_EQ(twins->OutputFor("a/plan.dxf"), "out/plan.dxf.pdf");
  EXPECT_EQ(twins->OutputFor("b/plan.dwg"), "out/plan.dwg.pdf");
  EXPECT_EQ(twins->OutputFor("site.dwg"), "out/site.pdf");

  auto pdf = Parse({"plan.dwg", "-O", "out/"});
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->OutputFor("plan.dwg"), "out/plan.pdf") << "PDF unless --format says otherwise";
  auto one = Parse({"plan.dwg", "-o", "x.png"});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->OutputFor("plan.dwg"), "x.png");
}

TEST(ImportCommandLine, RefusesWhatItDoesNotUnderstand) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"a.dxf"},                      // nothing to do
           {"--tree"},                     // no drawing
           {"a.dxf", "--tree", "--stats"}, // two modes
           {"a.dxf", "-o", "x.png", "--thumbnail", "y.png"},
           {"a.dxf", "--thumbnail"},            // no file for the preview
           {"a.dxf", "--tree", "--dpi"},        // missing value
           {"a.dxf", "--tree", "--dpi", "nan"}, // not a number
           {"a.dxf", "--tree", "--dpi", "12x"}, //
           {"a.dxf", "--tree", "--background", "red"},
           {"a.dxf", "-o", "x.png", "--spread", "0"},
           {"a.dxf", "--tree", "--frobnicate"},
           {"a.dxf", "-o", "x.png", "-o", "y.png"}, // two outputs
           {"a.dxf", "-O", "x", "-O", "y"},
           {"a.dxf", "-o", "x.png", "-O", "y"},
           {"a.dxf", "-O", ""},
           {"a.dxf", "b.dxf", "-o", "x.png"}, // several drawings, one file
           {"a.dxf", "b.dxf", "--tree"},
           {"a.dxf", "-o", "x.png", "--format", "pdf"}, // the extension is the format
           {"a.dxf", "-O", "x", "--format", "jpg"},
           {"a.dxf", "--tree", "--strict=yes"}, // a flag takes no value
           {"a.dxf", "--tree", "--dpi="},
           {"a.dxf", "-o"},
           {"a.dxf", "--tree", "-qz"},
           {"a.dxf", "--tree", "-"},
       }) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

} // namespace
} // namespace CadOpen
