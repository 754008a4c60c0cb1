/*
 * Drives raster menu actions by selector name and checks what each one leaves behind: a recorded
 * call on the raster target, a command in the application queue, an input sheet, a modal run or a
 * panel count. The fixture puts headless presenters in place and empties the recorders first, so a
 * test sees only its own effects. Tests act through the fixture's menu object, then take the
 * recorded calls or drain the queue, which also clears them for the next step. The last test
 * instead loads the menu resource and checks that its items point at the raster controller.
 */
#include <algorithm>
#include <any>
#include <chrono>
#include <string>
#include <vector>

#include "Aspecta/AdjustmentParams.h"
#include "Aspecta/RasterDocument.h"
#include "MacShell/AppPanelManager.h"
#include "MacShell/DateFormatter.h"
#include "MacShell/MenuResource.h"
#include "MacShell/ModalWindow.h"
#include "MacShell/NewPatternWindowController.h"
#include "MacShell/RunInputSheetHelper.h"
#include "Raster/ICCManager.h"
#include "menus/MenuBarRasterController.h"
#include "ShellFixture.h"

namespace {

using MacShell::Selector;
using Tessary::RasterBaseTarget;

class RasterMenuAdditions : public LaunchedShell {
public:
  // The base launch comes first because the steps after it use the launched shell. Taking the
  // calls and draining the queue last discards anything recorded up to then, so the exact counts
  // in the tests start from nothing.
  void SetUp() override {
    LaunchedShell::SetUp();
    MacShell::InputSheetPresenter::setCurrent(std::make_unique<MacShell::HeadlessInputSheetPresenter>());
    MacShell::ModalWindowPresenter::setCurrent(std::make_unique<MacShell::HeadlessModalWindowPresenter>());
    MacShell::AppPanelManager::standardPanelManager()->resetCounts();
    RasterBaseTarget::TakeCalls();
    Drain();
  }
  // Locale and time zone are static formatter settings, so they outlive the fixture; clearing them
  // keeps one test's "en_US" or "UTC" from reaching the next.
  void TearDown() override {
    MacShell::DateFormatter::setLocale(std::nullopt);
    MacShell::DateFormatter::setTimeZone(std::nullopt);
    LaunchedShell::TearDown();
  }

  // Tests that skip this run with no document, which several of them rely on. Choosing a tool on
  // the current view is what lets the adjustment test expect a tool in the recorded call.
  void Open() {
    document = OpenDocument();
    controller().getCurrentView()->setSuitableToolByID(1);
  }
  // The assertion returns from this helper only, so a test carries on after an unhandled action
  // and its later checks run too.
  void Perform(const char* action) { ASSERT_TRUE(menu.PerformSelector(Selector::Named(action), nullptr)) << action; }
  // Empties the shared queue and returns the commands in the order they were taken. A second call
  // straight after gives an empty vector.
  std::vector<Kernel::Counted<AspectaCommand>> Drain() {
    std::vector<Kernel::Counted<AspectaCommand>> commands;
    while (auto next = AspectaController::GetInstance().GetCommandQueue().TakeNext()) commands.push_back(next);
    return commands;
  }
  // This is a running total since SetUp, so callers that perform several actions compare the value
  // before and after each one.
  int PanelShows() { return MacShell::AppPanelManager::standardPanelManager()->adjustmentsPanelShowCount(); }

  // Performs an adjustment action and answers the one call it made, with its record of type P.
  template <typename P>
  P Adjust(const char* action, RasterBaseTarget::Call* made = nullptr) {
    Perform(action);
    // Taking the calls also clears them, so a call left over from an earlier action would show up
    // here as a size of 2.
    auto calls = RasterBaseTarget::TakeCalls();
    EXPECT_EQ(calls.size(), 1u) << action;
    // A function that returns a value can't use the ASSERT macros, so the empty case needs its own
    // exit before calls[0] is read.
    if (calls.empty()) return {};
    if (made) *made = calls[0];
    // The pointer form of any_cast gives null instead of throwing when the record is absent or of
    // another type. P must match the stored type exactly.
    const P* record = std::any_cast<P>(&calls[0].record);
    EXPECT_NE(record, nullptr) << action << ": record of another type";
    return record ? *record : P{};
  }

