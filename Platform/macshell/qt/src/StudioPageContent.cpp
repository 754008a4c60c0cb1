#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "Aspecta/DocumentController.h"
#include "Aspecta/Nodes.h"
#include "MacShell/Document.h"
#include "MacShellQt/DocumentCanvas.h"
#include "MacShellQt/MainWindow.h"

namespace MacShellQt {

namespace {

// Enough to find one's way in a drawing of many thousand entities without filling the dock for seconds.
constexpr int kMaxItemsPerLevel = 400;
constexpr int kMaxDepth = 4;

// What a layers list calls a node: its name (a layer's, a layout's, an entity's type) where it has one, else what it
// is in words.
QString NodeLabel(const Node& node) {
  const std::string& name = node.GetUserDescription().Bytes();
  if (!name.empty()) return QString::fromStdString(name);
  if (const auto* shape = dynamic_cast<const ShapeNode*>(&node))
    return shape->IsArtboardEnabled() ? "Artboard" : "Shape";
  if (dynamic_cast<const PolyCurveNode*>(&node)) return "Curve";
  if (dynamic_cast<const ArtTextNode*>(&node)) return "Text";
  if (const auto* image = dynamic_cast<const ImageNode*>(&node))
    return image->IsPlaceholder() ? "Missing picture" : "Picture";
  if (dynamic_cast<const SpreadNode*>(&node)) return "Spread";
  if (dynamic_cast<const GroupNode*>(&node)) return "Group";
  return "Object";
}

// The unit a size is shown in, as its symbol.
const char* UnitSymbol(Kernel::UnitValue::UnitType unit) {
  switch (unit) {
    case Kernel::UnitValue::UnitTypePoints: return "pt";
    case Kernel::UnitValue::UnitTypePicas: return "pc";
    case Kernel::UnitValue::UnitTypeCentimetres: return "cm";
    case Kernel::UnitValue::UnitTypeMetres: return "m";
    case Kernel::UnitValue::UnitTypeFeet: return "ft";
    case Kernel::UnitValue::UnitTypePixels: return "px";
    case Kernel::UnitValue::UnitTypeInches: return "in";
    case Kernel::UnitValue::UnitTypeMicrometres: return "µm";
    case Kernel::UnitValue::UnitTypeMillimetres: return "mm";
  }
  return "px";
}

Node* NodeOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<Node*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Every item below a spread shows and hides its node by its check box.
void AddChildren(QTreeWidgetItem& parent, const Node& node, int depth) {
  if (depth >= kMaxDepth) return;
  const auto& children = node.GetChildren(StructureInterface::ChildListChildren);
  int shown = 0;
  // Front to back, as a layers list reads: the last child is drawn on top.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!*it) continue;
    if (shown++ == kMaxItemsPerLevel) {
      new QTreeWidgetItem(&parent, {QString("… %1 more").arg(children.size() - kMaxItemsPerLevel)});
      break;
    }
    auto* item = new QTreeWidgetItem(&parent, {NodeLabel(**it)});
    if (!dynamic_cast<const SpreadNode*>(it->Get())) {
      item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(it->Get())));
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, (*it)->IsVisible() ? Qt::Checked : Qt::Unchecked);
    }
    AddChildren(*item, **it, depth + 1);
  }
}

// The drawing's layers: the layer groups of every spread (a drawing's layouts each have their own groups of its
// layers), looked for below the spreads and their artboards.
void CollectLayers(Node& node, int depth, std::vector<Node*>& layers) {
  for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren)) {
    if (!child) continue;
    if (dynamic_cast<SelectionGroupNode*>(child.Get()))
      layers.push_back(child.Get());
    else if (depth < 3 && !dynamic_cast<GroupNode*>(child.Get()))
      CollectLayers(*child, depth + 1, layers);
  }
}

// The layer page: the document's tree, a check box on each node to show or hide it, and Show All and Show Only
// This for the drawing's layers. A layer shown or hidden is shown or hidden in every layout of the drawing. The
// choice is the document's (each node keeps whether it is visible): the view is drawn again at once, and exports
// leave hidden layers out.
class LayerPanel : public QWidget {
public:
  LayerPanel(const MacShell::Document& document, QWidget* parent)
      : QWidget(parent), m_document(&document), m_controller(document.safeDocumentController()) {
    setObjectName("LayerPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("LayerTree");
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* root = new QTreeWidgetItem(m_tree, {"Document"});
    AddChildren(*root, *m_controller->GetDocument(), 0);
    m_tree->expandToDepth(1);
    layout->addWidget(m_tree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 4);
    m_showAll = new QPushButton("Show All", this);
    m_showAll->setObjectName("ShowAllLayers");
    m_showAll->setToolTip("Show every layer of the drawing");
    m_showOnly = new QPushButton("Show Only This", this);
    m_showOnly->setObjectName("ShowOnlyThisLayer");
    m_showOnly->setToolTip("Hide every other layer (every other item beside this one)");
    buttons->addWidget(m_showAll);
    buttons->addWidget(m_showOnly);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    updateButtons();
    QObject::connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
      if (m_updating) return;
      if (Node* node = NodeOf(item)) show(*node, item->checkState(0) == Qt::Checked);
    });
    QObject::connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    QObject::connect(m_showAll, &QPushButton::clicked, this, [this] { showAll(); });
    QObject::connect(m_showOnly, &QPushButton::clicked, this, [this] {
      if (Node* node = NodeOf(m_tree->currentItem())) showOnly(*node);
    });
    QObject::connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
      QTreeWidgetItem* item = m_tree->itemAt(at);
      Node* node = NodeOf(item);
      if (!node) return;
      m_tree->setCurrentItem(item);
      QMenu menu(this);
      menu.addAction(node->IsVisible() ? "Hide" : "Show", [this, node] { show(*node, !node->IsVisible()); });
      menu.addAction("Show Only This", [this, node] { showOnly(*node); });
      menu.addAction("Show All", [this] { showAll(); });
      menu.exec(m_tree->viewport()->mapToGlobal(at));
    });
  }

  // Shows or hides the node; a layer, in every layout.
  void show(Node& node, bool visible) {
    for (Node* same : alike(node)) same->SetVisible(visible);
    changed();
  }

  // Every layer shown (without layers, everything on the spreads).
  void showAll() {
    for (Node* layer : layers()) layer->SetVisible(true);
    changed();
  }

  // The node's layer alone shown; for a node that is no layer, the node alone among its siblings.
  void showOnly(Node& node) {
    if (dynamic_cast<SelectionGroupNode*>(&node)) {
      for (Node* layer : layers()) layer->SetVisible(layer->GetUserDescription() == node.GetUserDescription());
    } else if (Node* parent = node.GetParent()) {
      for (const auto& sibling : parent->GetChildren(StructureInterface::ChildListChildren))
        if (sibling) sibling->SetVisible(sibling.Get() == &node);
    }
    changed();
  }

