#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "Aspecta/AspectaController.h"
#include "Kernel/Log.h"
#include "Tessary/ColourFormatStrings.h"
#include "Tessary/ReflectedAttributes.h"
#include "pipeline/BasicBleedControllerBase.h"
#include "pipeline/BasicColourProfileControllerBase.h"
#include "pipeline/BasicDpiControllerBase.h"
#include "pipeline/BasicLayoutControllerBase.h"
#include "pipeline/BasicMarginControllerBase.h"
#include "pipeline/BasicOutputUnitControllerBase.h"
#include "pipeline/BasicPagePresetControllerBase.h"
#include "pipeline/ImportOptionsController.h"

namespace DwgImport {
namespace {

using Kernel::FourCC;
using Layout = ImportOptionsController::LayoutInfo;

std::filesystem::path TempDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("panel_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

class RemoveTempDir : public ::testing::Environment {
public:
  void TearDown() override { std::filesystem::remove_all(TempDir()); }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new RemoveTempDir);

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const auto path = TempDir() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

Layout Page(const char* name) { return {name, false, true, false}; }
Layout ModelLayout() { return {"Model", true, true, false}; }

// A controller whose drawing is a hand-made layout table, and whose state file lives in the test folder.
class TestController : public ImportOptionsController {
public:
  std::vector<Layout> table;
  bool throwAfterTable = false;
  std::string statePath = (TempDir() / "state.dat").string();
  int itemsChanged = 0, overrideChanged = 0, indexChanged = 0;

  TestController() {
    SetItemsChangedFunction([this] { ++itemsChanged; });
  }

  ImportError LoadTable(std::vector<Layout> layouts) {
    table = std::move(layouts);
    return LoadFile(WriteFile("drawing.dxf", "x"));
  }
  Kernel::PathUtf8 GetStateFilePath() const override { return Kernel::StringUtf8(statePath); }
  void OnOverrideColourChanged() override { ++overrideChanged; }
  void OnCurrentLayoutIndexChanged() override { ++indexChanged; }

protected:
  void ReadLayoutTable(const Kernel::StringUtf8&, std::vector<Layout>& layouts) const override {
    for (const auto& l : table) layouts.push_back(l);
    if (throwAfterTable) throw std::runtime_error("kit failure");
  }
};

std::vector<std::uint32_t> Tags(const std::vector<Kernel::Counted<Kernel::Reflected>>& items) {
  std::vector<std::uint32_t> tags;
  for (const auto& i : items) tags.push_back(i->GetTag());
  return tags;
}

const Kernel::Reflected* Find(const std::vector<Kernel::Counted<Kernel::Reflected>>& items, const char (&tag)[5]) {
  for (const auto& i : items)
    if (i->GetTag() == FourCC(tag)) return i.Get();
  return nullptr;
}

std::vector<int> EnumValues(const Kernel::Reflected* r) {
  std::vector<int> values;
  for (const auto& [v, text] : dynamic_cast<const Kernel::ReflectedEnum&>(*r).GetValues()) values.push_back(v);
  return values;
}

Kernel::Consolidated<Renderer::Colour> Red() {
  return Renderer::ColourRGB::Create(Renderer::MakePixel(255, 0, 0, 255));
}

TEST(ControllerLabels, TextsAndContexts) {
  struct Case {
    const Kernel::LocalisedString& label;
    const char* english;
    const char* context;
  } cases[] = {
      {BasicDpiControllerBase::DpiStr(), "DPI", "DPI Controller"},
      {BasicDpiControllerBase::DpiDescStr(), "Enter the DPI of the new document", "DPI Controller"},
      {BasicOutputUnitControllerBase::UnitsStr(), "Units", "Output Unit Controller"},
      {BasicBleedControllerBase::BottomBleedDescStr(), "Enter the size of the bottom bleed", "Bleed Controller"},
      {BasicPagePresetControllerBase::PrintPressReadyStr(), "Print (Press-Ready)", "Page Preset Controller"},
      {BasicLayoutControllerBase::LayoutGroupStr(), "Layout", "Layout Controller"},
      {BasicMarginControllerBase::RetrieveMarginFromPrinterStr(), "Retrieve margins from printer", "Margin Controller"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.label.GetEnglish(), Kernel::StringUtf8(c.english));
    EXPECT_EQ(c.label.GetContext(), Kernel::StringUtf8(c.context));
  }
  EXPECT_EQ(BasicColourProfileControllerBase::Cmyk8Str(), Tessary::ColourFormatStrings::CMYK8());
  EXPECT_EQ(&BasicDpiControllerBase::DpiStr(), &BasicDpiControllerBase::DpiStr());
}

TEST(ImportOptionsPanel, PropertiesBeforeAnyFile) {
  TestController c;
  EXPECT_EQ(c.GetStatus(), Unknown);
  auto items = c.EnumerateReflecteds();
  EXPECT_EQ(Tags(items), (std::vector<std::uint32_t>{FourCC("Fnam"), FourCC("LyTp"), FourCC("dpi "), FourCC("BClr"),
                                                     FourCC("ClrO"), FourCC("RHdn"), FourCC("SHnd")}));
  EXPECT_EQ(EnumValues(Find(items, "LyTp")), std::vector<int>{Model});
  EXPECT_EQ(dynamic_cast<const Kernel::ReflectedEnum*>(Find(items, "LyTp"))->GetValue(), AllPages);
  EXPECT_FALSE(Find(items, "LyTp")->IsValid());
  EXPECT_FALSE(Find(items, "BClr")->IsValid());
  EXPECT_FALSE(Find(items, "ClrO")->IsValid());
  EXPECT_FALSE(Find(items, "SHnd")->IsValid());
  EXPECT_TRUE(Find(items, "RHdn")->IsValid());
  auto dpi = dynamic_cast<const Kernel::ReflectedRangeBinding<int>*>(Find(items, "dpi "));
  ASSERT_NE(dpi, nullptr);
  EXPECT_TRUE(dpi->IsValid());
  EXPECT_EQ(dpi->GetValue(), 72);
  EXPECT_EQ(dpi->GetMinimum(), 1);
  EXPECT_EQ(dpi->GetMaximum(), 600);
  EXPECT_EQ(dpi->GetName(), BasicDpiControllerBase::DpiStr());
  EXPECT_EQ(dpi->FindAttribute<Tessary::PresetValuesReflectedAttribute<int>>()->GetValues(),
            (std::vector<int>{72, 96, 144, 192, 300, 400, 600}));
  EXPECT_EQ(dpi->FindAttribute<Kernel::NoHardLimitAttribute>()->GetValue(), 2);
  auto file = Find(items, "Fnam");
  EXPECT_TRUE(file->GetName().GetEnglish().IsEmpty());
  EXPECT_EQ(file->FindAttribute<Kernel::NameOverrideAttribute>()->GetName(), Kernel::StringUtf8("File"));
  EXPECT_NE(file->FindAttribute<Tessary::LabelAttribute>(), nullptr);
  EXPECT_TRUE(Find(items, "ClrO")->FindAttribute<Tessary::AllowNoColourAttribute>()->GetValue());
  EXPECT_FALSE(Find(items, "BClr")->FindAttribute<Tessary::AllowNoColourAttribute>()->GetValue());
}

TEST(ImportOptionsPanel, FileNameAndPathAreShown) {
  TestController c;
  c.LoadTable({ModelLayout(), Page("A")});
  auto items = c.EnumerateReflecteds();
  auto file = Find(items, "Fnam");
  EXPECT_EQ(file->GetName().GetEnglish(), Kernel::StringUtf8("drawing.dxf"));
  EXPECT_TRUE(file->GetName().IsFake());
  EXPECT_EQ(file->FindAttribute<Kernel::DescriptionAttribute>()->GetText().GetEnglish(), c.GetPath());
}

TEST(ImportOptionsPanel, RememberedNameChoosesThePage) {
  struct Case {
    const char* remembered;
    std::size_t expected;
  } cases[] = {{"Sheet 2", 2}, {"sheet 2", 1}, {"Model", 1}, {"", 1}, {"Sheet 1", 1}};
  for (const auto& k : cases) {
    TestController c;
    c.LoadTable({Page(k.remembered)}); // an earlier drawing leaves its page's name behind
    EXPECT_EQ(c.GetLayoutName(), Kernel::StringUtf8(k.remembered));
    c.SetLayoutSelectionType(SinglePage);
    EXPECT_EQ(c.LoadTable({ModelLayout(), Page("Sheet 1"), Page("Sheet 2")}), Success);
    EXPECT_EQ(c.GetCurrentLayoutIndex(), k.expected) << k.remembered;
    EXPECT_EQ(c.GetLayoutName(), c.GetLayouts()[k.expected].name);
    EXPECT_EQ(c.GetSelectedLayoutName(), c.GetLayouts()[k.expected].name);
  }
}

TEST(ImportOptionsPanel, OnlyTheModel) {
  TestController c;
  EXPECT_EQ(c.LoadTable({ModelLayout(), {"Layout1", false, false, false}, {"Layout2", false, true, true}}), Success);
  EXPECT_EQ(c.GetLayoutSelectionType(), Model);
  EXPECT_EQ(c.GetCurrentLayoutIndex(), ImportOptionsController::kNoLayout);
  EXPECT_TRUE(c.GetLayoutName().IsEmpty());
  EXPECT_FALSE(c.HasPagesAvailable());
  auto items = c.EnumerateReflecteds();
  EXPECT_EQ(EnumValues(Find(items, "LyTp")), std::vector<int>{Model});
  EXPECT_NE(Find(items, "AutM"), nullptr);
  EXPECT_NE(Find(items, "LnwO"), nullptr);
  EXPECT_GE(c.itemsChanged, 1);
}

TEST(ImportOptionsPanel, FailuresAndStatus) {
  TestController c;
  EXPECT_EQ(c.LoadTable({ModelLayout(), Page("A")}), Success);
  EXPECT_EQ(c.LoadFile(""), InvalidPath);
  EXPECT_EQ(c.GetLayouts().size(), 2u);
  EXPECT_EQ(c.LoadFile((TempDir() / "missing.dxf").string()), InvalidPath);
  EXPECT_EQ(c.LoadFile(TempDir().string()), InvalidPath); // a folder is no drawing
  EXPECT_EQ(c.GetLayouts().size(), 2u);

  c.throwAfterTable = true;
  EXPECT_EQ(c.LoadTable({ModelLayout(), Page("B")}), ReadFail);
  EXPECT_EQ(c.GetLayouts().size(), 2u);
  EXPECT_EQ(c.GetCurrentLayoutIndex(), ImportOptionsController::kNoLayout);

  c.throwAfterTable = false;
  EXPECT_EQ(c.LoadTable({}), NoLayouts);
  EXPECT_TRUE(c.GetLayouts().empty());
}

TEST(ImportOptionsPanel, RealDrawingIsReadThroughTheKit) {
  // The smallest drawing: one line in model space, no layout objects of its own.
  const std::string dxf =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n"
      "30\n0\n11\n5\n21\n5\n31\n0\n0\nENDSEC\n0\nEOF\n";
  ImportOptionsController c;
  EXPECT_EQ(c.LoadFile(WriteFile("line.dxf", dxf)), Success);
  ASSERT_FALSE(c.GetLayouts().empty());
  bool model = false;
  for (const auto& l : c.GetLayouts()) model = model || l.isModel;
  EXPECT_TRUE(model);
  EXPECT_EQ(c.GetLayoutSelectionType(), Model);

  EXPECT_TRUE(c.GetReadFailure().IsEmpty());

  // A failed read keeps the reader's reason, the one the import gives for the same file.
  EXPECT_EQ(c.LoadFile(WriteFile("garbage.dxf", std::string("\x01\x02garbage", 9))), ReadFail);
  EXPECT_NE(c.GetReadFailure().Bytes().find("Unknown drawing format"), std::string::npos) << c.GetReadFailure().Bytes();
  EXPECT_EQ(c.LoadFile(WriteFile("empty.dxf", "")), ReadFail);
  EXPECT_NE(c.GetReadFailure().Bytes().find("The file is empty"), std::string::npos) << c.GetReadFailure().Bytes();
  EXPECT_EQ(c.LoadFile(WriteFile("line.dxf", dxf)), Success);
  EXPECT_TRUE(c.GetReadFailure().IsEmpty()) << "a later read that succeeds clears it";
}

TEST(ImportOptionsPanel, PageListAndSelection) {
  TestController c;
  c.LoadTable({ModelLayout(), Page(""), Page("  "), {"Off", false, false, false}, Page(" A ")});
  auto pages = c.GetPageEnumValues();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].first, 1);
  EXPECT_EQ(pages[0].second.GetEnglish(), Kernel::StringUtf8("<Unnamed Layout 1>"));
  EXPECT_EQ(pages[1].first, 2);
  EXPECT_EQ(pages[1].second.GetEnglish(), Kernel::StringUtf8("<Unnamed Layout 2>"));
  EXPECT_EQ(pages[2].first, 4);
  EXPECT_EQ(pages[2].second.GetEnglish(), Kernel::StringUtf8("A"));
  EXPECT_TRUE(pages[2].second.IsFake());

