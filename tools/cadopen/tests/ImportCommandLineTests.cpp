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
  EXPECT_EQ(line->drawing, "a.dwg");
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
       }) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

} // namespace
} // namespace CadOpen