private:
  std::vector<Node*> layers() const {
    std::vector<Node*> found;
    CollectLayers(*m_controller->GetDocument(), 0, found);
    if (found.empty())
      for (const auto& spread : m_controller->GetDocument()->GetChildren(StructureInterface::ChildListChildren))
        if (spread)
          for (const auto& child : spread->GetChildren(StructureInterface::ChildListChildren))
            if (child) found.push_back(child.Get());
    return found;
  }

  // The node and, for a layer, the layer groups of the same name in the other layouts.
  std::vector<Node*> alike(Node& node) const {
    if (!dynamic_cast<SelectionGroupNode*>(&node)) return {&node};
    std::vector<Node*> same;
    for (Node* layer : layers())
      if (dynamic_cast<SelectionGroupNode*>(layer) && layer->GetUserDescription() == node.GetUserDescription())
        same.push_back(layer);
    return same;
  }

  void changed() {
    // The check boxes follow the nodes (a layer's groups in other layouts changed too).
    m_updating = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
      if (const Node* node = NodeOf(*it)) (*it)->setCheckState(0, node->IsVisible() ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
    if (MainWindow* window = MainWindow::instance())
      if (DocumentCanvas* canvas = window->canvasFor(m_document)) canvas->redraw();
  }

  void updateButtons() { m_showOnly->setEnabled(NodeOf(m_tree->currentItem()) != nullptr); }

  const MacShell::Document* m_document;
  // Holds the nodes the items name.
  Kernel::Counted<DocumentController const> m_controller;
  QTreeWidget* m_tree = nullptr;
  QPushButton* m_showAll = nullptr;
  QPushButton* m_showOnly = nullptr;
  bool m_updating = false;
};

} // namespace

QString PageSizeText(double width, double height, const DocumentController& controller) {
  const Kernel::UnitValue::UnitType unit = controller.GetUnitType();
  const double dpi = controller.GetDpi();
  // Pixels are the document's own units; every other unit is a length at the document's resolution.
  const double inchesPerUnit = Kernel::UnitValue::InchesPerUnit(unit);
  const double scale = inchesPerUnit > 0 ? 1.0 / (dpi * inchesPerUnit) : 1.0;
  const auto number = [](double value) {
    const double rounded = std::round(value * 10) / 10;
    return QString::number(rounded, 'f', rounded == std::round(rounded) ? 0 : 1);
  };
  return number(std::abs(width) * scale) + " × " + number(std::abs(height) * scale) + " " +
         QString::fromUtf8(inchesPerUnit > 0 ? UnitSymbol(unit) : "px");
}

namespace {

const DocumentNode* DocumentOf(const MacShell::Document* document) {
  if (!document) return nullptr;
  const auto controller = document->safeDocumentController();
  return controller ? controller->GetDocument().Get() : nullptr;
}

} // namespace

void FillStudioPage(QDockWidget& dock, unsigned pageID, const MacShell::Document* document) {
  const DocumentNode* node = DocumentOf(document);
  const QString name = StudioPageName(pageID);
  if (name == "Layer" && node) {
    auto* panel = new LayerPanel(*document, &dock);
    delete dock.widget();
    dock.setWidget(panel);
    return;
  }
  if (name == "Pages" && node) {
    auto* list = new QListWidget(&dock);
    list->setObjectName("PageList");
    const auto controller = document->safeDocumentController();
    int index = 0;
    for (const auto& child : node->GetChildren(StructureInterface::ChildListChildren)) {
      const auto* spread = dynamic_cast<const SpreadNode*>(child.Get());
      if (!spread) continue;
      ++index;
      const auto rect = spread->GetSpreadRect();
      const std::string& title = spread->GetUserDescription().Bytes();
      list->addItem((title.empty() ? QString("Spread %1").arg(index) : QString::fromStdString(title)) + "  (" +
                    PageSizeText(rect.right - rect.left, rect.bottom - rect.top, *controller) + ")");
    }
    delete dock.widget();
    dock.setWidget(list);
    return;
  }
  auto* placeholder = new QLabel(name, &dock);
  placeholder->setAlignment(Qt::AlignCenter);
  placeholder->setMinimumSize(180, 90);
  placeholder->setEnabled(false);
  delete dock.widget();
  dock.setWidget(placeholder);
}

} // namespace MacShellQt
