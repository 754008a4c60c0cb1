#include <gtest/gtest.h>

#include "geometry/FontCache.h"
#include "geometry/TextHelper.h"

namespace {

using DwgImport::TextHelper;

bool FamilyInstalled(const char* family) {
  return static_cast<bool>(Kernel::FontCache::GetInstance().FindFontFamilyByFamilyName(family));
}

TEST(TextHelper, ShxNamesIgnoreCaseAndFolders) {
  EXPECT_EQ(TextHelper::ShxFileNameToTtfName("C:/Fonts/TXT.SHX"), "Txt");
  EXPECT_EQ(TextHelper::ShxFileNameToTtfName("C:\\Fonts\\RomanS.shx"), "RomanS");
  EXPECT_EQ(TextHelper::ShxFileNameToTtfName("acaderef.shx"), "AcadEref");
  EXPECT_EQ(TextHelper::ShxFileNameToTtfName("romans"), "");
  EXPECT_EQ(TextHelper::ShxFileNameToTtfName(""), "");
}

TEST(TextHelper, FoundFlagTellsHowTheFontWasReached) {
  if (!FamilyInstalled("DejaVu Sans")) GTEST_SKIP() << "the DejaVu fonts are not installed";
  bool found = false;

  const Kernel::Font bold = TextHelper::FindTtf("DejaVu Sans", true, false);
  EXPECT_EQ(bold.GetFamilyName(), "DejaVu Sans");
  EXPECT_TRUE(bold.IsBold());
  EXPECT_TRUE(TextHelper::FindTtf("No Such Typeface", false, false).IsEmpty());
  EXPECT_TRUE(TextHelper::FindTtf("", false, false).IsEmpty());

  // A font file among the installed fonts, by its file name.
  const Kernel::Font byFile = TextHelper::ChooseFont("", false, false, "dejavusans.TTF", found);
  EXPECT_EQ(byFile.GetFamilyName(), "DejaVu Sans");
  EXPECT_TRUE(found);

  // A typeface that matches nothing: the default font, found.
  EXPECT_EQ(TextHelper::ChooseFont("No Such Typeface", false, false, "", found), Kernel::Font::GetDefault());
  EXPECT_TRUE(found);

  if (FamilyInstalled("RomanS")) return;
  // An SHX file whose look-alike is not installed, and no typeface: the default font, not found.
  EXPECT_EQ(TextHelper::ChooseFont("", false, false, "romans.shx", found), Kernel::Font::GetDefault());
  EXPECT_FALSE(found);
  EXPECT_TRUE(TextHelper::FindFont("romans.shx", found).IsEmpty());
  EXPECT_FALSE(found);
}

// Faces that are not installed but that fontconfig binds to an installed face of the same metrics count as
// found in that face; a face without such a substitute stays not found.
TEST(TextHelper, MetricCompatibleSubstitutesCountAsFound) {
  if (!FamilyInstalled("Liberation Sans") || !FamilyInstalled("Liberation Serif") ||
      !FamilyInstalled("Liberation Mono"))
    GTEST_SKIP() << "the Liberation fonts are not installed";
  struct Case {
    const char* typeface;
    bool bold;
    const char* family;
  };
  for (const Case& c : {Case{"Arial", false, "Liberation Sans"}, Case{"Arial", true, "Liberation Sans"},
                        Case{"Helvetica", false, "Liberation Sans"}, Case{"Times New Roman", false, "Liberation Serif"},
                        Case{"Courier New", false, "Liberation Mono"}}) {
    if (FamilyInstalled(c.typeface)) continue;
    const Kernel::Font font = TextHelper::FindTtf(c.typeface, c.bold, false);
    EXPECT_EQ(font.GetFamilyName(), c.family) << c.typeface;
    EXPECT_EQ(font.IsBold(), c.bold) << c.typeface;
    bool found = false;
    EXPECT_EQ(TextHelper::ChooseFont(c.typeface, c.bold, false, "", found), font) << c.typeface;
    EXPECT_TRUE(found);
  }
  // Substituted only by a generic family: not found, the default font stands in.
  if (!FamilyInstalled("Comic Sans MS")) {
    EXPECT_TRUE(TextHelper::FindTtf("Comic Sans MS", false, false).IsEmpty());
  }
  EXPECT_TRUE(TextHelper::FindTtf("No Such Typeface", false, false).IsEmpty());
}

// A shape font that is neither installed nor a look-alike (another program's stroke font, an SHX file the table
// lacks) is drawn in the alternate font, the simplex look-alike, not found; a TrueType file or typeface that is
// missing keeps to the default font. The cache names the font files it drew in the alternate font.
TEST(TextHelper, MissingShapeFontsTakeTheAlternateFont) {
  if (!FamilyInstalled("Simplex")) GTEST_SKIP() << "no single-stroke look-alike is built in";
  struct Case {
    const char *typeface, *file;
    const char* family; // empty: the default font
    bool alternate;
  };
  const Case cases[] = {
      {"", "standard", "Simplex", true},
      {"", "ISO", "Simplex", true},
      {"", "C:\\fonts\\GOST 2.303-68.shx", "Simplex", true},
      {"", "unicode.lff", "Simplex", true},
      {"", "romans", "RomanS", false},
      {"", "nosuchface.ttf", "", false},
      {"No Such Typeface", "nosuch.shx", "", false},
      {"", "", "", false},
  };
  DwgImport::FontCache cache;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typeface) + "|" + c.file);
    bool found = true, alternate = !c.alternate;
    const Kernel::Font font = TextHelper::ChooseFont(c.typeface, false, false, c.file, found, alternate);
    EXPECT_EQ(alternate, c.alternate);
    if (*c.family) {
      EXPECT_EQ(font.GetFamilyName(), c.family);
      EXPECT_FALSE(found);
    } else {
      EXPECT_EQ(font, Kernel::Font::GetDefault());
    }
    cache.ChooseFont(OdString(c.typeface), OdString(c.file), false, false, found, false);
  }
  std::vector<std::string> named;
  for (const auto& name : cache.GetAlternatedFonts()) named.push_back(name.Bytes());
  EXPECT_EQ(named, (std::vector<std::string>{"C:\\fonts\\GOST 2.303-68.shx", "ISO", "standard", "unicode.lff"}));
}

TEST(FontCache, SharesEntriesAcrossCaseNotAcrossStyle) {
  DwgImport::FontCache cache;
  bool found = false;
  const Kernel::Font a = cache.ChooseFont("DejaVu Sans", "", false, false, found, false);
  const Kernel::Font b = cache.ChooseFont("DEJAVU SANS", "", false, false, found, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache.GetSize(), 1u);
  cache.ChooseFont("dejavu sans", "", true, false, found, false);
  cache.ChooseFont("dejavu sans", "", false, true, found, false);
  EXPECT_EQ(cache.GetSize(), 3u);
  cache.ChooseFont("dejavu sans", "", true, true, found, true); // not kept
  EXPECT_EQ(cache.GetSize(), 3u);

  cache.ChooseFont("", "romans.shx", false, false, found, false);
  bool again = true;
  cache.ChooseFont("", "ROMANS.SHX", false, false, again, false);
  EXPECT_EQ(again, found);
  EXPECT_EQ(cache.GetSize(), 4u);
  cache.Clear();
  EXPECT_EQ(cache.GetSize(), 0u);
}

} // namespace
