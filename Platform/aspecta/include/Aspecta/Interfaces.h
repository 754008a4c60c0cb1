#pragma once
// The interfaces a node may offer. Each keeps what it is given; a node class offers an interface by deriving from
// it, and callers reach it with dynamic_cast from the node. The child lists and the transform share the node's
// count; the interfaces that only hold data are plain classes, so that a node carries no table pointer for them
// and their small fields share words (a drawing makes a node per entity).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Kernel/Counted.h"
#include "Kernel/DataSource.h"
#include "Kernel/String.h"
#include "Raster/AffineTransform.h"
#include "Renderer/FillDescriptor.h"
#include "Renderer/LineStyle.h"

class Node;
// Undo bookkeeping of the host; accepted and not used here.
class ChangeProxy;

// Child lists of a node. List 0 holds ordinary children, list 1 clip masks; lists 2 to 4 exist and are unused.
class StructureInterface : public virtual Kernel::Countable {
public:
  enum ChildListType : int { ChildListChildren = 0, ChildListClipMasks = 1 };
  static constexpr int kChildListCount = 5;

  // Append or prepend a child. The child leaves its former parent first. False (nothing changes) for a null
  // child, a list number out of range, or a child that is this node or one of its ancestors.
  bool AddChildBack(int list, Kernel::Counted<Node> child, ChangeProxy* proxy = nullptr, bool flag1 = false,
                    bool flag2 = false);
  bool AddChildFront(int list, Kernel::Counted<Node> child, ChangeProxy* proxy = nullptr, bool flag1 = false,
                     bool flag2 = false);
  bool RemoveChild(int list, Node* child);
  // Removes those of `children` that are in the list, in one pass over it (removing them one by one costs the
  // list's length each); returns how many it removed.
  std::size_t RemoveChildren(int list, std::vector<Node*> children);
  // Exchanges the contents of this node's list with the same list of other. The direction and flag are
  // accepted and change nothing.
  bool SwapChildren(int list, Node* other, ChangeProxy* proxy = nullptr, int direction = 0, bool flag = false);

  const std::vector<Kernel::Counted<Node>>& GetChildren(int list = ChildListChildren) const;
  std::size_t GetChildCount(int list = ChildListChildren) const { return GetChildren(list).size(); }
  Node* GetParent() const { return m_parent; }

protected:
  ~StructureInterface() override;

private:
  bool Insert(int list, Kernel::Counted<Node> child, bool back);
  Node* Self();

  using Lists = std::array<std::vector<Kernel::Counted<Node>>, kChildListCount>;
  // Made with the first child: most nodes of a drawing have none, and a node is kept small.
  std::unique_ptr<Lists> m_lists;
  Node* m_parent = nullptr;
};

// The node's own transform, from its local space to its parent's space.
class TransformInterface : public virtual Kernel::Countable {
public:
  // Composes m after the current transform. A node moves its clip masks with it (they live in the space the
  // node is placed in).
  virtual void Transform(const Raster::AffineTransform::Params& m) { m_transform.AddMatrix(m); }
  void SetTransform(const Raster::AffineTransform::Params& m) { m_transform = m; }
  const Raster::AffineTransform::Params& GetTransform() const { return m_transform; }
  Raster::AffineTransform::Params GetInverseTransform() const { return m_transform.GetInverse(); }

protected:
  ~TransformInterface() override = default;

private:
  Raster::AffineTransform::Params m_transform;
};

class DescriptionInterface {
public:
  void SetUserDescription(Kernel::StringUtf8 text) { m_description = std::move(text); }
  const Kernel::StringUtf8& GetUserDescription() const { return m_description; }

protected:
  ~DescriptionInterface() = default;

private:
  Kernel::StringUtf8 m_description;
};

// Whether the node is drawn. The one property a document's views change while their workers draw it (a layer
// shown or hidden): it is read and written whole from any thread, and a drawing begun before a change may show
// either state until it is drawn again.
class VisibilityInterface {
public:
  VisibilityInterface() = default;
  VisibilityInterface(const VisibilityInterface& other) : m_visible(other.IsVisible()) {}
  VisibilityInterface& operator=(const VisibilityInterface& other) {
    SetVisible(other.IsVisible());
    return *this;
  }

  void SetVisible(bool visible) { m_visible.store(visible, std::memory_order_relaxed); }
  bool IsVisible() const { return m_visible.load(std::memory_order_relaxed); }

protected:
  ~VisibilityInterface() = default;

private:
  std::atomic<bool> m_visible{true};
};

class EditabilityInterface {
public:
  // The second flag is accepted and changes nothing.
  void SetEditable(bool editable, bool flag = false) {
    (void)flag;
    m_editable = editable;
  }
  bool IsEditable() const { return m_editable; }

protected:
  ~EditabilityInterface() = default;

private:
  bool m_editable = true;
};

// The stroke: its line style and the fill that paints it (the pen).
class LineStyleInterface {
public:
  void SetLineStyleDescriptor(Kernel::Counted<const Renderer::LineStyleDescriptor> d) { m_lineStyle = std::move(d); }
  const Kernel::Counted<const Renderer::LineStyleDescriptor>& GetLineStyleDescriptor() const { return m_lineStyle; }
  void SetPenFillDescriptor(Kernel::Counted<const Renderer::FillDescriptor> d) { m_pen = std::move(d); }
  const Kernel::Counted<const Renderer::FillDescriptor>& GetPenFillDescriptor() const { return m_pen; }

protected:
  ~LineStyleInterface() = default;

private:
  Kernel::Counted<const Renderer::LineStyleDescriptor> m_lineStyle;
  Kernel::Counted<const Renderer::FillDescriptor> m_pen;
};

// The fill of the node's area (the brush).
class BrushFillInterface {
public:
  void SetBrushFillDescriptor(Kernel::Counted<const Renderer::FillDescriptor> d) { m_brush = std::move(d); }
  const Kernel::Counted<const Renderer::FillDescriptor>& GetBrushFillDescriptor() const { return m_brush; }

protected:
  ~BrushFillInterface() = default;

private:
  Kernel::Counted<const Renderer::FillDescriptor> m_brush;
};

class ArtboardInterface {
public:
  void SetArtboardEnabled(bool enabled) { m_enabled = enabled; }
  bool IsArtboardEnabled() const { return m_enabled; }

protected:
  ~ArtboardInterface() = default;

private:
  bool m_enabled = false;
};

// How the curves of a node combine into one area; kept as given.
class ConstCurvesInterface {
public:
  void SetCompoundOperation(int operation) { m_operation = operation; }
  int GetCompoundOperation() const { return m_operation; }

protected:
  ~ConstCurvesInterface() = default;

private:
  int m_operation = 0;
};

// Where a node's picture comes from; kept as given (also for a file that could not be read).
class ImageResourceInterface {
public:
  // The flag is accepted and changes nothing.
  void SetDataSource(Kernel::Counted<Kernel::DataSource> source, bool flag = false) {
    (void)flag;
    m_source = std::move(source);
  }
  const Kernel::Counted<Kernel::DataSource>& GetDataSource() const { return m_source; }

protected:
  ~ImageResourceInterface() = default;

private:
  Kernel::Counted<Kernel::DataSource> m_source;
};
