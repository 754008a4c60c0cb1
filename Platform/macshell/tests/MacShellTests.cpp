#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Kernel/DataSource.h"
#include "MacShell/Format.h"
#include "MacShell/Locale.h"
#include "MacShell/Menu.h"
#include "MacShell/MenuResource.h"
#include "MacShell/NotificationCenter.h"
#include "MacShell/UserDefaults.h"

namespace {

using MacShell::Selector;

class Switcher : public MacShell::Object {
public:
  bool RespondsToSelector(Selector action) const override { return action == Selector::Named("flip:"); }
  bool PerformSelector(Selector action, Object*) override {
    if (!RespondsToSelector(action)) return false;
    ++flips;
    return true;
  }
  bool validateMenuItem(MacShell::MenuItem& item) override {
    item.setState(MacShell::NSOnState);
    return allow;
  }
  int flips = 0;
  bool allow = true;
};

TEST(MenuResource, LoadsObjectsItemsAndTargets) {
  MacShell::ObjectFactory::Register("Switcher", [] { return std::make_unique<Switcher>(); });
  std::string error;
  auto resource = MacShell::MenuResource::Parse("Test", R"(<resource>
      <menu title="Main"><menu title="Edit">
        <item title="Flip" action="flip:" target="s" key="f" modifiers="shift command" tag="-3"/>
        <separator/>
        <item title="Zoom" action="zoomInDefault:" target="@viewCommands"/>
        <item title="Free" action="nobodyAnswers:"/>
      </menu></menu>
      <object id="s" class="Switcher"/>
    </resource>)",
                                                &error);
  ASSERT_NE(resource, nullptr) << error;
  MacShell::Menu& edit = *resource->mainMenu()->itemArray().at(0)->submenu();
  ASSERT_EQ(edit.numberOfItems(), 4u);
  MacShell::MenuItem& flip = *edit.itemArray()[0];
  EXPECT_EQ(flip.target(), resource->objectWithId("s"));
  EXPECT_EQ(flip.keyEquivalentModifierMask(), 0x120000u);
  EXPECT_EQ(edit.indexOfItemWithTag(-3), 0);
  EXPECT_EQ(edit.indexOfItemWithTag(99), -1);
  EXPECT_TRUE(edit.itemArray()[1]->isSeparatorItem());

  // Validation: the target decides; an item nobody answers is disabled.
  auto& switcher = static_cast<Switcher&>(*resource->objectWithId("s"));
  switcher.allow = false;
  resource->mainMenu()->update([](Selector) { return nullptr; });
  EXPECT_FALSE(flip.isEnabled());
  EXPECT_EQ(flip.state(), MacShell::NSOnState);
  EXPECT_TRUE(edit.itemArray()[2]->isEnabled());
  EXPECT_FALSE(edit.itemArray()[3]->isEnabled());
  EXPECT_FALSE(MacShell::Menu::performActionForItem(flip, {}));
  switcher.allow = true;
  EXPECT_TRUE(MacShell::Menu::performActionForItem(flip, {}));
  EXPECT_EQ(switcher.flips, 1);
}