  EXPECT_EQ(EnumValues(Find(c.EnumerateReflecteds(), "LyTp")), (std::vector<int>{AllPages, SinglePage, Model}));
  c.SetLayoutSelectionType(static_cast<LayoutSelection>(3));
  EXPECT_EQ(c.GetLayoutSelectionType(), Model);
  const int before = c.itemsChanged;
  auto beforeItems = c.EnumerateReflecteds();
  auto selection = dynamic_cast<const Kernel::ReflectedEnum*>(Find(beforeItems, "LyTp"));
  selection->SetValue(SinglePage);
  EXPECT_EQ(c.itemsChanged, before + 1);
  auto items = c.EnumerateReflecteds();
  ASSERT_EQ(items[2]->GetTag(), FourCC("LyNm"));
  EXPECT_TRUE(items[2]->IsValid());
  auto page = dynamic_cast<const Kernel::ReflectedEnum*>(items[2].Get());
  page->SetValue(99);
  EXPECT_EQ(c.GetCurrentLayoutIndex(), 4u);
  page->SetValue(1);
  EXPECT_EQ(page->GetValue(), 1);
  page->SetValue(-1);
  EXPECT_EQ(c.GetCurrentLayoutIndex(), 4u);
  selection->SetValue(AllPages);
  EXPECT_EQ(Find(c.EnumerateReflecteds(), "LyNm"), nullptr);
  EXPECT_TRUE(c.GetSelectedLayoutName().IsEmpty());
}

TEST(ImportOptionsPanel, OptionsRecordFromTheChoices) {
  TestController c;
  c.LoadTable({ModelLayout(), Page("One"), Page("Two")});
  c.SetAutofitModel(true);
  c.SetOverrideLineWeights(true);
  c.SetRemoveHiddenItems(false);
  c.SetBuildLayers(false);
  c.SetDPI(150);
  auto all = c.GetImportOptions();
  EXPECT_EQ(all->LayoutSelectionType, AllPages);
  EXPECT_FALSE(all->AutofitModel);
  EXPECT_FALSE(all->OverrideLineWeights);
  EXPECT_FALSE(all->RemoveHiddenItems);
  EXPECT_TRUE(all->BuildLayers); // the panel does not offer the choice
  EXPECT_EQ(all->GetDpi(), 150.0);
  EXPECT_EQ(all->BackgroundColour, c.GetBackgroundColour());

  c.SetBuildLayersVisible(true);
  c.SetLayoutSelectionType(SinglePage);
  c.SetSelectedLayoutIndex(2);
  auto single = c.GetImportOptions();
  EXPECT_FALSE(single->BuildLayers);
  EXPECT_EQ(single->LayoutSelectionType, SinglePage);
  EXPECT_EQ(single->LayoutName, Kernel::StringUtf8("Two"));

  c.SetLayoutSelectionType(Model);
  auto model = c.GetImportOptions();
  EXPECT_TRUE(model->AutofitModel);
  EXPECT_TRUE(model->OverrideLineWeights);
  EXPECT_TRUE(model->LayoutName.IsEmpty());
}

TEST(ImportOptionsPanel, CommitEnqueuesTheLoadCommand) {
  CommandQueue& queue = AspectaController::GetInstance().GetCommandQueue();
  while (queue.TakeNext()) {}
  TestController c;
  c.LoadTable({ModelLayout(), Page("One")});
  c.SetLayoutSelectionType(SinglePage);
  c.EnqueueCommand();
  ASSERT_EQ(queue.GetPendingCount(), 1u);
  auto command = queue.TakeNext();
  auto* load = dynamic_cast<LoadDocumentCommand*>(command.Get());
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->GetPath(), c.GetPath());
  EXPECT_EQ(load->GetMode(), LoadDocumentModeConvert);
  auto* options = dynamic_cast<const ImportOptions*>(load->GetOptions().Get());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->LayoutSelectionType, SinglePage);
  EXPECT_EQ(options->LayoutName, Kernel::StringUtf8("One"));
  EXPECT_EQ(command->RefCount(), 1); // the controller keeps no reference
}

