#pragma once
// What the raster menu asks of a document: raster nodes and their mutable-raster side, the pixel selection,
// the user's selection of nodes, the history that fades and repeats, and the document commands it queues.

#include <string>
#include <utility>
#include <vector>

#include "Aspecta/Commands.h"
#include "Aspecta/Nodes.h"
#include "Aspecta/Selection.h"
#include "Kernel/LocalisedString.h"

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
  RasterFillCommand(int mode, double opacity, int blendMode) : m_mode(mode), m_opacity(opacity), m_blend(blendMode) {}
  int GetMode() const noexcept { return m_mode; }
  double GetOpacity() const noexcept { return m_opacity; }
  int GetBlendMode() const noexcept { return m_blend; }

private:
  int m_mode;
  double m_opacity;
  int m_blend;
};

class FlattenCommand : public DocumentCommand {};

class AddChildNodesCommand : public DocumentCommand {
public:
  AddChildNodesCommand(bool select, int childList, int insertionMode)
      : m_select(select), m_list(childList), m_insertionMode(insertionMode) {}
  void AddNode(Kernel::Counted<Node> node) { m_nodes.push_back(std::move(node)); }
  const std::vector<Kernel::Counted<Node>>& GetNodes() const noexcept { return m_nodes; }
  bool GetSelect() const noexcept { return m_select; }
  int GetChildList() const noexcept { return m_list; }
  int GetInsertionMode() const noexcept { return m_insertionMode; }
  // Set after the nodes are added: the new nodes become the scope of later edits.
  bool m_makeScope = false;

private:
  bool m_select;
  int m_list;
  int m_insertionMode;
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
