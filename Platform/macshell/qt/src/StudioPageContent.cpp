#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <cmath>

#include "Aspecta/DocumentController.h"
#include "Aspecta/Nodes.h"
#include "MacShell/Document.h"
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
    if (!(*it)->IsVisible()) item->setForeground(0, Qt::gray);
    AddChildren(*item, **it, depth + 1);
  }
}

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
    auto* tree = new QTreeWidget(&dock);
    tree->setObjectName("LayerTree");
    tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tree, {"Document"});
    AddChildren(*root, *node, 0);
    tree->expandToDepth(1);
    delete dock.widget();
    dock.setWidget(tree);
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
