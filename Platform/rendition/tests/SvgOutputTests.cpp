#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "Renderer/SvgRenderTarget.h"

using namespace Renderer;

namespace {

// The file's layer tags and what lies between them, one entry a line: the tags as written, "clip" for cairo's
// clip groups (with their own "</g>"), and each fill by its colour.
std::vector<std::string> Outline(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  bool page = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "<g id=\"surface1\">") {
      page = true;
    } else if (!page || line == "</svg>") {
      continue;
    } else if (line.rfind("<g id=\"layer-", 0) == 0 || line == "</g>") {
      out.push_back(line);
    } else if (line.rfind("<g clip-path=", 0) == 0) {
      out.push_back("clip");
    } else if (const std::size_t fill = line.find("fill:rgb("); fill != std::string::npos) {
      out.push_back(line.substr(fill + 5, line.find(')', fill) - fill - 4));
    } else {
      out.push_back("? " + line);
    }
  }
  if (!out.empty() && out.back() == "</g>") out.pop_back(); // the page's own group
  return out;
}

Geometry::PolyCurveDbl Rect(double x0, double y0, double x1, double y1) {
  Geometry::PolyCurveDbl rect;
  rect.AddRectangle(Kernel::RectT<double>(x0, y0, x1, y1));
  return rect;
}

} // namespace

// Groups keep their tags and their nesting whatever lies between them: nothing drawn (empty groups, one group
// ending where the next begins, a group ending the file), clipped drawing, nested groups.
TEST(SvgOutput, GroupsComeOutWhereTheyBeganAndEnded) {
  const std::string path = ::testing::TempDir() + "svg_groups_" + std::to_string(getpid()) + ".svg";
  {
    SvgRenderTarget svg(path, 100, 100);
    const auto red = FillDescriptor::CreateSolid(MakePixel(255, 0, 0, 255));
    const auto blue = FillDescriptor::CreateSolid(MakePixel(0, 0, 255, 255));
    svg.BeginGroup("Empty");
    svg.EndGroup();
    svg.BeginGroup("A");
    svg.FillCurves(Rect(10, 10, 20, 20), *red);
    svg.BeginGroup("Inner");
    svg.EndGroup();
    svg.EndGroup();
    svg.BeginGroup("B");
    svg.Save();
    svg.ClipToCurves(Rect(0, 0, 50, 50));
    svg.FillCurves(Rect(30, 30, 60, 60), *blue);
    svg.Restore();
    svg.BeginGroup("Nested");
    svg.FillCurves(Rect(70, 70, 80, 80), *red);
    svg.EndGroup();
    svg.EndGroup();
    svg.BeginGroup("Last");
    svg.BeginGroup("Nested");
    svg.EndGroup();
    svg.EndGroup();
    ASSERT_TRUE(svg.Finish()) << svg.Error();
  }
  const std::vector<std::string> expected = {
      "<g id=\"layer-Empty\" class=\"layer\"><title>Empty</title>",
      "</g>",
      "<g id=\"layer-A\" class=\"layer\"><title>A</title>",
      "rgb(100%,0%,0%)",
      "<g id=\"layer-Inner\" class=\"layer\"><title>Inner</title>",
      "</g>",
      "</g>",
      "<g id=\"layer-B\" class=\"layer\"><title>B</title>",
      "clip",
      "rgb(0%,0%,100%)",
      "</g>",
      "<g id=\"layer-Nested\" class=\"layer\"><title>Nested</title>",
      "rgb(100%,0%,0%)",
      "</g>",
      "</g>",
      "<g id=\"layer-Last\" class=\"layer\"><title>Last</title>",
      "<g id=\"layer-Nested-2\" class=\"layer\"><title>Nested</title>",
      "</g>",
      "</g>",
  };
  EXPECT_EQ(Outline(path), expected);
  std::remove(path.c_str());
}
