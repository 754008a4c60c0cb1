#pragma once
// The controller that owns an open document and its settings, its tools (an ordered list the shell walks and
// searches by type), whether a macro is being recorded, and whether its spreads can take artboards.

#include <any>
#include <vector>

#include "Aspecta/Tool.h"
#include "Aspecta/Nodes.h"
#include "Kernel/Units.h"
#include "Raster/Format.h"

// What the document view shows besides the content.
class VisibilityOptions {
public:
  void SetShowBleed(bool show) { m_showBleed = show; }
  bool GetShowBleed() const { return m_showBleed; }
  void SetShowTextFrames(bool show) { m_showTextFrames = show; }
  bool GetShowTextFrames() const { return m_showTextFrames; }

  friend bool operator==(const VisibilityOptions&, const VisibilityOptions&) = default;

private:
  bool m_showBleed = true;
  bool m_showTextFrames = true;
};

class DocumentCommand;
class DocumentSpellChecker;
class DocumentHistory;
class Selection;
class SelectionRasterNode;

class DocumentController : public Kernel::Countable {
public:
  DocumentController();
  ~DocumentController() override;

  const VisibilityOptions& GetVisibilityOptions() const { return m_visibility; }
  void SetVisibilityOptions(const VisibilityOptions& options) { m_visibility = options; }
  Kernel::UnitValue::UnitType GetUnitType() const { return m_unitType; }
  void SetUnitType(Kernel::UnitValue::UnitType type) { m_unitType = type; }
  const Kernel::Counted<Kernel::UnitValueConverter>& GetUnitConverter() const { return m_converter; }
  void SetUnitConverter(Kernel::Counted<Kernel::UnitValueConverter> converter) { m_converter = std::move(converter); }
  // The resolution of the document's units: its converter's, or 72 per inch when it has none with a resolution.
  static constexpr double kFallbackDpi = 72.0;
  double GetDpi() const { return m_converter && m_converter->GetDpi() > 0 ? m_converter->GetDpi() : kFallbackDpi; }
  // The document's colour profile, kept as given (any profile type).
  void SetProfile(std::any profile) { m_profile = std::move(profile); }
  const std::any& GetProfile() const { return m_profile; }

  const Kernel::Counted<DocumentNode>& GetDocument() const { return m_document; }
  void SetDocument(Kernel::Counted<DocumentNode> document) { m_document = std::move(document); }

  bool IsRecordingMacro() const noexcept { return m_recordingMacro; }
  void SetRecordingMacro(bool recording) noexcept { m_recordingMacro = recording; }
  bool CanAddArtboards() const noexcept { return m_canAddArtboards; }
  void SetCanAddArtboards(bool can) noexcept { m_canAddArtboards = can; }
  // In order; an entry may be empty.
  const std::vector<Kernel::Counted<Tool>>& GetTools() const noexcept { return m_tools; }
  void AddTool(Kernel::Counted<Tool> tool) { m_tools.push_back(std::move(tool)); }
  // The first tool with that ID, or an empty reference.
  Kernel::Counted<Tool> GetToolByID(ToolID id) const;

  // Raster state: the pixel format of the document's raster layers.
  Raster::Format GetFormat() const noexcept { return m_format; }
  void SetFormat(Raster::Format format) noexcept { m_format = format; }
  Kernel::Counted<SelectionRasterNode> GetRasterSelection() const;
  bool GetSaveHistory() const noexcept { return m_saveHistory; }
  void SetSaveHistory(bool save) noexcept { m_saveHistory = save; }
  Kernel::Counted<DocumentHistory> GetDocumentHistory() const;
  // Null when nothing can be repeated.
  Kernel::Counted<DocumentCommand> GetLastRepeatableCommand() const;
  void SetLastRepeatableCommand(Kernel::Counted<DocumentCommand> command);
  // The spread being edited; null when the document has none.
  Kernel::Counted<SpreadNode> GetCurrentSpread() const { return m_currentSpread; }
  void SetCurrentSpread(Kernel::Counted<SpreadNode> spread) { m_currentSpread = std::move(spread); }
  // The spread's child list that must be empty before the spread can be flattened.
  static constexpr int kFlattenBlockingList = 2;
  // The nodes the user selected (never null).
  Kernel::Counted<Selection> GetSelection() const;
  void SetSelection(Kernel::Counted<Selection> selection);
  // Everything the user selected, text runs included, before the current tool narrows it (never null).
  Kernel::Counted<Selection> GetUnrestrictedSelection() const;
  void SetUnrestrictedSelection(Kernel::Counted<Selection> selection);
  Kernel::Counted<DocumentSpellChecker> GetSpellChecker() const;

private:
  Raster::Format m_format = Raster::Format::RGBA8;
  Kernel::Counted<SelectionRasterNode> m_rasterSelection;
  bool m_saveHistory = false;
  Kernel::Counted<DocumentHistory> m_history;
  Kernel::Counted<DocumentCommand> m_lastRepeatable;
  Kernel::Counted<SpreadNode> m_currentSpread;
  Kernel::Counted<Selection> m_selection;
  Kernel::Counted<Selection> m_unrestrictedSelection;
  Kernel::Counted<DocumentSpellChecker> m_spellChecker;
  VisibilityOptions m_visibility;
  Kernel::UnitValue::UnitType m_unitType = Kernel::UnitValue::UnitTypePixels;
  Kernel::Counted<Kernel::UnitValueConverter> m_converter;
  std::any m_profile;
  Kernel::Counted<DocumentNode> m_document;
  bool m_recordingMacro = false;
  bool m_canAddArtboards = true;
  std::vector<Kernel::Counted<Tool>> m_tools;
};
