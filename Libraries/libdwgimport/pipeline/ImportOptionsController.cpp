#include "pipeline/ImportOptionsController.h"

#include <cmath>
#include <exception>

#include "Aspecta/AspectaController.h"
#include "DrawingKit.h"
#include "Kernel/Log.h"
#include "Tessary/Application.h"
#include "Tessary/ReflectedAttributes.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/LayoutWrapper.h"
#include "pipeline/LogSafe.h"
#include "pipeline/OdaAppServices.h"
#include "pipeline/ReadFailure.h"

namespace DwgImport {
namespace {

using Kernel::FourCC;

const char kContext[] = "DWG/DXF Import";
const char kStateFileName[] = "dwgimportpanelstate.dat";

const bool kRegistered = (ImportOptionsController::GetTypeClassProperties(), true);

Kernel::LocalisedString Text(const char* english) { return Kernel::LocalisedString(english, kContext); }

Kernel::Consolidated<Renderer::Colour> OpaqueWhite() {
  return Renderer::ColourRGB::Create(Renderer::MakePixel(255, 255, 255, 255), 1.0, 1.0, {});
}

Kernel::Counted<Kernel::ReflectedAttribute> Description(const char* english) {
  return Kernel::MakeCounted<Kernel::DescriptionAttribute>(Text(english));
}

// Reads the layouts of the drawing at path in the layout dictionary's order into layouts. Throws what the kit
// throws; the entries gathered before a failure stay. The host services start the kit if need be and register
// this thread with it while the table is read; the database goes before them.
void ReadLayouts(const Kernel::StringUtf8& path, std::vector<ImportOptionsController::LayoutInfo>& layouts) {
  OdaAppServices services;
  const DatabaseWrapper database(
      services.readFile(OdString::fromPath(path.Bytes()), false, true, Oda::kShareDenyNo, OdPassword()));
  for (const OdDbObjectId& id : database.GetLayoutIds()) {
    OdDbObjectPtr object = id.openObject(OdDb::kForRead, false);
    if (object.isNull() || !object->isKindOf(OdDbLayout::desc())) continue;
    const LayoutWrapper layout{OdSmartPtr<OdDbLayout>(object)};
    layouts.push_back({layout.GetName(), layout.IsModel(), layout.IsInitialised(), layout.IsEmpty()});
  }
}

} // namespace

ImportOptionsController::ImportOptionsController() : m_backgroundColour(OpaqueWhite()) {}

Kernel::Counted<Kernel::Serialisable> ImportOptionsController::CreateObject() {
  return Kernel::MakeCounted<ImportOptionsController>();
}

const Kernel::ClassProperties& ImportOptionsController::GetTypeClassProperties() {
  static const Kernel::ClassProperties properties(FourCC("dwgC"), 1, &ImportOptionsController::CreateObject, {});
  static const bool registered = (Kernel::ClassPropertiesBase::Init(&properties), true);
  (void)registered;
  return properties;
}

Kernel::LocalisedString ImportOptionsController::GetDescription() const { return Text("Import Options"); }
Kernel::LocalisedString ImportOptionsController::TitleStr() { return Text("DWG/DFX Import"); }
Kernel::LocalisedString ImportOptionsController::FileLabelStr() { return Text("File"); }

ImportError ImportOptionsController::LoadFile(const Kernel::StringUtf8& path) {
  m_path = path;
  LoadDwgData();
  OnReflectedItemsHaveChanged();
  return m_status;
}

void ImportOptionsController::ReadLayoutTable(const Kernel::StringUtf8& path, std::vector<LayoutInfo>& layouts) const {
  ReadLayouts(path, layouts);
}

void ImportOptionsController::LoadDwgData() {
  if (m_path.IsEmpty() || Kernel::FileSystem::TestPath(m_path) != 1) {
    m_status = InvalidPath;
    return;
  }
  m_currentLayoutIndex = kNoLayout;
  m_layouts.clear();
  m_readFailure = Kernel::StringUtf8();
  try {
    ReadLayoutTable(m_path, m_layouts);
    if (m_layouts.empty()) {
      m_status = NoLayouts;
      return;
    }
    m_status = Success;
    if (!HasPagesAvailable()) {
      m_layoutSelection = Model;
      m_layoutName = Kernel::StringUtf8();
      m_currentLayoutIndex = kNoLayout;
      return;
    }
    std::size_t chosen = kNoLayout;
    for (std::size_t i = 0; i < m_layouts.size(); ++i) {
      if (!m_layouts[i].IsPageLayout()) continue;
      if (chosen == kNoLayout) chosen = i;
      if (m_layouts[i].name == m_layoutName) {
        chosen = i;
        break;
      }
    }
    m_currentLayoutIndex = chosen;
    m_layoutName = m_layouts[chosen].name;
  } catch (const OdError& error) {
    m_status = ReadFail;
    m_readFailure = ReadFailureReason(error);
    m_currentLayoutIndex = kNoLayout;
  } catch (const std::exception& error) {
    m_status = ReadFail;
    m_readFailure = ReadFailureReason(error);
    m_currentLayoutIndex = kNoLayout;
  }
}

bool ImportOptionsController::HasPagesAvailable() const {
  for (const auto& layout : m_layouts)
    if (layout.IsPageLayout()) return true;
  return false;
}

std::vector<std::pair<int, Kernel::LocalisedString>> ImportOptionsController::GetPageEnumValues() const {
  std::vector<std::pair<int, Kernel::LocalisedString>> values;
  values.reserve(m_layouts.size());
  int unnamed = 0;
  for (std::size_t i = 0; i < m_layouts.size(); ++i) {
    if (!m_layouts[i].IsPageLayout()) continue;
    Kernel::StringUtf8 name = m_layouts[i].name.Trimmed();
    if (name.IsEmpty()) name = Kernel::FormatString("<Unnamed Layout %1>", {std::to_string(++unnamed)});
    values.emplace_back(static_cast<int>(i), Kernel::LocalisedString::CreateFakeFromString(name));
  }
  return values;
}

void ImportOptionsController::SetSelectedLayoutIndex(std::size_t index) {
  const std::size_t n = m_layouts.size();
  if (index >= n) index = n == 0 ? kNoLayout : n - 1;
  if (index == m_currentLayoutIndex) return;
  m_currentLayoutIndex = index;
  if (index != kNoLayout) m_layoutName = m_layouts[index].name;
  OnCurrentLayoutIndexChanged();
}

Kernel::StringUtf8 ImportOptionsController::GetSelectedLayoutName() const {
  if (m_layoutSelection == SinglePage && m_currentLayoutIndex < m_layouts.size())
    return m_layouts[m_currentLayoutIndex].name;
  return Kernel::StringUtf8();
}

void ImportOptionsController::SetLayoutSelectionType(LayoutSelection selection) {
  if (selection != Model && selection != AllPages && selection != SinglePage) selection = Model;
  if (selection == m_layoutSelection) return;
  m_layoutSelection = selection;
  OnLayoutSelectionChanged();
}

void ImportOptionsController::SetAutofitModel(bool value) {
  if (value == m_autofitModel) return;
  m_autofitModel = value;
  OnAutofitModelChanged();
}

void ImportOptionsController::SetShowHandles(bool value) {
  if (value == m_showHandles) return;
  m_showHandles = value;
  OnShowHandlesChanged();
}

void ImportOptionsController::SetBuildLayers(bool value) {
  if (value == m_buildLayers) return;
  m_buildLayers = value;
  OnBuildLayersChanged();
}

void ImportOptionsController::SetBuildLayersVisible(bool value) {
  if (value == m_buildLayersVisible) return;
  m_buildLayersVisible = value;
  OnReflectedItemsHaveChanged();
}

void ImportOptionsController::SetRemoveHiddenItems(bool value) {
  if (value == m_removeHiddenItems) return;
  m_removeHiddenItems = value;
  OnRemoveHiddenItemsChanged();
}

void ImportOptionsController::SetOverrideLineWeights(bool value) {
  if (value == m_overrideLineWeights) return;
  m_overrideLineWeights = value;
  OnOverrideLineWeightsChanged();
}

void ImportOptionsController::SetBackgroundColour(const Kernel::Consolidated<Renderer::Colour>& colour) {
  m_backgroundColour = colour;
}

void ImportOptionsController::SetOverrideColour(const Kernel::Consolidated<Renderer::Colour>& colour) {
  // Consolidated colours are one object per value, so identity is equality.
  if (colour == m_overrideColour) return;
  m_overrideColour = colour;
  OnOverrideColourChanged();
}

Kernel::Counted<ImportOptions> ImportOptionsController::GetImportOptions() const {
  auto options = Kernel::MakeCounted<ImportOptions>();
  auto converter = GetUnitValueConverter();
  options->SetDpi(converter ? converter->GetDpi() : kFallbackDpi);
  options->BackgroundColour = m_backgroundColour;
  options->BuildLayers = GetBuildLayers();
  options->ShowHandles = m_showHandles;
  options->OverrideColour = m_overrideColour;
  if (m_layoutSelection == Model) {
    options->AutofitModel = m_autofitModel;
    options->RemoveHiddenItems = m_removeHiddenItems;
    options->OverrideLineWeights = m_overrideLineWeights;
    options->LayoutName = Kernel::StringUtf8();
    options->LayoutSelectionType = Model;
  } else {
    options->AutofitModel = false;
    options->RemoveHiddenItems = m_removeHiddenItems;
    options->OverrideLineWeights = false;
    if (m_layoutSelection == AllPages) {
      options->LayoutName = Kernel::StringUtf8();
      options->LayoutSelectionType = AllPages;
    } else if (m_layoutSelection == SinglePage) {
      options->LayoutName = GetSelectedLayoutName();
      options->LayoutSelectionType = SinglePage;
    }
  }
  return options;
}

void ImportOptionsController::EnqueueCommand() {
  Kernel::Counted<const LoadDocumentOptions> options(GetImportOptions());
  AspectaController& aspecta = AspectaController::GetInstance();
  Kernel::Counted<AspectaCommand> command = Kernel::MakeCounted<LoadDocumentCommand>(
      m_path, true, LoadDocumentModeConvert, false, aspecta.GetLoadRAWLinear(), options);
  aspecta.EnqueueCommand(std::move(command));
}

// Layout guides.

Kernel::Counted<Tessary::ReflectedLayoutGrid> ImportOptionsController::FreshLayoutGrid() {
  if (m_layoutGrid)
    m_layoutGrid->Clear();
  else
    m_layoutGrid = Kernel::MakeCounted<Tessary::ReflectedLayoutGrid>();
  return m_layoutGrid;
}

Kernel::Counted<Tessary::ReflectedLayoutGrid> ImportOptionsController::GetLayoutGuide() {
  const Tessary::Application* app = Tessary::Application::Current();
  if (app && static_cast<int>(app->GetUIParadigm()) == 1) return GetTabletLayoutGuide();
  return GetDesktopLayoutGuide();
}

Kernel::Counted<Tessary::ReflectedLayoutGrid> ImportOptionsController::GetDesktopLayoutGuide() {
  using Grid = Tessary::ReflectedLayoutGrid;
  auto grid = FreshLayoutGrid();
  const double columns[] = {75, 75, 60, 110, 20};
  for (int i = 0; i < 5; ++i) grid->SetSize(Grid::Axis::Vertical, i, Grid::RegionSizeType::Fixed, columns[i]);
  const bool single = m_layoutSelection == SinglePage;
  const bool model = m_layoutSelection == Model;
  const int a = single ? 3 : 2;
  auto row = [&](const char(&tag)[5], int r, int controlSpan, bool label) {
    if (label) grid->PositionReflectedLabel(FourCC(tag), 0, r, 2, 1);
    grid->PositionReflected(FourCC(tag), 2, r, controlSpan, 1);
  };
  row("Fnam", 0, 2, true);
  row("LyTp", 1, 2, true);
  if (single) row("LyNm", 2, 2, true);
  row("dpi ", a, 1, true);
  row("BClr", a + 1, 1, true);
  row("ClrO", a + 2, 1, true);
  row("RHdn", a + 3, 2, false);
  row("SHnd", a + 4, 2, false);
  if (model) {
    row("AutM", a + 5, 2, false);
    row("LnwO", a + 6, 2, false);
  }
  if (m_buildLayersVisible) row("BldL", (model ? a + 6 : a + 4) + 1, 2, false);
  return grid;
}

Kernel::Counted<Tessary::ReflectedLayoutGrid> ImportOptionsController::GetTabletLayoutGuide() {
  using Grid = Tessary::ReflectedLayoutGrid;
  auto grid = FreshLayoutGrid();
  const double columns[] = {150, 50, 100};
  for (int i = 0; i < 3; ++i) grid->SetSize(Grid::Axis::Vertical, i, Grid::RegionSizeType::Fixed, columns[i]);
  auto pad = [&](int r, double amount) {
    grid->SetPadding(Grid::Axis::Horizontal, r, Grid::PaddingType::After, amount);
  };
  grid->PositionReflected(FourCC("Fnam"), 0, 0, 3, 1);
  pad(0, 2.0);
  grid->PositionReflectedLabel(FourCC("LyTp"), 0, 1, 3, 1);
  grid->PositionReflected(FourCC("LyTp"), 0, 2, 3, 1);
  pad(2, 2.0);
  grid->PositionReflectedLabel(FourCC("LyNm"), 0, 3, 3, 1);
  grid->PositionReflected(FourCC("LyNm"), 0, 4, 3, 1);
  pad(4, 4.0);
  grid->PositionReflected(FourCC("dpi "), 0, 5, 1, 3);
  const std::uint32_t tags[] = {FourCC("LnwO"), FourCC("BClr"), FourCC("ClrO"), FourCC("SHnd")};
  for (int i = 0; i < 4; ++i) {
    grid->PositionReflectedLabel(tags[i], 2, 5 + i, 1, 1);
    grid->PositionReflected(tags[i], 1, 5 + i, 1, 1);
  }
  return grid;
}

// Reflected properties.

std::vector<Kernel::Counted<Kernel::Reflected>> ImportOptionsController::EnumerateReflecteds() {
  std::vector<Kernel::Counted<Kernel::Reflected>> items;
  items.push_back(MakeReflectedFilename());
  items.push_back(MakeReflectedLayoutSelectionType());
  if (m_layoutSelection == SinglePage) items.push_back(MakeReflectedPageLayouts());
  items.push_back(MakeReflectedDpi({}));
  items.push_back(MakeReflectedBackgroundColour());
  items.push_back(MakeReflectedOverrideColour());
  if (m_buildLayersVisible) items.push_back(MakeReflectedBuildLayers());
  items.push_back(MakeReflectedRemoveHiddenItems());
  items.push_back(MakeReflectedShowHandles());
  if (m_layoutSelection == Model) {
    items.push_back(MakeReflectedAutofitModel());
    items.push_back(MakeReflectedOverrideLineWeights());
  }
  return items;
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedFilename() const {
  const Kernel::StringUtf8 fileName = Kernel::PathUtf8(m_path).GetFilename(true);
  Kernel::ReflectedAttributes attributes{
      Kernel::MakeCounted<Kernel::DescriptionAttribute>(Kernel::LocalisedString::CreateFakeFromString(m_path)),
      Kernel::MakeCounted<Kernel::NameOverrideAttribute>([] { return FileLabelStr().ToString(); },
                                                         [](const Kernel::StringUtf8&) {}),
      Kernel::MakeCounted<Tessary::LabelAttribute>()};
  return Kernel::MakeCounted<Kernel::ReflectedInformation>(
      FourCC("Fnam"), Kernel::LocalisedString::CreateFakeFromString(fileName), std::move(attributes));
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedLayoutSelectionType() {
  Kernel::ReflectedEnum::Values values, helps;
  if (HasPagesAvailable()) {
    values = {{AllPages, Text("All Pages")}, {SinglePage, Text("Single Page")}, {Model, Text("Model")}};
    helps = {{AllPages, Text("Imports all page")},
             {SinglePage, Text("Imports a single page")},
             {Model, Text("Imports the model")}};
  } else {
    values = {{Model, Text("Model")}};
    helps = {{Model, Text("Imports the model")}};
  }
  Kernel::ReflectedAttributes attributes{Description("Select what to import."),
                                         Kernel::MakeCounted<Kernel::EnumValueDescriptionsAttribute>(helps)};
  return Kernel::MakeCounted<Kernel::ReflectedEnum>(
      FourCC("LyTp"), Text("Selection"), std::move(values), [this] { return int(m_layoutSelection); },
      [this](int value, bool) { SetLayoutSelectionType(static_cast<LayoutSelection>(value)); },
      [this] { return !m_layouts.empty(); }, std::move(attributes));
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedPageLayouts() {
  return Kernel::MakeCounted<Kernel::ReflectedEnum>(
      FourCC("LyNm"), Text("Selected Page"), GetPageEnumValues(),
      [this] { return m_currentLayoutIndex == kNoLayout ? -1 : static_cast<int>(m_currentLayoutIndex); },
      // Sign-extended, so a negative value lands on the last entry like any value past the end.
      [this](int value, bool) { SetSelectedLayoutIndex(static_cast<std::size_t>(static_cast<std::int64_t>(value))); },
      [this] { return HasPagesAvailable() && m_layoutSelection == SinglePage; },
      Kernel::ReflectedAttributes{Description("Select the page to import.")});
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedBackgroundColour() {
  using Colour = Kernel::Consolidated<Renderer::Colour>;
  Kernel::ReflectedAttributes attributes{
      Description("Sets the background colour for the drawing. The foreground colour palette is adjusted to suit "
                  "the background colour."),
      Kernel::MakeCounted<Tessary::AllowNoColourAttribute>(false),
      Kernel::MakeCounted<Tessary::AllowNoiseColourAttribute>(false)};
  return Kernel::MakeCounted<Kernel::ReflectedBinding<Colour>>(
      FourCC("BClr"), Text("Background colour"), [this] { return m_backgroundColour; },
      [this](const Colour& colour, bool) { SetBackgroundColour(colour); }, [this] { return !m_layouts.empty(); },
      std::move(attributes));
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedOverrideColour() {
  using Colour = Kernel::Consolidated<Renderer::Colour>;
  Kernel::ReflectedAttributes attributes{
      Description("All strokes will use this colour. All fills will use this colour with luminosity adjusted. "
                  "Clear to use the drawing's original colours."),
      Kernel::MakeCounted<Tessary::AllowNoColourAttribute>(true),
      Kernel::MakeCounted<Tessary::AllowNoiseColourAttribute>(false)};
  return Kernel::MakeCounted<Kernel::ReflectedBinding<Colour>>(
      FourCC("ClrO"), Text("Colour override"), [this] { return m_overrideColour; },
      [this](const Colour& colour, bool) { SetOverrideColour(colour); }, [this] { return !m_layouts.empty(); },
      std::move(attributes));
}

namespace {

Kernel::Counted<Kernel::Reflected> MakeFlag(const char (&tag)[5], const char* name, const char* help,
                                            std::function<bool()> getter, std::function<void(bool)> setter,
                                            std::function<bool()> valid) {
  return Kernel::MakeCounted<Kernel::ReflectedBinding<bool>>(
      FourCC(tag), Text(name), std::move(getter), [setter = std::move(setter)](const bool& v, bool) { setter(v); },
      std::move(valid), Kernel::ReflectedAttributes{Description(help)});
}

} // namespace

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedBuildLayers() {
  return MakeFlag(
      "BldL", "Build Layers",
      "When enabled, the document hierachy will be based on the DWG/DXF layers. This is generally "
      "preferable for most users, but has some a few short-comings. If disabled, the document will be "
      "built with higher fidelity but a less intuitive hierachy.",
      [this] { return GetBuildLayers(); }, [this](bool v) { SetBuildLayers(v); },
      [this] { return !m_layouts.empty(); });
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedRemoveHiddenItems() {
  return MakeFlag(
      "RHdn", "Remove hidden items",
      "When enabled, hidden items are removed from the drawing. This includes items in hidden and "
      "frozen layers.",
      [this] { return m_removeHiddenItems; }, [this](bool v) { SetRemoveHiddenItems(v); }, {});
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedShowHandles() {
  return MakeFlag(
      "SHnd", "Display Entity Handles", "When enabled, the name of each imported item will contain its DWG/DXF handle.",
      [this] { return m_showHandles; }, [this](bool v) { SetShowHandles(v); }, [this] { return !m_layouts.empty(); });
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedAutofitModel() {
  return MakeFlag(
      "AutM", "Fit model to page", "When enabled, the model will be scaled to fit the page.",
      [this] { return m_autofitModel; }, [this](bool v) { SetAutofitModel(v); }, {});
}

Kernel::Counted<Kernel::Reflected> ImportOptionsController::MakeReflectedOverrideLineWeights() {
  return MakeFlag(
      "LnwO", "Override line weights", "When enabled, all line weights are set to 0.1pt.",
      [this] { return m_overrideLineWeights; }, [this](bool v) { SetOverrideLineWeights(v); }, {});
}

// Persistence.

void ImportOptionsController::Save(Kernel::OutSerialiser& out) const {
  out.SaveEnumI(FourCC("LyTp"), m_layoutSelection, LayoutSelectionEnumSerialiser::GetInstance());
  out.SaveType(FourCC("LyNm"), m_layoutName);
  auto converter = GetUnitValueConverter();
  const double dpi = converter ? converter->GetDpi() : kFallbackDpi;
  out.SaveTypeI(FourCC("dpi "), Kernel::SerialDouble, 8, &dpi);
  out.SaveSharedObject(FourCC("BClr"), m_backgroundColour);
  out.SaveSharedObject(FourCC("ClrO"), m_overrideColour);
  out.SaveType(FourCC("BldL"), m_buildLayers);
  out.SaveType(FourCC("SHnd"), m_showHandles);
  out.SaveType(FourCC("AutM"), m_autofitModel);
  out.SaveType(FourCC("RHdn"), m_removeHiddenItems);
  out.SaveType(FourCC("LnwO"), m_overrideLineWeights);
}

bool ImportOptionsController::Load(const Kernel::InSerialiser& in, Kernel::FileStore&, std::uint16_t) {
  if (!in.LoadType(FourCC("LyNm"), m_layoutName)) m_layoutName = Kernel::StringUtf8();
  // A stored selection the panel does not offer would make the options record fall back silently; it is read
  // through the setter's rule instead.
  int selection = AllPages;
  if (!in.LoadEnumI(FourCC("LyTp"), selection, LayoutSelectionEnumSerialiser::GetInstance())) selection = AllPages;
  m_layoutSelection = (selection == Model || selection == AllPages || selection == SinglePage)
                          ? static_cast<LayoutSelection>(selection)
                          : Model;
  // The background may never be none: anything that is not a colour counts as missing.
  if (!in.LoadSharedObject(FourCC("BClr"), m_backgroundColour) || !m_backgroundColour)
    m_backgroundColour = OpaqueWhite();
  if (!in.LoadSharedObject(FourCC("ClrO"), m_overrideColour)) m_overrideColour = nullptr;
  if (!in.LoadType(FourCC("BldL"), m_buildLayers)) m_buildLayers = true;
  if (!in.LoadType(FourCC("SHnd"), m_showHandles)) m_showHandles = false;
  if (!in.LoadType(FourCC("AutM"), m_autofitModel)) m_autofitModel = true;
  if (!in.LoadType(FourCC("RHdn"), m_removeHiddenItems)) m_removeHiddenItems = true;
  if (!in.LoadType(FourCC("LnwO"), m_overrideLineWeights)) m_overrideLineWeights = false;
  double dpi = kFallbackDpi;
  // Beyond what the setter refuses, a damaged file may hold NaN, infinities or absurd values; they fall back
  // like a missing value.
  if (!in.LoadTypeI(FourCC("dpi "), Kernel::SerialDouble, 8, &dpi) || !std::isfinite(dpi) || dpi < 0.0 ||
      std::fabs(dpi) <= 0.000001 || dpi > ImportOptions::kMaxDpi)
    dpi = kFallbackDpi;
  SetDPI(dpi);
  return true;
}

Kernel::PathUtf8 ImportOptionsController::GetStateFilePath() const {
  return Kernel::PathUtf8(AspectaController::GetInstance().GetSettingsFolder()).Append(kStateFileName);
}

bool ImportOptionsController::SavePersistent() const {
  return Kernel::SerialiseToFile(
      GetStateFilePath().GetString(), FourCC("dwgC"), 1,
      [this](Kernel::OutSerialiser& out, std::uint32_t tag) {
        out.SaveObject(tag, *this);
        return true;
      },
      0);
}

bool ImportOptionsController::LoadPersistent() {
  const Kernel::StringUtf8 path = GetStateFilePath().GetString();
  Kernel::Counted<ImportOptionsController> loaded;
  const bool read = Kernel::SerialiseFromFile(
      path, FourCC("dwgC"), 1,
      [&loaded](Kernel::InSerialiser& in, std::uint32_t tag) {
        Kernel::Counted<Kernel::Serialisable> object;
        if (!in.LoadObjectI(tag, object)) return false;
        loaded = Kernel::Counted<ImportOptionsController>(dynamic_cast<ImportOptionsController*>(object.Get()));
        return static_cast<bool>(loaded);
      },
      false);
  if (!read || !loaded) {
    if (Kernel::FileSystem::TestPath(path) != 0)
      Kernel::Log().WriteLine("DWG: Ignoring unreadable import panel state file %1", LogSafe(path.Bytes()));
    loaded = Kernel::MakeCounted<ImportOptionsController>();
  }
  *this = *loaded;
  return true;
}

} // namespace DwgImport