TEST(ImportOptionsPanel, ValueProperties) {
  TestController c;
  c.LoadTable({ModelLayout(), Page("One")});
  auto items = c.EnumerateReflecteds();
  auto dpi = dynamic_cast<const Kernel::ReflectedRangeBinding<int>*>(Find(items, "dpi "));
  dpi->SetValue(800);
  EXPECT_EQ(c.GetUnitValueConverter()->GetDpi(), 800.0);
  // Zero or a negative resolution would make every pixel length infinite: refused.
  dpi->SetValue(0);
  dpi->SetValue(-5);
  EXPECT_EQ(dpi->GetValue(), 800);

  using ColourBinding = Kernel::ReflectedBinding<Kernel::Consolidated<Renderer::Colour>>;
  auto over = dynamic_cast<const ColourBinding*>(Find(items, "ClrO"));
  EXPECT_TRUE(over->IsValid());
  over->SetValue(Red());
  over->SetValue(Red());
  EXPECT_EQ(c.overrideChanged, 1);
  EXPECT_EQ(c.GetOverrideColour(), Red());
  over->SetValue(nullptr);
  EXPECT_FALSE(c.GetOverrideColour());
  EXPECT_EQ(c.overrideChanged, 2);

  auto handles = dynamic_cast<const Kernel::ReflectedBinding<bool>*>(Find(items, "SHnd"));
  handles->SetValue(true);
  EXPECT_TRUE(c.GetShowHandles());
  EXPECT_EQ(Find(items, "SHnd")->GetName().GetEnglish(), Kernel::StringUtf8("Display Entity Handles"));
  c.SetBuildLayersVisible(true);
  c.SetBuildLayers(false);
  auto withBuild = c.EnumerateReflecteds();
  auto build = dynamic_cast<const Kernel::ReflectedBinding<bool>*>(Find(withBuild, "BldL"));
  ASSERT_NE(build, nullptr);
  EXPECT_FALSE(build->GetValue());
}

