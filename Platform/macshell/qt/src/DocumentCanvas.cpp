#include "MacShellQt/DocumentCanvas.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>

#include "Aspecta/DocumentRenderer.h"
#include "MacShell/AppController.h"
#include "MacShell/ContextMenuRequest.h"
#include "MacShell/Document.h"
#include "MacShell/Event.h"
#include "MacShell/WorkspaceInfo.h"
#include "MacShellQt/MainWindow.h"

namespace MacShellQt {

namespace {

std::map<const MacShell::Document*, QString>& Titles() {
  static std::map<const MacShell::Document*, QString> titles;
  return titles;
}

constexpr int kDeskMargin = 24;
const QColor kDeskColour(0x80, 0x80, 0x80);
// A spread image larger than this on a side is drawn at a lower resolution: the renderer refuses huge targets and
// the memory would be wasted on a screen.
constexpr double kMaxSpreadSide = 8000.0;

} // namespace

void SetDocumentTitle(const MacShell::Document* document, const QString& title) { Titles()[document] = title; }

DocumentCanvas::DocumentCanvas(MacShell::Document& document, QWidget* parent)
    : QScrollArea(parent), m_document(document), m_desk(new QLabel) {
  setObjectName("DocumentCanvas");
  QPalette desk = palette();
  desk.setColor(QPalette::Dark, kDeskColour);
  setPalette(desk);
  setBackgroundRole(QPalette::Dark);
  setAlignment(Qt::AlignCenter);
  m_desk->setAlignment(Qt::AlignCenter);
  setWidget(m_desk);
  setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  render();
}

QString DocumentCanvas::title() const {
  auto it = Titles().find(&m_document);
  return it == Titles().end() ? QString("Untitled") : it->second;
}

void DocumentCanvas::setZoom(double zoom) {
  m_fitting = false;
  zoom = std::clamp(zoom, 1.0 / 16, 16.0);
  if (zoom == m_zoom) return;
  m_zoom = zoom;
  render();
}

void DocumentCanvas::zoomToFit() {
  const Kernel::Counted<DocumentController const> controller = m_document.safeDocumentController();
  const DocumentNode* node = controller ? controller->GetDocument().Get() : nullptr;
  if (!node) return;
  const auto& converter = controller->GetUnitConverter();
  const double documentDpi = converter && converter->GetDpi() > 0 ? converter->GetDpi() : 72.0;
  const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  for (const auto& child : node->GetChildren(StructureInterface::ChildListChildren)) {
    const auto* spread = dynamic_cast<const SpreadNode*>(child.Get());
    if (!spread) continue;
    const auto rect = spread->GetSpreadRect();
    const double width = std::abs(rect.right - rect.left) / documentDpi * screenDpi;
    const double height = std::abs(rect.bottom - rect.top) / documentDpi * screenDpi;
    if (width <= 0 || height <= 0) return;
    const QSize room = viewport()->size() - QSize(2 * kDeskMargin + 8, 2 * kDeskMargin + 8);
    const double fit = std::min(room.width() / width, room.height() / height);
    if (fit > 0 && std::abs(fit - m_zoom) > 1e-3) {
      m_zoom = std::clamp(fit, 1.0 / 16, 16.0);
      render();
    }
    return;
  }
}

void DocumentCanvas::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (m_fitting) zoomToFit();
}

void DocumentCanvas::render() {
  m_spreads = 0;
  const Kernel::Counted<DocumentController const> controller = m_document.safeDocumentController();
  const DocumentNode* node = controller ? controller->GetDocument().Get() : nullptr;
  std::vector<QImage> pages;
  if (node) {
    RenderOptions options;
    const auto& converter = controller->GetUnitConverter();
    options.documentDpi = converter && converter->GetDpi() > 0 ? converter->GetDpi() : 72.0;
    options.background = 0xFFFFFFFFu;
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    for (const auto& child : node->GetChildren(StructureInterface::ChildListChildren)) {
      const auto* spread = dynamic_cast<const SpreadNode*>(child.Get());
      if (!spread) continue;
      const auto rect = spread->GetSpreadRect();
      const double side = std::max(std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
      double dpi = screenDpi * m_zoom;
      if (side > 0 && side / options.documentDpi * dpi > kMaxSpreadSide)
        dpi = kMaxSpreadSide * options.documentDpi / side;
      options.outputDpi = dpi;
      auto target = DocumentRenderer::RenderSpread(*spread, options);
      if (!target || target->GetWidth() < 1) continue;
      const std::vector<std::uint8_t> rgba = target->GetRGBA8();
      QImage image(rgba.data(), target->GetWidth(), target->GetHeight(), target->GetWidth() * 4,
                   QImage::Format_RGBA8888);
      pages.push_back(image.copy());
      ++m_spreads;
    }
  }
  if (pages.empty()) {
    m_image = QImage();
    m_desk->setText(node ? "This document has no spreads to show." : "Empty document");
    m_desk->adjustSize();
    return;
  }
  int width = 0, height = kDeskMargin;
  for (const QImage& page : pages) {
    width = std::max(width, page.width());
    height += page.height() + kDeskMargin;
  }
  width += 2 * kDeskMargin;
  m_image = QImage(width, height, QImage::Format_RGB32);
  m_image.fill(kDeskColour);
  QPainter painter(&m_image);
  int y = kDeskMargin;
  for (const QImage& page : pages) {
    const int x = (width - page.width()) / 2;
    painter.fillRect(x + 3, y + 3, page.width(), page.height(), QColor(0, 0, 0, 90));
    painter.drawImage(x, y, page);
    y += page.height() + kDeskMargin;
  }
  painter.end();
  m_desk->setPixmap(QPixmap::fromImage(m_image));
  m_desk->adjustSize();
}

void DocumentCanvas::requestContextMenu(QPoint globalPosition) {
  MacShell::Event::setMouseLocation({double(globalPosition.x()), double(globalPosition.y())});
  MacShell::AppController* controller = MacShell::AppController::controller();
  MacShell::WorkspaceInfo* workspace = controller ? controller->currentWorkspace() : nullptr;
  MacShell::ContextMenuDelegate* menus = workspace ? workspace->contextMenuController() : nullptr;
  if (!menus) return;
  // Kind 0: the menu of the current tool and selection.
  const MacShell::ContextMenuRequest request(Kernel::MakeCounted<MacShell::ContextMenuNotification>(0, nullptr));
  menus->showContextMenu(&request);
  AfterAction();
}

void DocumentCanvas::contextMenuEvent(QContextMenuEvent* event) {
  requestContextMenu(event->globalPos());
  event->accept();
}

void DocumentCanvas::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QScrollArea::wheelEvent(event);
    return;
  }
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) setZoom(m_zoom * std::pow(1.25, steps));
  event->accept();
}

} // namespace MacShellQt
