#pragma once
// The top-level nodes of one layout while it is translated, and the group of each drawing layer among them. With
// layers built, the root nodes are exactly the layer groups, in the order their layers were first used.

#include <cstdint>
#include <map>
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
    m_rootNodes.clear();
    m_layerIndex.clear();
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

  // The layer's group, made on first use: hidden when the layer is off, frozen, hidden or not plotted. A layer
  // that does not open raises the kit's error.
  Kernel::Counted<Node> GetLayer(const OdDbObjectId& layerId) {
    if (auto it = m_layerIndex.find(layerId); it != m_layerIndex.end()) return m_rootNodes[it->second];
    OdSmartPtr<OdDbLayerTableRecord> layer = layerId.safeOpenObject(OdDb::kForRead);
    auto group = Kernel::MakeCounted<LayerGroup>();
    group->SetVisible(!layer->isOff() && !layer->isFrozen() && !layer->isHidden() && LayerIsPlotted(*layer));
    if (!LayerIsPlotted(*layer)) m_unplotted.insert(group.Get());
    group->SetUserDescription(layer->getName().toUtf8());
    m_layerIndex[layerId] = m_rootNodes.size();
    m_rootNodes.push_back(group);
    return group;
  }

  // Moves the layer's group above every other root node (nothing when the layer has no group yet).
  void RaiseLayer(const OdDbObjectId& layerId) {
    const auto it = m_layerIndex.find(layerId);
    if (it == m_layerIndex.end() || it->second + 1 == m_rootNodes.size()) return;
    const std::uint64_t from = it->second;
    Kernel::Counted<Node> group = m_rootNodes[from];
    m_rootNodes.erase(m_rootNodes.begin() + static_cast<std::ptrdiff_t>(from));
    m_rootNodes.push_back(std::move(group));
    for (auto& [id, index] : m_layerIndex)
      if (index > from) --index;
    it->second = m_rootNodes.size() - 1;
  }

  // A node of what is never plotted (an invisible entity, or an entity or layer group on a layer that does not
  // plot): it is kept, but the content box passes over it.
  void MarkUnplotted(const Node& node) { m_unplotted.insert(&node); }

  // The union of the root nodes' boxes, unplotted nodes left out; the empty rectangle when none has a box. A box
  // of zero width or height (a lone vertical line) still counts: dropping it would leave such a layout without
  // content to fit.
  Kernel::RectT<double> GetBaseBox() const {
    Kernel::RectT<double> box = Kernel::EmptyRectDbl();
    const auto leaveOut = [this](const Node& node) { return m_unplotted.count(&node) != 0; };
    for (const auto& n : m_rootNodes) Kernel::ExtendBounds(box, n->GetBoundingBox(true, leaveOut));
    return box;
  }

private:
  std::vector<Kernel::Counted<Node>> m_rootNodes;
  std::map<OdDbObjectId, std::uint64_t> m_layerIndex;
  std::unordered_set<const Node*> m_unplotted;
};

} // namespace DwgImport