TEST(ImportOptionsPanel, LayoutGuides) {
  using P = Tessary::ReflectedLayoutGrid::Placement;
  TestController c;
  c.LoadTable({ModelLayout(), Page("One")});
  c.SetLayoutSelectionType(SinglePage);
  auto grid = c.GetDesktopLayoutGuide();
  EXPECT_EQ(grid->GetControls().at(FourCC("LyNm")), (P{2, 2, 2, 1}));
  EXPECT_EQ(grid->GetControls().at(FourCC("dpi ")), (P{2, 3, 1, 1}));
  EXPECT_EQ(grid->GetLabels().at(FourCC("dpi ")), (P{0, 3, 2, 1}));
  EXPECT_EQ(grid->GetControls().at(FourCC("SHnd")), (P{2, 7, 2, 1}));
  EXPECT_EQ(grid->GetLabels().count(FourCC("RHdn")), 0u);
  EXPECT_EQ(grid->GetControls().count(FourCC("AutM")), 0u);

  c.SetLayoutSelectionType(Model);
  c.SetBuildLayersVisible(true);
  auto again = c.GetDesktopLayoutGuide();
  EXPECT_EQ(again.Get(), grid.Get()); // one grid, refilled
  EXPECT_EQ(again->GetControls().count(FourCC("LyNm")), 0u);
  EXPECT_EQ(again->GetControls().at(FourCC("LnwO")), (P{2, 8, 2, 1}));
  EXPECT_EQ(again->GetControls().at(FourCC("BldL")), (P{2, 9, 2, 1}));
  EXPECT_EQ(again->GetSizes().at({1, 3}).second, 110.0);

  auto tablet = c.GetTabletLayoutGuide();
  EXPECT_EQ(tablet->GetControls().at(FourCC("dpi ")), (P{0, 5, 1, 3}));
  EXPECT_EQ(tablet->GetLabels().at(FourCC("SHnd")), (P{2, 8, 1, 1}));
  EXPECT_EQ(tablet->GetPadding().at({0, 4}).second, 4.0);
  EXPECT_EQ(tablet->GetControls().count(FourCC("AutM")), 0u);
  EXPECT_EQ(tablet->GetSizes().size(), 3u);
  EXPECT_EQ(c.GetLayoutGuide().Get(), grid.Get());
}

