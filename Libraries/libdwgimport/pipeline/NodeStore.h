#pragma once
// The top-level nodes of one layout while it is translated, and the group of each drawing layer among them. With
// layers built, the root nodes are exactly the layer groups, in the order their layers were first used; a layer
// drawn both before and after a wipeout has a group on each side of it.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "Aspecta/Nodes.h"
#include "DrawingKit.h"
#include "Kernel/Bounds.h"
#include "Kernel/Counted.h"
#include "pipeline/AttributeResolver.h"

namespace DwgImport {

template <typename LayerGroup>
class NodeStore {
public:
  const std::vector<Kernel::Counted<Node>>& GetRootNodes() const { return m_rootNodes; }

  void Clear() {
    m_unplotted.clear();
    m_outOfFit.clear();
    m_rootNodes.clear();
    m_layerIndex.clear();
    m_maskIndex = 0;
  }

  // Replaces the root nodes once the walk is over (no layer is looked up after that).
  void SetRootNodes(std::vector<Kernel::Counted<Node>> roots) {
    m_rootNodes = std::move(roots);
    m_layerIndex.clear();
  }

  void AddRootNode(Kernel::Counted<Node> node) {
    for (const auto& n : m_rootNodes)
      if (n.Get() == node.Get()) return;
    m_rootNodes.push_back(std::move(node));
  }

  // The layer's group for what comes next in draw order, made on first use: hidden when the layer is off, frozen,
  // hidden or not plotted. Its group is a new one on top when the layer's last group lies below a wipeout's, so
  // that the wipeout masks only what was drawn before it. A layer that does not open raises the kit's error.
  Kernel::Counted<Node> GetLayer(const OdDbObjectId& layerId) {
    if (auto it = m_layerIndex.find(layerId); it != m_layerIndex.end() && it->second >= m_maskIndex)
      return m_rootNodes[it->second];
    return AddLayerGroup(layerId);
  }

  // The layer's group for a node that masks what was drawn before it (a wipeout, or a reference whose block holds
  // one): the topmost root node, a new group of the layer unless its last group is on top already. What comes after
  // it goes into groups above it.
  Kernel::Counted<Node> GetLayerOnTop(const OdDbObjectId& layerId) {
    if (auto it = m_layerIndex.find(layerId); it != m_layerIndex.end() && it->second + 1 == m_rootNodes.size()) {
      m_maskIndex = it->second;
      return m_rootNodes[it->second];
    }
    m_maskIndex = m_rootNodes.size();
    return AddLayerGroup(layerId);
  }

  // A node of what is never plotted (an invisible entity, or an entity or layer group on a layer that does not
  // plot): it is kept, but the content box passes over it.
  void MarkUnplotted(const Node& node) { m_unplotted.insert(&node); }
  // A node that is not drawn and takes no room, as what lies on a frozen layer: the content box passes over it,
  // as zoom to extents does (what lies on a layer that is only off keeps its room).
  void LeaveOutOfFit(const Node& node) { m_outOfFit.insert(&node); }

  // The union of the root nodes' boxes, unplotted nodes and those left out of the fit passed over; the empty
  // rectangle when none has a box. A box of zero width or height (a lone vertical line) still counts: dropping it
  // would leave such a layout without content to fit.
  Kernel::RectT<double> GetBaseBox() const {
    Kernel::RectT<double> box = Kernel::EmptyRectDbl();
    const auto leaveOut = [this](const Node& node) {
      return m_unplotted.count(&node) != 0 || m_outOfFit.count(&node) != 0;
    };
    for (const auto& n : m_rootNodes) Kernel::ExtendBounds(box, n->GetBoundingBox(true, leaveOut));
    return box;
  }

  // Whether anything visible and plotted lies among the root nodes: a page without it comes out blank.
  bool HasVisibleContent() const {
    const auto leaveOut = [this](const Node& node) { return m_unplotted.count(&node) != 0 || !node.IsVisible(); };
    for (const auto& n : m_rootNodes)
      if (!Kernel::IsEmptyRectValue(n->GetBoundingBox(true, leaveOut))) return true;
    return false;
  }

  // The names of the layers whose groups hold nodes but are hidden (off, frozen or hidden) or do not plot.
  std::vector<std::string> HiddenLayersWithContent() const {
    std::vector<std::string> names;
    for (const auto& n : m_rootNodes) {
      if (!dynamic_cast<const LayerGroup*>(n.Get()) || n->GetChildCount(StructureInterface::ChildListChildren) == 0)
        continue;
      if (n->IsVisible() && m_unplotted.count(n.Get()) == 0) continue;
      const std::string& name = n->GetUserDescription().Bytes();
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
  }

private:
  Kernel::Counted<Node> AddLayerGroup(const OdDbObjectId& layerId) {
    OdSmartPtr<OdDbLayerTableRecord> layer = layerId.safeOpenObject(OdDb::kForRead);
    auto group = Kernel::MakeCounted<LayerGroup>();
    group->SetVisible(!layer->isOff() && !layer->isFrozen() && !layer->isHidden() && LayerIsPlotted(*layer));
    if (!LayerIsPlotted(*layer)) m_unplotted.insert(group.Get());
    group->SetUserDescription(layer->getName().toUtf8());
    m_layerIndex[layerId] = m_rootNodes.size();
    m_rootNodes.push_back(group);
    return group;
  }

  std::vector<Kernel::Counted<Node>> m_rootNodes;
  // Each layer's last group.
  std::map<OdDbObjectId, std::uint64_t> m_layerIndex;
  // The index of the group of the last node that masks what lies below it.
  std::uint64_t m_maskIndex = 0;
  std::unordered_set<const Node*> m_unplotted;
  std::unordered_set<const Node*> m_outOfFit;
};

} // namespace DwgImport
