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
    auto* item = new QTreeWidgetItem(&parent, {QString::fromStdString((*it)->GetDescription(true).Bytes())});
    if (!(*it)->IsVisible()) item->setForeground(0, Qt::gray);
    AddChildren(*item, **it, depth + 1);
  }
}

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
    int index = 0;
    for (const auto& child : node->GetChildren(StructureInterface::ChildListChildren)) {
      const auto* spread = dynamic_cast<const SpreadNode*>(child.Get());
      if (!spread) continue;
      const auto rect = spread->GetSpreadRect();
      list->addItem(QString("Spread %1  (%2 × %3)")
                        .arg(++index)
                        .arg(std::lround(std::abs(rect.right - rect.left)))
                        .arg(std::lround(std::abs(rect.bottom - rect.top))));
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