// A saved state holding only some of the settings, as an older or damaged file might.
class PartialState : public Kernel::Serialisable {
public:
  std::function<void(Kernel::OutSerialiser&)> write;
  void Save(Kernel::OutSerialiser& out) const override { write(out); }
  bool Load(const Kernel::InSerialiser&, Kernel::FileStore&, std::uint16_t) override { return true; }
  const Kernel::ClassPropertiesBase& GetObjectClassProperties() const override {
    return ImportOptionsController::GetTypeClassProperties();
  }
};

void WriteState(const std::string& path, std::function<void(Kernel::OutSerialiser&)> write) {
  PartialState state;
  state.write = std::move(write);
  ASSERT_TRUE(Kernel::SerialiseToFile(path, FourCC("dwgC"), 1, [&](Kernel::OutSerialiser& out, std::uint32_t tag) {
    out.SaveObject(tag, state);
    return true;
  }));
}

TEST(ImportOptionsPanelState, RoundTrip) {
  TestController c;
  c.statePath = (TempDir() / "roundtrip.dat").string();
  c.LoadTable({ModelLayout(), Page("Sheet 1"), Page("Sheet 2")});
  c.SetLayoutSelectionType(SinglePage);
  c.SetSelectedLayoutIndex(2);
  c.SetDPI(150);
  c.SetBuildLayersVisible(true);
  c.SetBuildLayers(false);
  c.SetShowHandles(true);
  c.SetAutofitModel(false);
  c.SetRemoveHiddenItems(false);
  c.SetOverrideLineWeights(true);
  c.SetBackgroundColour(Red());
  ASSERT_TRUE(c.SavePersistent());

  TestController d;
  d.statePath = c.statePath;
  d.LoadTable({ModelLayout(), Page("X")});
  ASSERT_TRUE(d.LoadPersistent());
  EXPECT_EQ(d.GetLayoutSelectionType(), SinglePage);
  EXPECT_EQ(d.GetLayoutName(), Kernel::StringUtf8("Sheet 2"));
  EXPECT_EQ(d.GetUnitValueConverter()->GetDpi(), 150.0);
  EXPECT_FALSE(d.GetOverrideColour());
  EXPECT_EQ(d.GetBackgroundColour(), Red());
  EXPECT_FALSE(d.GetBuildLayersVisible());
  d.SetBuildLayersVisible(true);
  EXPECT_FALSE(d.GetBuildLayers());
  EXPECT_TRUE(d.GetShowHandles());
  EXPECT_FALSE(d.GetAutofitModel());
  EXPECT_FALSE(d.GetRemoveHiddenItems());
  EXPECT_TRUE(d.GetOverrideLineWeights());
  EXPECT_TRUE(d.GetPath().IsEmpty());
  EXPECT_TRUE(d.GetLayouts().empty());
  EXPECT_EQ(d.GetStatus(), Unknown);
  EXPECT_EQ(d.GetCurrentLayoutIndex(), ImportOptionsController::kNoLayout);
}