  MenuBarRasterController menu;
  // Holding a counted reference lets the snapshot test compare against this document even after it
  // has been closed.
  Kernel::Counted<DocumentController> document;
};

TEST_F(RasterMenuAdditions, EveryAdjustmentCallsItsEntryAndOpensThePanelButInvert) {
  struct Case {
    const char* action;
    const char* entry;
    // True where the recorded call must carry a colour space: levels, curves and channel mixer.
    bool spaced;
  };
  // Action and entry share the same stem in each row except the photo filter, whose entry is named
  // for the lens filter.
  const Case cases[] = {
      {"addExposureAdjustmentRasterLayer:", "EnqueueAddExposureAdjustmentRasterNodeWithTool", false},
      {"addLUT3DAdjustmentRasterLayer:", "EnqueueAddLUT3DAdjustmentRasterNodeWithTool", false},
      {"addOCIOAdjustmentRasterLayer:", "EnqueueAddOCIOAdjustmentRasterNodeWithTool", false},
      {"addPosteriseAdjustmentRasterLayer:", "EnqueueAddPosteriseAdjustmentRasterNodeWithTool", false},
      {"addThresholdAdjustmentRasterLayer:", "EnqueueAddThresholdAdjustmentRasterNodeWithTool", false},
      {"addInvertAdjustmentRasterLayer:", "EnqueueAddInvertAdjustmentRasterNodeWithTool", false},
      {"addLevelsAdjustmentRasterLayer:", "EnqueueAddLevelsAdjustmentRasterNodeWithTool", true},
      {"addCurvesAdjustmentRasterLayer:", "EnqueueAddCurvesAdjustmentRasterNodeWithTool", true},
      {"addBrightnessContrastAdjustmentRasterLayer:", "EnqueueAddBrightnessContrastAdjustmentRasterNodeWithTool",
       false},
      {"addHSLShiftAdjustmentRasterLayer:", "EnqueueAddHSLShiftAdjustmentRasterNodeWithTool", false},
      {"addRecolourAdjustmentRasterLayer:", "EnqueueAddRecolourAdjustmentRasterNodeWithTool", false},
      {"addVibranceAdjustmentRasterLayer:", "EnqueueAddVibranceAdjustmentRasterNodeWithTool", false},
      {"addWhiteBalanceAdjustmentRasterLayer:", "EnqueueAddWhiteBalanceAdjustmentRasterNodeWithTool", false},
      {"addColourBalanceAdjustmentRasterLayer:", "EnqueueAddColourBalanceAdjustmentRasterNodeWithTool", false},
      {"addChannelMixerAdjustmentRasterLayer:", "EnqueueAddChannelMixerAdjustmentRasterNodeWithTool", true},
      {"addBlackAndWhiteAdjustmentRasterLayer:", "EnqueueAddBlackAndWhiteAdjustmentRasterNodeWithTool", false},
      {"addSoftProofAdjustmentRasterLayer:", "EnqueueAddSoftProofAdjustmentRasterNodeWithTool", false},
      {"addGradientMapAdjustmentRasterLayer:", "EnqueueAddGradientMapAdjustmentRasterNodeWithTool", false},
      {"addSelectiveColourAdjustmentRasterLayer:", "EnqueueAddSelectiveColourAdjustmentRasterNodeWithTool", false},
      {"addShadowsHighlightsAdjustmentRasterLayer:", "EnqueueAddShadowsHighlightsAdjustmentRasterNodeWithTool", false},
      {"addPhotoFilterAdjustmentRasterLayer:", "EnqueueAddLensFilterAdjustmentRasterNodeWithTool", false},
      {"addSplitToningAdjustmentRasterLayer:", "EnqueueAddSplitToningAdjustmentRasterNodeWithTool", false},
  };
  // The pass without a view must come first, because Open leaves its document open for the rest of
  // the test.
  for (bool withView : {false, true}) {
    SCOPED_TRACE(withView ? "with a view" : "without a view");
    if (withView) Open();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.action);
      EXPECT_TRUE(menu.RespondsToSelector(Selector::Named(c.action)));
      const int shows = PanelShows();
      Perform(c.action);
      auto calls = RasterBaseTarget::TakeCalls();
      // Stops the test here, since the checks below index calls[0].
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].entry, c.entry);
      EXPECT_EQ(static_cast<bool>(calls[0].tool), withView);
      EXPECT_EQ(calls[0].opacity, -1.0);
      EXPECT_EQ(calls[0].blendMode, 33);
      EXPECT_EQ(calls[0].space.has_value(), c.spaced);
      // The optional may be empty, so it is read only for rows that expect a value.
      if (c.spaced) {
        EXPECT_EQ(*calls[0].space, Raster::ColourSpace(0));
      }
      // Converted to std::string so that the text is compared, not the pointers. Invert has no
      // record and must leave the panel count alone: in the first pass the five rows before it
      // bring the count to 5, it stays 5, and levels makes it 6.
      const bool invert = std::string(c.action) == "addInvertAdjustmentRasterLayer:";
      EXPECT_EQ(calls[0].record.has_value(), !invert);
      EXPECT_EQ(PanelShows(), shows + (invert ? 0 : 1));
    }
  }
}

