#include <gtest/gtest.h>

#include <set>

#include "pipeline/PagePresetTypeHelper.h"

namespace DwgImport {
namespace {

std::vector<int> Groups(const std::vector<Tessary::EnumValueDescriptor>& entries) {
  std::vector<int> groups;
  for (const auto& e : entries) groups.push_back(e.group);
  return groups;
}

TEST(PagePresets, MenuEntries) {
  DocumentPresetManager presets;
  const Kernel::LocalisedString placeholder("Custom", "Page Preset Controller");
  auto none = PagePresetTypeHelper::GetPagePresetEnumValues(-1, presets, placeholder);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].value, 0);
  EXPECT_EQ(none[0].text.GetEnglish(), Kernel::StringUtf8("<Custom>"));
  EXPECT_TRUE(none[0].text.IsFake());

  presets.AddUserPreset("Mine", Kernel::MakeCounted<DocumentPresetOptions>());
  presets.AddUserPreset("Yours", Kernel::MakeCounted<DocumentPresetOptions>());
  auto user = PagePresetTypeHelper::GetPagePresetEnumValues(-1, presets, placeholder);
  ASSERT_EQ(user.size(), 3u);
  EXPECT_EQ(user[2].value, 2);
  EXPECT_EQ(user[2].group, 1);
  EXPECT_EQ(user[2].text.GetEnglish(), Kernel::StringUtf8("Yours"));

  // Every entry of a family lists its record's index and the family's group, in record order per group.
  for (int type = 0; type <= 7; ++type) {
    auto entries = PagePresetTypeHelper::GetPagePresetEnumValues(type, presets, placeholder);
    ASSERT_GT(entries.size(), 1u) << type;
    const std::vector<int> all = Groups(entries);
    std::set<int> groups(all.begin() + 1, all.end());
    EXPECT_EQ(groups.size(), type <= 1 ? 2u : 1u) << type;
    for (std::size_t i = 1; i < entries.size(); ++i) {
      const auto* rec = DocumentSize::GetSizeRec(entries[i].value);
      ASSERT_NE(rec, nullptr);
      EXPECT_EQ(entries[i].text.GetEnglish(), Kernel::StringUtf8(rec->name));
    }
  }
  EXPECT_EQ(Groups(PagePresetTypeHelper::GetPagePresetEnumValues(7, presets, placeholder)),
            Groups(PagePresetTypeHelper::GetPagePresetEnumValues(99, presets, placeholder)));
  auto print = PagePresetTypeHelper::GetPagePresetEnumValues(0, presets, placeholder);
  auto other = PagePresetTypeHelper::GetPagePresetEnumValues(7, presets, placeholder);
  EXPECT_LT(other.size(), print.size()); // one category only
}

TEST(PagePresets, DefaultsAndOptions) {
  auto empty = Kernel::MakeCounted<DocumentPresetManager>();
  Kernel::Counted<const DocumentPresetManager> none(empty);
  const int expected[] = {5, 41, 75, 91, 109, 127};
  for (int type = 0; type < 6; ++type) {
    EXPECT_EQ(PagePresetTypeHelper::GetDefaultPreset(type, none, 17), expected[type]);
    EXPECT_NE(DocumentSize::GetSizeRec(expected[type]), nullptr);
  }
  EXPECT_EQ(PagePresetTypeHelper::GetDefaultPreset(-1, none, 17), 17);
  EXPECT_EQ(PagePresetTypeHelper::GetDefaultPreset(9, none, 17), 0);
  empty->AddUserPreset("Mine", Kernel::MakeCounted<DocumentPresetOptions>());
  EXPECT_EQ(PagePresetTypeHelper::GetDefaultPreset(-1, none, 17), 1);
  EXPECT_EQ(DocumentSize::GetSizeRec(133), nullptr);
  EXPECT_EQ(DocumentSize::GetSizeRec(-1), nullptr);

  DocumentSize::SizeRec landscape{"Wide", 1, 297, 210, 1, false, 300};
  auto options = PagePresetTypeHelper::CreatePresetOptionsFromSizeRec(2, landscape);
  EXPECT_EQ(options->presetType, 2);
  EXPECT_TRUE(options->name.IsEmpty());
  EXPECT_TRUE(options->fromPreset);
  EXPECT_EQ(options->measurement, 0);
  EXPECT_TRUE(options->landscape);
  EXPECT_EQ(options->facingPages, 0);
  DocumentSize::SizeRec portrait{"Tall", 1, 8.5, 11, 0, true, 300};
  auto tall = PagePresetTypeHelper::CreatePresetOptionsFromSizeRec(0, portrait);
  EXPECT_EQ(tall->measurement, 4);
  EXPECT_FALSE(tall->landscape);
  EXPECT_EQ(tall->facingPages, 1);
}

} // namespace
} // namespace DwgImport
