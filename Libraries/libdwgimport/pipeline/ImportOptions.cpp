#include "pipeline/ImportOptions.h"

namespace DwgImport {

namespace {

constexpr std::uint32_t kTagLayoutName = Kernel::FourCC("LyNm");
constexpr std::uint32_t kTagLayoutSelection = Kernel::FourCC("LyTp");
constexpr std::uint32_t kTagAutofitModel = Kernel::FourCC("AutM");
constexpr std::uint32_t kTagShowHandles = Kernel::FourCC("SHnd");
constexpr std::uint32_t kTagBuildLayers = Kernel::FourCC("BldL");
constexpr std::uint32_t kTagRemoveHidden = Kernel::FourCC("RHdn");
constexpr std::uint32_t kTagOverrideLineWeights = Kernel::FourCC("LnwO");
constexpr std::uint32_t kTagBackgroundColour = Kernel::FourCC("BClr");
constexpr std::uint32_t kTagOverrideColour = Kernel::FourCC("ClrO");

// Registered when the library loads so that stored options can be read back before any record is made.
const bool kRegistered = (ImportOptions::GetTypeClassProperties(), true);

bool HoldsNullObject(const Kernel::InSerialiser& in, std::uint32_t tag) {
  return in.LoadTypeI(tag, Kernel::SerialNullObject, 0, nullptr);
}

} // namespace

ImportOptions::ImportOptions() : LoadDocumentOptions(-1) { SetDpi(kDefaultDpi); }

Kernel::Counted<const ImportOptions> ImportOptions::MakeDefaults() {
  auto options = Kernel::MakeCounted<ImportOptions>();
  options->LayoutName = {};
  options->LayoutSelectionType = Model;
  options->SetDpi(kDefaultDpi);
  return options;
}

Kernel::Counted<Kernel::Serialisable> ImportOptions::CreateObject() {
  return Kernel::Counted<Kernel::Serialisable>(new ImportOptions());
}

const Kernel::ClassProperties& ImportOptions::GetTypeClassProperties() {
  static const Kernel::ClassProperties properties(Kernel::FourCC("DWGO"), 1, &ImportOptions::CreateObject, {},
                                                  &LoadDocumentOptions::GetTypeClassProperties());
  static const bool registered = (Kernel::ClassPropertiesBase::Init(&properties), true);
  (void)registered;
  return properties;
}

void ImportOptions::Save(Kernel::OutSerialiser& out) const {
  LoadDocumentOptions::Save(out);
  out.SaveEnumI(kTagLayoutSelection, LayoutSelectionType, LayoutSelectionEnumSerialiser::GetInstance());
  out.SaveType(kTagLayoutName, LayoutName);
  out.SaveType(kTagAutofitModel, AutofitModel);
  out.SaveType(kTagShowHandles, ShowHandles);
  out.SaveType(kTagBuildLayers, BuildLayers);
  out.SaveType(kTagRemoveHidden, RemoveHiddenItems);
  out.SaveType(kTagOverrideLineWeights, OverrideLineWeights);
  out.SaveSharedObject(kTagBackgroundColour, BackgroundColour);
  out.SaveSharedObject(kTagOverrideColour, OverrideColour);
}

bool ImportOptions::Load(const Kernel::InSerialiser& in, Kernel::FileStore& store, std::uint16_t version) {
  LoadDocumentOptions::Load(in, store, version);

  int selection = AllPages;
  if (!in.LoadEnumI(kTagLayoutSelection, selection, LayoutSelectionEnumSerialiser::GetInstance())) selection = AllPages;
  LayoutSelectionType = static_cast<LayoutSelection>(selection);

  if (!in.LoadType(kTagLayoutName, LayoutName)) LayoutName = {};
  if (!in.LoadType(kTagAutofitModel, AutofitModel)) AutofitModel = true;
  if (!in.LoadType(kTagShowHandles, ShowHandles)) ShowHandles = false;
  if (!in.LoadType(kTagBuildLayers, BuildLayers)) BuildLayers = true;
  // Records older than this setting removed hidden items unconditionally.
  if (!in.LoadType(kTagRemoveHidden, RemoveHiddenItems)) RemoveHiddenItems = true;
  if (!in.LoadType(kTagOverrideLineWeights, OverrideLineWeights)) OverrideLineWeights = false;

  // A colour saved as none stays none; only a record without the setting gets the white page.
  if (!in.LoadSharedObject(kTagBackgroundColour, BackgroundColour) && !HoldsNullObject(in, kTagBackgroundColour))
    BackgroundColour = Kernel::ConsolidateObjectPostAlloc<Renderer::Colour>(
        new Renderer::ColourRGB(0xFFFFFFFFu, 1.0, 0.0, Kernel::StringUtf8()));
  if (!in.LoadSharedObject(kTagOverrideColour, OverrideColour)) OverrideColour.Reset();
  return true;
}

bool ImportOptions::CompareMembers(const Kernel::Serialisable& other, Kernel::CompareContext& context) const {
  if (!LoadDocumentOptions::CompareMembers(other, context)) return false;
  const auto* o = dynamic_cast<const ImportOptions*>(&other);
  if (!o) return false;
  if (LayoutSelectionType != o->LayoutSelectionType) return false;
  if (LayoutSelectionType == SinglePage && LayoutName != o->LayoutName) return false;
  return AutofitModel == o->AutofitModel && ShowHandles == o->ShowHandles && BuildLayers == o->BuildLayers &&
         RemoveHiddenItems == o->RemoveHiddenItems && OverrideLineWeights == o->OverrideLineWeights &&
         BackgroundColour == o->BackgroundColour && OverrideColour == o->OverrideColour &&
         ConfinePictures == o->ConfinePictures && PictureFolders == o->PictureFolders;
}

} // namespace DwgImport