TEST_F(RasterMenuAdditions, AdjustmentRecordsStartWithTheirValues) {
  Open();
  {
    auto curves = Adjust<Raster::Curves::Params>("addCurvesAdjustmentRasterLayer:");
    // Six null slots would also compare equal to one another, so the first must be shown to be set
    // before the sharing check means anything.
    ASSERT_TRUE(curves.curves[0]);
    for (const auto& curve : curves.curves) EXPECT_EQ(curve.Get(), curves.curves[0].Get()) << "one shared spline";
    // Adjust has already destroyed its list of calls, so only this copy still refers to the
    // spline. Separate splines would each count 1, and one extra holder would make it 7.
    EXPECT_EQ(curves.curves[0]->RefCount(), 6) << "only the six slots of this copy: the shell kept none";
    EXPECT_EQ(curves.low, 0.0f);
    EXPECT_EQ(curves.high, 1.0f);
  }
  auto lens = Adjust<Raster::LensFilter::Params>("addPhotoFilterAdjustmentRasterLayer:");
  EXPECT_EQ(lens.colour.GetFormat(), Raster::Format::RGBA8);
  EXPECT_EQ((std::vector<float>{lens.colour.GetChannel(0), lens.colour.GetChannel(1), lens.colour.GetChannel(2),
                                lens.colour.GetChannel(3)}),
            (std::vector<float>{236, 138, 0, 255}));
  EXPECT_EQ(lens.density, 0.5f);
  EXPECT_TRUE(lens.preserve);
  EXPECT_EQ(lens.block.values, (std::array<std::int64_t, 4>{}));
  EXPECT_FALSE(lens.block.flag);

  auto mixer = Adjust<Raster::ChannelMixer::Params>("addChannelMixerAdjustmentRasterLayer:");
  ASSERT_EQ(mixer.table.size(), 30u);
  // The ones are 7 apart, starting at 1. Read as rows of six, row r has its one at 6r + (r + 1),
  // so row 2 gives 15.
  for (std::size_t i = 0; i < 30; ++i)
    EXPECT_EQ(mixer.table[i], (i == 1 || i == 8 || i == 15 || i == 22 || i == 29) ? 1.0f : 0.0f) << i;

  auto levels = Adjust<Raster::Levels::Params>("addLevelsAdjustmentRasterLayer:");
  // The first five values are 0, 1, 1, 0, 1; after them come runs of a single value: zeros at 5 to
  // 9, ones at 10 to 19, zeros at 20 to 24 and ones at 25 to 29.
  const std::array<float, 30> expectedLevels = {0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,
                                                1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
  EXPECT_EQ(levels.values, expectedLevels);
  EXPECT_EQ(levels.channel, 0);
  EXPECT_FALSE(levels.flag);

  auto hsl = Adjust<HSLShiftAdjustmentRasterNode::Params>("addHSLShiftAdjustmentRasterLayer:");
  EXPECT_EQ(hsl.method, 2);
  // Hue bands in degrees, each row starting with the last two values of the row before, and the
  // last row ending where the first begins. The first row crosses 360, so its values don't ascend:
  // 345 to 15 is a span of 30 centred on 0, as 45 to 75 is centred on 60.
  const std::array<std::array<float, 4>, 6> ranges = {{{315, 345, 15, 45},
                                                       {15, 45, 75, 105},
                                                       {75, 105, 135, 165},
                                                       {135, 165, 195, 225},
                                                       {195, 225, 255, 285},
                                                       {255, 285, 315, 345}}};
  EXPECT_EQ(hsl.ranges, ranges);
  EXPECT_TRUE(std::all_of(hsl.values.begin(), hsl.values.end(), [](float v) { return v == 0; }));

  auto proof = Adjust<Raster::SoftProof::Params>("addSoftProofAdjustmentRasterLayer:");
  // The expected profiles are looked up from the manager at run time, so the test doesn't depend
  // on which profiles are the defaults.
  const auto* icc = Raster::ICCManager::GetInstance();
  EXPECT_EQ(proof.proofProfile, icc->GetDefaultProfileForFormat(Raster::Format::CMYKA8));
  EXPECT_EQ(proof.displayProfile, icc->GetDefaultProfileForFormat(Raster::Format::RGBA8));
  EXPECT_EQ((std::vector<int>{proof.proofIntent, proof.first, proof.second, proof.flag1, proof.flag2}),
            (std::vector<int>{0, 1, 3, 1, 0}));

  auto selective = Adjust<Raster::SelectiveColour::Params>("addSelectiveColourAdjustmentRasterLayer:");
  EXPECT_EQ(selective.method, 2);
  EXPECT_EQ(selective.table, std::vector<float>(36, 0.0f));
  EXPECT_TRUE(selective.flag);

  auto ocio = Adjust<Raster::OCIOConvert::Params>("addOCIOAdjustmentRasterLayer:");
  EXPECT_EQ(ocio.source.Bytes(), "role_scene_linear");
  EXPECT_EQ(ocio.destination.Bytes(), "role_scene_linear");
  EXPECT_TRUE(Adjust<Raster::LUT3D::Params>("addLUT3DAdjustmentRasterLayer:").cube);
  EXPECT_EQ(Adjust<Raster::Exposure::Params>("addExposureAdjustmentRasterLayer:").gamma, 2.2f);
  EXPECT_EQ(Adjust<Raster::Posterise::Params>("addPosteriseAdjustmentRasterLayer:").levels, 4);
  EXPECT_EQ(Adjust<Raster::Threshold::Params>("addThresholdAdjustmentRasterLayer:").values,
            (std::array<float, 5>{0.5f, 0.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Adjust<Raster::BlackAndWhite::Params>("addBlackAndWhiteAdjustmentRasterLayer:").weights,
            (std::array<float, 6>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Adjust<VibranceAdjustmentRasterNode::Params>("addVibranceAdjustmentRasterLayer:").mode, 2);
  EXPECT_EQ(Adjust<Raster::SplitToning::Params>("addSplitToningAdjustmentRasterLayer:").balance, 0.5f);
}

TEST_F(RasterMenuAdditions, NewPatternLayerRunsItsWindowModally) {
  // The downcast holds because SetUp installed this presenter type.
  auto& modal = static_cast<MacShell::HeadlessModalWindowPresenter&>(MacShell::ModalWindowPresenter::current());
  // No live count can be -1, so this value remaining would show that the callback never ran.
  int liveDuringRun = -1;
  // Runs inside the modal run, the one moment when the controller can be counted while its window
  // is up. The returned code is the run's result.
  modal.setDuringRun([&](MacShell::Window&) {
    liveDuringRun = MacShell::NewPatternWindowController::liveCount();
    return int(MacShell::NSModalResponseStop);
  });
  Perform("addPatternRasterLayer:");
  EXPECT_EQ(modal.runCount(), 1);
  EXPECT_EQ(liveDuringRun, 1) << "the controller lives through the run";
  EXPECT_EQ(MacShell::NewPatternWindowController::liveCount(), 0) << "and is released when it ends";
}

TEST_F(RasterMenuAdditions, SnapshotAsksForANameAndQueuesWhatWasEntered) {
  MacShell::DateFormatter::setLocale("en_US");
  MacShell::DateFormatter::setTimeZone("UTC");
  auto& sheets = static_cast<MacShell::HeadlessInputSheetPresenter&>(MacShell::InputSheetPresenter::current());
  // Answers are used up in order, one per sheet. Those starting with 1 are accepted and queued;
  // the one starting with 0 is cancelled, so its text must not reach the queue.
  sheets.scriptAnswers({{1, "Before retouch"}, {1, ""}, {0, "Cancelled"}, {1, "No document"}});
  Open();
  // The default name shows the time to the second, and the clock may tick during the action.
  // Starting at 23.999 s and ending at 24.001 s gives two possible texts, so either bracket is
  // accepted below.
  const auto before = std::chrono::system_clock::now();
  Perform("addDocumentSnapshot:");
  const auto after = std::chrono::system_clock::now();
  Perform("addDocumentSnapshot:");
  Perform("addDocumentSnapshot:");
  // Closing the document before the fourth request makes that one run with neither a document nor
  // a window.
  controller().closeDocument(controller().getCurrentDocument());
  Perform("addDocumentSnapshot:");

  // A cancelled sheet still counts as shown, so four requests give four entries though only three
  // commands are queued.
  ASSERT_EQ(sheets.shown().size(), 4u);
  const auto& first = sheets.shown()[0];
  EXPECT_EQ(first.message, "Add Document Snapshot");
  EXPECT_EQ(first.description, "Enter a name for the snapshot");
  EXPECT_NE(first.window, nullptr);
  EXPECT_EQ(sheets.shown()[3].window, nullptr) << "no document, no window";
  auto format = [](auto time) {
    return MacShell::DateFormatter::localizedStringFromDate(time, MacShell::NSDateFormatterFullStyle,
                                                            MacShell::NSDateFormatterMediumStyle);
  };
  EXPECT_TRUE(first.defaultText == format(before) || first.defaultText == format(after)) << first.defaultText;

  auto queued = Drain();
  ASSERT_EQ(queued.size(), 3u) << "a cancelled sheet queues nothing";
  std::vector<std::string> names;
  for (const auto& command : queued) {
    // The queue holds base commands; the cast proves the concrete type and gives access to the
    // name.
    auto* snapshot = dynamic_cast<AddDocumentSnapshotCommand*>(command.Get());
    ASSERT_NE(snapshot, nullptr);
    names.push_back(snapshot->GetName().Bytes());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Before retouch", "", "No document"}));
  EXPECT_EQ(queued[0]->GetDocumentController().Get(), document.Get());
  EXPECT_EQ(queued[1]->GetDocumentController().Get(), document.Get());
  EXPECT_FALSE(queued[2]->GetDocumentController()) << "queued without a document";
}

TEST_F(RasterMenuAdditions, DefaultSnapshotNameIsTheFullDateAndMediumTime) {
  MacShell::DateFormatter::setTimeZone("UTC");
  // sys_days counts from midnight UTC, so with the zone set to UTC the formatted time is 14:15:23
  // on any machine.
  const std::chrono::system_clock::time_point date = std::chrono::sys_days{std::chrono::December / 16 / 2026} +
                                                     std::chrono::hours(14) + std::chrono::minutes(15) +
                                                     std::chrono::seconds(23);
  auto format = [&](const char* locale) {
    MacShell::DateFormatter::setLocale(locale);
    return MacShell::DateFormatter::localizedStringFromDate(date, MacShell::NSDateFormatterFullStyle,
                                                            MacShell::NSDateFormatterMediumStyle);
  };
  // The character before PM is a narrow no-break space, so an ordinary space would not match. The
  // same instant reads 2:15:23 PM here and 14:15:23 in German.
  EXPECT_EQ(format("en_US"), "Wednesday, December 16, 2026 at 2:15:23\u202fPM");
  EXPECT_EQ(format("de_DE"), "Mittwoch, 16. Dezember 2026 um 14:15:23");
}

TEST_F(RasterMenuAdditions, ExportCubeAsksTheCurrentWindow) {
  Perform("exportCube:"); // no window: nothing
  Open();
  Perform("exportCube:");
  // The counter belongs to the window opened above, so 1 accounts for the second request alone.
  EXPECT_EQ(controller().getCurrentWindow()->exportCubePanelShowCount(), 1);
}

TEST_F(RasterMenuAdditions, ResourceSendsTheNewItemsToTheRasterTarget) {
  // This test uses the controller built by the resource, not the fixture's own menu object,
  // because the wiring of the loaded items is what it checks.
  auto resource = MacShell::MenuResource::Load("MainMenuRaster");
  ASSERT_TRUE(resource);
  auto* raster = dynamic_cast<MenuBarRasterController*>(resource->objectWithId("raster"));
  ASSERT_NE(raster, nullptr);
  for (const char* action : {"addPatternRasterLayer:", "addDocumentSnapshot:", "exportCube:",
                             "addCurvesAdjustmentRasterLayer:", "addSplitToningAdjustmentRasterLayer:"}) {
    MacShell::MenuItem* item = resource->mainMenu()->itemWithAction(Selector::Named(action));
    // A missing item ends the test, as its target is read next; a wrong target is only recorded,
    // and the loop goes on to the other actions.
    ASSERT_NE(item, nullptr) << action;
    EXPECT_EQ(item->target(), raster) << action;
  }
}

} // namespace