TEST(MenuResource, MalformedResourcesAreRefused) {
  struct Case {
    const char* name;
    const char* xml;
  };
  const Case cases[] = {
      {"NotXml", "<resource><menu>"},
      {"UnknownClass", R"(<resource><object id="a" class="Nope"/><menu title="M"/></resource>)"},
      {"UnknownTarget", R"(<resource><menu title="M"><item title="x" action="a:" target="ghost"/></menu></resource>)"},
      {"UnknownCommandObject",
       R"(<resource><menu title="M"><item title="x" action="a:" target="@ghost"/></menu></resource>)"},
      {"BadTag", R"(<resource><menu title="M"><item title="x" tag="1x"/></menu></resource>)"},
      {"BadModifier", R"(<resource><menu title="M"><item title="x" modifiers="hyper"/></menu></resource>)"},
      {"ItemOutsideMenu", R"(<resource><item title="x"/></resource>)"},
      {"TwoMainMenus", R"(<resource><menu title="A"/><menu title="B"/></resource>)"},
      {"NoMenu", R"(<resource/>)"},
      {"TooDeep",
       "<resource><menu><menu><menu><menu><menu><menu><menu><menu><menu><menu><menu><menu><menu><menu><menu>"
       "<menu></menu></menu></menu></menu></menu></menu></menu></menu></menu></menu></menu></menu></menu>"
       "</menu></menu></menu></resource>"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(MacShell::MenuResource::Parse(c.name, c.xml, &error), nullptr) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  EXPECT_EQ(MacShell::MenuResource::Load("NoSuchResource"), nullptr);
}

TEST(NotificationCenter, ObserversRemovedDuringDeliveryAreNotCalled) {
  MacShell::NotificationCenter centre;
  int first = 0, second = 0, sender = 0;
  MacShell::Number number(5), other(6);
  centre.addObserver(
      &first,
      [&](const MacShell::Notification&) {
        ++first;
        centre.removeObserver(&second);
      },
      "n", nullptr);
  centre.addObserver(
      &second, [&](const MacShell::Notification&) { ++second; }, "n", nullptr);
  centre.addObserver(
      &sender,
      [&](const MacShell::Notification& n) {
        sender += static_cast<int>(dynamic_cast<MacShell::Number*>(n.object)->Value());
      },
      "n", &number);
  centre.postNotificationName("n", &other);
  centre.postNotificationName("n", &number);
  centre.postNotificationName("m", &number);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(sender, 5) << "only notifications from its sender";
}

TEST(Format, ObjectsAreInsertedAsTheyAre) {
  EXPECT_EQ(MacShell::FormatWithObjects("%@ [%@]", {"Zoom In", "Accelerator key"}), "Zoom In [Accelerator key]");
  EXPECT_EQ(MacShell::FormatWithObjects("%@", {"50%@ %s %%"}), "50%@ %s %%");
  EXPECT_EQ(MacShell::FormatWithObjects("100%% %@", {}), "100% ");
  EXPECT_LT(MacShell::localizedStandardCompare("Page 2", "page 10"), 0);
  EXPECT_LT(MacShell::localizedStandardCompare("Anchor", "assets"), 0);
  EXPECT_EQ(MacShell::localizedStandardCompare("Table", "table"), 0);
}

TEST(UserDefaults, TruthOfStoredValues) {
  MacShell::MemoryUserDefaults defaults;
  EXPECT_FALSE(defaults.hasObjectForKey("k"));
  EXPECT_FALSE(defaults.boolForKey("k"));
  struct Case {
    const char* text;
    bool truth;
  };
  for (const Case& c : {Case{"YES", true}, Case{"true", true}, Case{"1", true}, Case{"NO", false}, Case{"0", false}}) {
    defaults.setString(c.text, "k");
    EXPECT_EQ(defaults.boolForKey("k"), c.truth) << c.text;
  }
  defaults.setInteger(48, "k");
  EXPECT_TRUE(defaults.boolForKey("k"));
  EXPECT_EQ(defaults.integerForKey("k"), 48);
}

TEST(Locale, CountryFromTheEnvironment) {
  MacShell::Locale::resetCurrentCountryCode();
  struct Case {
    const char* lang;
    std::optional<std::string> country;
  };
  const char* saved = std::getenv("LC_ALL");
  const std::string restore = saved ? saved : "";
  for (const Case& c :
       {Case{"en_US.UTF-8", "US"}, Case{"en_GB", "GB"}, Case{"fr_CA.UTF-8@euro", "CA"}, Case{"C", std::nullopt},
        Case{"POSIX", std::nullopt}, Case{"de", std::nullopt}, Case{"en_us", std::nullopt}}) {
    setenv("LC_ALL", c.lang, 1);
    EXPECT_EQ(MacShell::Locale::currentCountryCode(), c.country) << c.lang;
  }
  if (saved)
    setenv("LC_ALL", restore.c_str(), 1);
  else
    unsetenv("LC_ALL");
  MacShell::Locale::setCurrentCountryCode(std::nullopt);
  EXPECT_EQ(MacShell::Locale::currentCountryCode(), std::nullopt);
  MacShell::Locale::resetCurrentCountryCode();
}

TEST(DataSource, OnlyRegularFilesAreOpened) {
  const auto folder = std::filesystem::temp_directory_path() / ("macshell-ds-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "a.txt") << "hello";
  auto file = Kernel::DataSourceFactory::CreateDataSourceFromPath((folder / "a.txt").string());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 5u);
  EXPECT_EQ(file->Read(3).size(), 3u);
  EXPECT_EQ(file->Read(100).size(), 5u);
  EXPECT_FALSE(Kernel::DataSourceFactory::CreateDataSourceFromPath(folder.string()));
  EXPECT_FALSE(Kernel::DataSourceFactory::CreateDataSourceFromPath((folder / "missing").string()));
  EXPECT_FALSE(Kernel::DataSourceFactory::CreateDataSourceFromPath("/dev/null"));
  std::filesystem::remove_all(folder);
}

} // namespace
