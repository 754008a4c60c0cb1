#pragma once
// What the raster menu asks of a document: raster nodes and their mutable-raster side, the pixel selection,
// the user's selection of nodes, the history that fades and repeats, and the document commands it queues.

#include <string>
#include <utility>
#include <vector>

#include "Aspecta/Commands.h"
#include "Aspecta/Nodes.h"
#include "Aspecta/Selection.h"
#include "Geometry/CurveDbl.h"
#include "Kernel/Consolidated.h"
#include "Kernel/LocalisedString.h"
#include "Renderer/Colour.h"

class MutableRasterInterface : public virtual Kernel::Countable {
protected:
  ~MutableRasterInterface() override = default;
};

class RasterNode : public Node, public MutableRasterInterface {
public:
  RasterNode() = default;
  const char* GetKindName() const override { return "RasterNode"; }
};

// The document's pixel selection.
class SelectionRasterNode : public Kernel::Countable {
public:
  bool IsSelectNone() const noexcept { return m_selectNone; }
  void SetSelectNone(bool none) noexcept { m_selectNone = none; }

private:
  bool m_selectNone = true;
};

// A command on one document, with the description its menu titles show. A repeatable command yields the
// command that repeats it.
class DocumentCommand : public DocumentModelCommand {
public:
  explicit DocumentCommand(Kernel::LocalisedString description = {}) : m_description(std::move(description)) {}
  const Kernel::LocalisedString& GetDescription() const noexcept { return m_description; }
  virtual Kernel::Counted<DocumentCommand> GetRepeatCommand() const {
    return Kernel::MakeCounted<DocumentCommand>(m_description);
  }

private:
  Kernel::LocalisedString m_description;
};

// The undo history as far as fading is concerned: the last step can be faded when it changed the given raster.
class DocumentHistory : public Kernel::Countable {
public:
  bool CanFadeRewind(const Kernel::Counted<MutableRasterInterface>& raster) const {
    return raster && raster.Get() == m_fadeable.Get();
  }
  // The description of the step that changed the raster's backing; empty for any other raster.
  Kernel::StringUtf8 GetMutableRasterBackingDescription(const Kernel::Counted<MutableRasterInterface>& raster) const {
    return raster && raster.Get() == m_fadeable.Get() ? m_description : Kernel::StringUtf8();
  }
  void SetLastStep(Kernel::Counted<MutableRasterInterface> raster, Kernel::StringUtf8 description) {
    m_fadeable = std::move(raster);
    m_description = std::move(description);
  }

private:
  Kernel::Counted<MutableRasterInterface> m_fadeable;
  Kernel::StringUtf8 m_description;
};

// Document commands of the raster menu. Their work belongs to the document model; they keep their arguments.
class RasterFillCommand : public DocumentCommand {
public:
  // An empty colour fills with the mode's own colour (1 the primary, 2 the secondary).
  RasterFillCommand(int mode, Kernel::Consolidated<Renderer::Colour> colour, double opacity, int blendMode)
      : m_mode(mode), m_colour(std::move(colour)), m_opacity(opacity), m_blend(blendMode) {}
  int GetMode() const noexcept { return m_mode; }
  const Kernel::Consolidated<Renderer::Colour>& GetColour() const noexcept { return m_colour; }
  double GetOpacity() const noexcept { return m_opacity; }
  int GetBlendMode() const noexcept { return m_blend; }

private:
  int m_mode;
  Kernel::Consolidated<Renderer::Colour> m_colour;
  double m_opacity;
  int m_blend;
};

class FlattenCommand : public DocumentCommand {};

// Inserts nodes into the document. The arguments are kept as given; the document model gives them their meaning.
class AddChildNodesCommand : public DocumentCommand {
public:
  struct Placement {
    bool keepPosition;
    bool undoable;
    bool fitToView;
  };

  AddChildNodesCommand(bool select, int childList, bool keepPosition, bool undoable, bool fitToView,
                       Kernel::Counted<Geometry::CurveDbl> clip, Kernel::Counted<Selection const> target,
                       int insertionMode, int insertionIndex, bool deferred)
      : m_select(select),
        m_list(childList),
        m_placement{keepPosition, undoable, fitToView},
        m_clip(std::move(clip)),
        m_target(std::move(target)),
        m_insertionMode(insertionMode),
        m_insertionIndex(insertionIndex),
        m_deferred(deferred) {}
  void AddNode(Kernel::Counted<Node> node) { m_nodes.push_back(std::move(node)); }
  const std::vector<Kernel::Counted<Node>>& GetNodes() const noexcept { return m_nodes; }
  bool GetSelect() const noexcept { return m_select; }
  int GetChildList() const noexcept { return m_list; }
  const Placement& GetPlacement() const noexcept { return m_placement; }
  const Kernel::Counted<Geometry::CurveDbl>& GetClip() const noexcept { return m_clip; }
  const Kernel::Counted<Selection const>& GetTarget() const noexcept { return m_target; }
  int GetInsertionMode() const noexcept { return m_insertionMode; }
  int GetInsertionIndex() const noexcept { return m_insertionIndex; }
  bool GetDeferred() const noexcept { return m_deferred; }
  // Set after the nodes are added: the new nodes become the scope of later edits.
  bool m_makeScope = false;

private:
  bool m_select;
  int m_list;
  Placement m_placement;
  Kernel::Counted<Geometry::CurveDbl> m_clip;
  Kernel::Counted<Selection const> m_target;
  int m_insertionMode;
  int m_insertionIndex;
  bool m_deferred;
  std::vector<Kernel::Counted<Node>> m_nodes;
};

class AddDocumentSnapshotCommand : public DocumentCommand {
public:
  explicit AddDocumentSnapshotCommand(Kernel::StringUtf8 name) : m_name(std::move(name)) {}
  const Kernel::StringUtf8& GetName() const noexcept { return m_name; }

private:
  Kernel::StringUtf8 m_name;
};

class SetSaveHistoryCommand : public DocumentCommand {
public:
  explicit SetSaveHistoryCommand(bool save) : m_save(save) {}
  bool GetSave() const noexcept { return m_save; }

private:
  bool m_save;
};

class ShowAllTextCommand : public DocumentCommand {
public:
  explicit ShowAllTextCommand(bool show) : m_show(show) {}
  bool GetShow() const noexcept { return m_show; }

private:
  bool m_show;
};
