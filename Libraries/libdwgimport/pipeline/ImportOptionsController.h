#pragma once
// The model behind the drawing import's options panel: it reads a drawing's layout table, offers the model, all
// page layouts or one page layout, keeps the user's choices between uses, and on commit hands an options record
// to the host's load command.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kernel/Consolidated.h"
#include "Kernel/LocalisedString.h"
#include "Kernel/Path.h"
#include "Kernel/Reflection.h"
#include "Kernel/Serialiser.h"
#include "Kernel/String.h"
#include "Renderer/Colour.h"
#include "Tessary/ReflectedLayoutGrid.h"
#include "Tessary/UIController.h"
#include "pipeline/BasicDpiController.h"
#include "pipeline/BasicOutputUnitController.h"
#include "pipeline/DpiReflectionWrapper.h"
#include "pipeline/ImportError.h"
#include "pipeline/ImportOptions.h"
#include "pipeline/LayoutSelection.h"

namespace DwgImport {

class ImportOptionsController : public Tessary::WindowController,
                                public BasicDpiController<ImportOptionsController>,
                                public BasicOutputUnitController<ImportOptionsController>,
                                public DpiReflectionWrapper<ImportOptionsController>,
                                public Kernel::Serialisable {
public:
  struct LayoutInfo {
    Kernel::StringUtf8 name;
    bool isModel = false;
    bool initialised = false;
    bool empty = false;
    // Not the model, set up and holding something: the rule the document build uses for pages.
    bool IsPageLayout() const { return !isModel && initialised && !empty; }
  };

  static constexpr std::size_t kNoLayout = static_cast<std::size_t>(-1);

  ImportOptionsController();
  ImportOptionsController(const ImportOptionsController&) = default;
  ImportOptionsController& operator=(const ImportOptionsController&) = default;

  static Kernel::Counted<Kernel::Serialisable> CreateObject();
  static const Kernel::ClassProperties& GetTypeClassProperties();
  const Kernel::ClassPropertiesBase& GetObjectClassProperties() const override { return GetTypeClassProperties(); }

  Kernel::LocalisedString GetDescription() const override;
  static Kernel::LocalisedString TitleStr();
  static Kernel::LocalisedString FileLabelStr();

  // Drawing and layouts.
  ImportError LoadFile(const Kernel::StringUtf8& path);
  void LoadDwgData();
  const Kernel::StringUtf8& GetPath() const { return m_path; }
  const std::vector<LayoutInfo>& GetLayouts() const { return m_layouts; }
  ImportError GetStatus() const { return m_status; }
  // After a read that failed (ReadFail): the reader's reason, as the import gives it; empty otherwise.
  const Kernel::StringUtf8& GetReadFailure() const { return m_readFailure; }
  bool HasPagesAvailable() const;
  std::vector<std::pair<int, Kernel::LocalisedString>> GetPageEnumValues() const;
  std::size_t GetCurrentLayoutIndex() const { return m_currentLayoutIndex; }
  void SetSelectedLayoutIndex(std::size_t index);
  Kernel::StringUtf8 GetSelectedLayoutName() const;
  // The remembered name of the current page layout.
  const Kernel::StringUtf8& GetLayoutName() const { return m_layoutName; }
  LayoutSelection GetLayoutSelectionType() const { return m_layoutSelection; }
  void SetLayoutSelectionType(LayoutSelection selection);

  // Options.
  bool GetAutofitModel() const { return m_autofitModel; }
  void SetAutofitModel(bool value);
  bool GetShowHandles() const { return m_showHandles; }
  void SetShowHandles(bool value);
  // While the panel does not offer the choice, layers are always built.
  bool GetBuildLayers() const { return !m_buildLayersVisible || m_buildLayers; }
  void SetBuildLayers(bool value);
  bool GetBuildLayersVisible() const { return m_buildLayersVisible; }
  void SetBuildLayersVisible(bool value);
  bool GetRemoveHiddenItems() const { return m_removeHiddenItems; }
  void SetRemoveHiddenItems(bool value);
  bool GetOverrideLineWeights() const { return m_overrideLineWeights; }
  void SetOverrideLineWeights(bool value);
  const Kernel::Consolidated<Renderer::Colour>& GetBackgroundColour() const { return m_backgroundColour; }
  void SetBackgroundColour(const Kernel::Consolidated<Renderer::Colour>& colour);
  const Kernel::Consolidated<Renderer::Colour>& GetOverrideColour() const { return m_overrideColour; }
  void SetOverrideColour(const Kernel::Consolidated<Renderer::Colour>& colour);

  // Import.
  Kernel::Counted<ImportOptions> GetImportOptions() const;
  void EnqueueCommand() override;

  // Reflected properties.
  std::vector<Kernel::Counted<Kernel::Reflected>> EnumerateReflecteds() override;
  Kernel::Counted<Kernel::Reflected> MakeReflectedFilename() const;
  Kernel::Counted<Kernel::Reflected> MakeReflectedLayoutSelectionType();
  Kernel::Counted<Kernel::Reflected> MakeReflectedPageLayouts();
  Kernel::Counted<Kernel::Reflected> MakeReflectedBackgroundColour();
  Kernel::Counted<Kernel::Reflected> MakeReflectedOverrideColour();
  Kernel::Counted<Kernel::Reflected> MakeReflectedBuildLayers();
  Kernel::Counted<Kernel::Reflected> MakeReflectedRemoveHiddenItems();
  Kernel::Counted<Kernel::Reflected> MakeReflectedShowHandles();
  Kernel::Counted<Kernel::Reflected> MakeReflectedAutofitModel();
  Kernel::Counted<Kernel::Reflected> MakeReflectedOverrideLineWeights();
  // No property of the panel carries a unit.
  std::vector<std::uint32_t> GetUnitDependentTags() const { return {}; }

  // Layout of the panel.
  virtual Kernel::Counted<Tessary::ReflectedLayoutGrid> GetLayoutGuide();
  virtual Kernel::Counted<Tessary::ReflectedLayoutGrid> GetDesktopLayoutGuide();
  virtual Kernel::Counted<Tessary::ReflectedLayoutGrid> GetTabletLayoutGuide();

  // Persistence.
  virtual bool SavePersistent() const;
  virtual bool LoadPersistent();
  virtual Kernel::PathUtf8 GetStateFilePath() const;
  void Save(Kernel::OutSerialiser& out) const override;
  bool Load(const Kernel::InSerialiser& in, Kernel::FileStore& store, std::uint16_t version) override;

  // Change handlers.
  virtual void OnRemoveHiddenItemsChanged() {}
  virtual void OnAutofitModelChanged() {}
  virtual void OnCurrentLayoutIndexChanged() {}
  virtual void OnBuildLayersChanged() {}
  virtual void OnShowHandlesChanged() {}
  virtual void OnBackgroundColourChanged() {}
  virtual void OnLayoutSelectionChanged() { OnReflectedItemsHaveChanged(); }
  virtual void OnOverrideColourChanged() {}
  virtual void OnOverrideLineWeightsChanged() {}

  ~ImportOptionsController() override = default;

protected:
  // Appends the layouts of the drawing at path, in the drawing's order; throws when the drawing cannot be read
  // (what was appended before stays).
  virtual void ReadLayoutTable(const Kernel::StringUtf8& path, std::vector<LayoutInfo>& layouts) const;

private:
  Kernel::Counted<Tessary::ReflectedLayoutGrid> FreshLayoutGrid();

  Kernel::StringUtf8 m_path;
  std::vector<LayoutInfo> m_layouts;
  Kernel::StringUtf8 m_layoutName;
  Kernel::Consolidated<Renderer::Colour> m_backgroundColour;
  Kernel::Consolidated<Renderer::Colour> m_overrideColour;
  LayoutSelection m_layoutSelection = AllPages;
  bool m_autofitModel = true;
  bool m_showHandles = false;
  bool m_buildLayers = true;
  bool m_buildLayersVisible = false;
  bool m_removeHiddenItems = true;
  bool m_overrideLineWeights = false;
  std::size_t m_currentLayoutIndex = kNoLayout;
  ImportError m_status = Unknown;
  Kernel::StringUtf8 m_readFailure;
  Kernel::Counted<Tessary::ReflectedLayoutGrid> m_layoutGrid;
};

} // namespace DwgImport