TEST(ImportOptionsPanelState, MissingAndOutlandishValues) {
  struct Case {
    const char* name;
    double dpi;
    double expected;
  } cases[] = {{"tiny", 0.0000005, 72.0},
               {"small", 0.01, 0.01},
               {"negative", -3.0, 72.0},
               {"nan", std::numeric_limits<double>::quiet_NaN(), 72.0},
               {"infinite", std::numeric_limits<double>::infinity(), 72.0},
               {"huge", 1e300, 72.0}};
  for (const auto& k : cases) {
    TestController c;
    c.statePath = (TempDir() / (std::string("partial_") + k.name)).string();
    WriteState(c.statePath, [&](Kernel::OutSerialiser& out) {
      out.SaveTypeI(FourCC("dpi "), Kernel::SerialDouble, 8, &k.dpi);
      out.SaveType(FourCC("SHnd"), true);
      out.SaveType(FourCC("BClr"), std::int32_t(7));   // not a colour
      out.SaveObject(FourCC("ClrO"), ImportOptions()); // an object of another class
      out.SaveType(FourCC("LyTp"), std::int32_t(99));
    });
    c.SetAutofitModel(false);
    c.SetRemoveHiddenItems(false);
    ASSERT_TRUE(c.LoadPersistent());
    EXPECT_EQ(c.GetUnitValueConverter()->GetDpi(), k.expected) << k.name;
    EXPECT_TRUE(c.GetShowHandles());
    EXPECT_TRUE(c.GetAutofitModel());
    EXPECT_TRUE(c.GetRemoveHiddenItems());
    EXPECT_EQ(c.GetBackgroundColour()->GetRGBA8(), Renderer::MakePixel(255, 255, 255, 255));
    EXPECT_FALSE(c.GetOverrideColour());
    EXPECT_EQ(c.GetLayoutSelectionType(), AllPages);
  }
}

