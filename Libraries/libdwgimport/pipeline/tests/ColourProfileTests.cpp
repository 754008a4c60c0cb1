/*
 * Checks how BasicColourProfileControllerBase turns a raster format's default profile, or a
 * profile name, into a position in that format's list of available profiles, with -1 when nothing
 * matches. The defaults it consults are held by the AspectaController singleton, which the tests
 * change on purpose.
 */
#include <gtest/gtest.h>

#include "Aspecta/AspectaController.h"
#include "Raster/ICCManager.h"
#include "pipeline/BasicColourProfileControllerBase.h"

namespace {

using DwgImport::BasicColourProfileControllerBase;
using Raster::Format;

class ColourProfiles : public ::testing::Test {
protected:
  // The singleton outlives the test, so a default left behind would shift the positions the next
  // test expects.
  void TearDown() override {
    auto& modes = AspectaController::GetInstance();
    modes.SetRGBDefaultRasterProfile(nullptr);
    modes.SetRGBUDefaultRasterProfile(nullptr);
    modes.SetCMYKDefaultRasterProfile(nullptr);
  }
};

TEST_F(ColourProfiles, DefaultIsFoundByIdentityInTheFormatsList) {
  auto& modes = AspectaController::GetInstance();
  struct Case {
    Format format;
    int expected;
  };
  // Built-in defaults: sRGB, Generic Gray, Generic CMYK, Lab D50 first in their lists; Linear sRGB second.
  const Case builtIn[] = {{Format::RGBA8, 0},  {Format::RGBA16, 0}, {Format::IA8, 0},   {Format::IA16, 0},
                          {Format::CMYKA8, 0}, {Format::LabA16, 0}, {Format::RGBAF, 1}, {Format::A8, -1},
                          {Format::A16, -1},   {Format::None, -1},  {Format::AF, -1},   {Format(42), -1}};
  for (const Case& c : builtIn)
    EXPECT_EQ(BasicColourProfileControllerBase::GetDefaultColourProfile(c.format), c.expected) << int(c.format);

  const auto available = Raster::ICCManager::GetInstance()->GetAvailableProfilesForFormat(Format::RGBA8);
  ASSERT_GE(available.size(), 3u);
  // Makes the third RGB profile the default. RGBA16 follows to position 2, while the
  // floating-point format keeps 1 because its default is set separately.
  modes.SetRGBDefaultRasterProfile(available[2]);
  EXPECT_EQ(BasicColourProfileControllerBase::GetDefaultColourProfile(Format::RGBA16), 2);
  EXPECT_EQ(BasicColourProfileControllerBase::GetDefaultColourProfile(Format::RGBAF), 1) << "a default of its own";

  // A default of another model is in no list of the format.
  modes.SetCMYKDefaultRasterProfile(Raster::ColourProfile::Make("sRGB", Raster::ColourModel::RGB));
  EXPECT_EQ(BasicColourProfileControllerBase::GetDefaultColourProfile(Format::CMYKA8), -1);
}

TEST_F(ColourProfiles, IndexByExactName) {
  struct Case {
    Format format;
    const char* name;
    int expected;
  };
  // Case and trailing spaces count, and a name is sought only in the list of the given format:
  // "sRGB" exists, but not for CMYKA8. An empty name finds nothing.
  const Case cases[] = {{Format::RGBA8, "sRGB", 0},       {Format::RGBAF, "Wide Gamut RGB", 2},
                        {Format::RGBA8, "SRGB", -1},      {Format::RGBA8, "sRGB ", -1},
                        {Format::IA16, "Linear Gray", 1}, {Format::CMYKA8, "sRGB", -1},
                        {Format::A8, "sRGB", -1},         {Format::LabA16, "", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(BasicColourProfileControllerBase::GetColourProfileIndex(c.format, Kernel::StringUtf8(c.name)), c.expected)
        << int(c.format) << " " << c.name;
}

} // namespace
