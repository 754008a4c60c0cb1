#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Kernel/Font.h"
#include "pipeline/OdaAppServices.h"
#include "pipeline/OdaThreadRegistration.h"

namespace DwgImport {
namespace {

TEST(KitHostingTest, TwoServicesStartTheKitOnce) {
  OdaSystemServices* first;
  {
    OdaAppServices services;
    first = &OdaSystemServices::Instance();
    EXPECT_TRUE(odIsInitialized());
    EXPECT_FALSE(EntityLoader::Find(OdDbLine::createObject().get()).isNull());
  }
  OdaAppServices again;
  EXPECT_EQ(&OdaSystemServices::Instance(), first);
  EXPECT_TRUE(odIsInitialized());
}

TEST(KitHostingTest, ThreadsAreRegisteredByTheOutermostObjectOnly) {
  const unsigned id = odGetCurrentThreadId();
  std::thread([&] {
    const unsigned self = odGetCurrentThreadId();
    EXPECT_FALSE(odThreadsCounter().hasThreadProc(self));
    {
      OdaAppServices services;
      EXPECT_TRUE(odThreadsCounter().hasThreadProc(self));
      {
        OdaThreadRegistration nested;
        EXPECT_FALSE(nested.RegisteredHere());
      }
      EXPECT_TRUE(odThreadsCounter().hasThreadProc(self));
    }
    EXPECT_FALSE(odThreadsCounter().hasThreadProc(self));
  }).join();
  (void)id;
}

TEST(KitHostingTest, PatternManagerIsMadeOnceAndKnowsItsServices) {
  OdaAppServices services;
  OdHatchPatternManagerPtr manager = services.patternManager();
  ASSERT_FALSE(manager.isNull());
  EXPECT_EQ(manager->applicationService(), &services);
  EXPECT_EQ(services.patternManager().get(), manager.get());
}

TEST(KitHostingTest, FontsUnknownToTheSystemGetTheKitsAnswer) {
  OdaAppServices services;
  OdDbHostAppServices kit;
  const OdString missingShx("no-such-font-4711.shx");
  EXPECT_EQ(services.getPreferableFont(missingShx, kFontTypeShx), kit.getPreferableFont(missingShx, kFontTypeShx));
  const OdString missingTtf("No Such Typeface 4711");
  EXPECT_EQ(services.getPreferableFont(missingTtf, kFontTypeTrueType),
            kit.getPreferableFont(missingTtf, kFontTypeTrueType));
  OdString fromServices, fromKit;
  OdTtfDescriptor missing(missingTtf, OdString(), true, true);
  EXPECT_EQ(services.ttfFileNameByDescriptor(missing, fromServices), kit.ttfFileNameByDescriptor(missing, fromKit));
  EXPECT_EQ(fromServices, fromKit);
}

TEST(KitHostingTest, InstalledFontsAnswerWithTheirNameOrFile) {
  // Drawings name a typeface by its family: take a plain face whose full name is its family, whichever fonts the
  // machine happens to list first (a built-in single-stroke family has no file to answer with).
  const auto& installed = Kernel::FontCache::GetInstance().GetInstalledFonts();
  const auto plain = std::find_if(installed.begin(), installed.end(), [](const Kernel::InstalledFont& f) {
    return !f.IsSingleStroke() && !f.font.IsBold() && !f.font.IsItalic() && f.font.GetName() == f.font.GetFamilyName();
  });
  if (plain == installed.end()) GTEST_SKIP() << "no plain font face installed";
  const Kernel::InstalledFont& face = *plain;
  OdaAppServices services;
  const OdString name(face.font.GetName().Bytes());
  EXPECT_EQ(services.getPreferableFont(name, kFontTypeTrueType), name);
  OdString file;
  OdTtfDescriptor descriptor(name, OdString(), face.font.IsBold(), face.font.IsItalic());
  EXPECT_TRUE(services.ttfFileNameByDescriptor(descriptor, file));
  EXPECT_FALSE(file.isEmpty());
}

} // namespace
} // namespace DwgImport