TEST(ImportOptionsPanelState, DamagedFilesAreIgnored) {
  TestController good;
  good.statePath = (TempDir() / "good.dat").string();
  good.SetShowHandles(true);
  ASSERT_TRUE(good.SavePersistent());
  std::string bytes;
  {
    std::ifstream in(good.statePath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string flipped = bytes;
  for (std::size_t i = 4; i < flipped.size(); i += 7) flipped[i] = char(0xFF);
  std::string hugeCount = bytes.substr(0, 12) + std::string(8, '\xFF');
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {{"empty", ""},
               {"garbage", "not a state file at all"},
               {"truncated", bytes.substr(0, bytes.size() / 2)},
               {"flipped", flipped},
               {"huge size", hugeCount}};
  for (const auto& k : cases) {
    TestController c;
    c.statePath = WriteFile(std::string("damaged_") + k.name, k.data);
    c.SetShowHandles(true);
    c.SetDPI(300);
    ASSERT_TRUE(c.LoadPersistent()) << k.name;
    EXPECT_FALSE(c.GetShowHandles()) << k.name;
    EXPECT_EQ(c.GetUnitValueConverter()->GetDpi(), 72.0) << k.name;
  }
  bool logged = false;
  for (const auto& line : Kernel::TakeRecentLogLines())
    logged =
        logged || line.find("dwgimportpanelstate") != std::string::npos || line.find("state file") != std::string::npos;
  EXPECT_TRUE(logged);

  // No file at all: a fresh controller's settings.
  TestController none;
  none.statePath = (TempDir() / "absent.dat").string();
  none.SetAutofitModel(false);
  EXPECT_TRUE(none.LoadPersistent());
  EXPECT_TRUE(none.GetAutofitModel());

  // A file holding an object of another class.
  TestController other;
  other.statePath = (TempDir() / "other.dat").string();
  ASSERT_TRUE(
      Kernel::SerialiseToFile(other.statePath, FourCC("dwgC"), 1, [](Kernel::OutSerialiser& out, std::uint32_t tag) {
        out.SaveObject(tag, ImportOptions());
        return true;
      }));
  other.SetShowHandles(true);
  EXPECT_TRUE(other.LoadPersistent());
  EXPECT_FALSE(other.GetShowHandles());
}

TEST(ImportOptionsPanelState, StateFileInTheSettingsFolder) {
  ImportOptionsController c;
  const std::string path = c.GetStateFilePath().GetString().Bytes();
  const std::string folder = AspectaController::GetInstance().GetSettingsFolder().Bytes();
  EXPECT_EQ(path.rfind(folder, 0), 0u);
  EXPECT_EQ(path.substr(path.size() - 23), "dwgimportpanelstate.dat");
  EXPECT_EQ(path.find("//"), std::string::npos);
}

TEST(ImportOptionsPanelState, ClassIsMadeThroughItsFactory) {
  auto object = Kernel::ClassPropertiesBase::Find(FourCC("dwgC"))->GetFactory()();
  auto* controller = dynamic_cast<ImportOptionsController*>(object.Get());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetLayoutSelectionType(), AllPages);
  EXPECT_EQ(controller->GetDescription().GetEnglish(), Kernel::StringUtf8("Import Options"));
  EXPECT_EQ(&controller->GetObjectClassProperties(), &ImportOptionsController::GetTypeClassProperties());
}

} // namespace
} // namespace DwgImport
