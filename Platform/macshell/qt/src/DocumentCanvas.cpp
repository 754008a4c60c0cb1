/*
 * Shows a document's spreads as a column of white pages on a grey desk inside a scroll area, with
 * zooming, panning and a context menu. The pictures come from a TileCache, which calls
 * tilesChanged() as its state advances: known pages allow the first layout, measured pages allow
 * tile requests. relayout() turns page rectangles into m_layout, which painting, hit-testing and
 * requests all read. A zoom change has to run changeZoom(), then any scrolling, then
 * zoomChanged(), so that tiles are requested once, for the final position. Painting starts no
 * drawing; it shows what the cache holds.
 */
#include "MacShellQt/DocumentCanvas.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "Aspecta/CanvasTools.h"
#include "Aspecta/DocumentController.h"
#include "MacShell/AppController.h"
#include "MacShell/ContextMenuRequest.h"
#include "MacShell/Document.h"
#include "MacShell/Event.h"
#include "MacShell/WorkspaceInfo.h"
#include "MacShellQt/MainWindow.h"
#include "MacShellQt/TileCache.h"

namespace MacShellQt {

namespace {

// Keyed by the document's address, which is compared but not dereferenced here. The map is built
// on first use.
std::map<const MacShell::Document*, QString>& Titles() {
  static std::map<const MacShell::Document*, QString> titles;
  return titles;
}

// In viewport pixels at every zoom: the border around the column of pages and the gap between two
// pages.
constexpr int kDeskMargin = 24;
const QColor kDeskColour(0x80, 0x80, 0x80);
const QColor kShadowColour(0, 0, 0, 90);
constexpr double kMinZoom = 1.0 / 16, kMaxZoom = 16.0, kZoomStep = 1.25;
// Whatever size a drawing gives its pages, the desk stays below this many pixels a side.
constexpr double kMaxDeskSide = double(1 << 28);
// The key tables' view tool (H) and zoom tool (Z).
constexpr ToolID kViewToolID = 0, kZoomToolID = 138;

// A tool matches by class or by ID, so a tool object of another class that carries the ID counts
// too. A null tool matches nothing.
template <typename Kind>
bool IsTool(const Kernel::Counted<Tool>& tool, ToolID id) {
  return tool && (dynamic_cast<const Kind*>(tool.Get()) || tool->GetID() == id);
}

// Tiles are kept by their scale: a zoom reached again by other steps must find them, so the scale is rounded
// well below what a pixel would show.
double TileScale(double scale) { return double(float(scale)); }

} // namespace

void SetDocumentTitle(const MacShell::Document* document, const QString& title) { Titles()[document] = title; }

DocumentCanvas::DocumentCanvas(MacShell::Document& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
  setObjectName("DocumentCanvas");
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  // Qt then skips erasing the background, which obliges paintEvent() to cover the whole exposed
  // area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  horizontalScrollBar()->setSingleStep(24);
  verticalScrollBar()->setSingleStep(24);
  // The cache keeps a way back into this canvas through the callback, which is why the destructor
  // takes it down first.
  m_tiles = std::make_unique<TileCache>(document.safeDocumentController(), *this, [this] { tilesChanged(); });
}

// Destroys the cache while the canvas and its other members still exist, since the callback uses
// them.
DocumentCanvas::~DocumentCanvas() { m_tiles.reset(); }

QString DocumentCanvas::title() const {
  auto it = Titles().find(&m_document);
  return it == Titles().end() ? QString("Untitled") : it->second;
}

double DocumentCanvas::documentDpi() const {
  const Kernel::Counted<DocumentController const> controller = m_document.safeDocumentController();
  return controller ? controller->GetDpi() : DocumentController::kFallbackDpi;
}

double DocumentCanvas::screenDpi() const { return logicalDpiX() > 0 ? logicalDpiX() : 96.0; }

// Counts the cache's pages, so it can be above zero before m_layout has been filled.
int DocumentCanvas::spreadCount() const { return int(m_tiles->pages().size()); }

bool DocumentCanvas::isDrawing() const { return m_tiles->isDrawing(); }

bool DocumentCanvas::showsPicture() const { return m_tiles->hasTiles(); }

// Runs at each report from the cache and moves through stages guarded by flags: first layout, one
// relayout when the pages are measured, then the end of the sketch stage. m_asked stays set
// afterwards, so the measured relayout happens once, while redraw() can start the sketch stage
// again.
void DocumentCanvas::tilesChanged() {
  layOutOnce();
  if (m_laidOut && m_tiles->isMeasured() && !m_asked) {
    m_asked = true;
    // The measured pages are those laid out unless a spread had no page set.
    relayout();
    requestTiles();
  }
  // The view drawn whole: later zooms show what is drawn, scaled, while they are drawn.
  if (m_sketching && m_asked && !m_tiles->isRefining()) {
    // With the flag cleared, the new request leaves the sketches out and holds only full tiles.
    m_sketching = false;
    requestTiles();
  }
  viewport()->update();
}

// Called from the cache's callback, on resize and on show, because either the pages or a usable
// viewport width may arrive last. Whichever call finds both does the layout; later calls return at
// once.
void DocumentCanvas::layOutOnce() {
  if (m_laidOut || !m_tiles->hasPages() || viewport()->width() <= 0) return;
  m_laidOut = true;
  if (m_fitting) {
    fit();
  } else {
    // changeZoom() leaves m_adjusting set, so zoomChanged() has to follow or later scrolling would
    // request no tiles.
    changeZoom(m_zoom);
    zoomChanged();
  }
}

// The layout and scroll position stay. Sketches are requested again, and until new tiles arrive
// paintEvent() can fill in with those of earlier generations the cache still holds.
void DocumentCanvas::redraw() {
  m_tiles->redraw();
  m_sketching = true;
  requestTiles();
  viewport()->update();
}

// Rebuilds the page rectangles and scroll ranges from the current zoom, without requesting tiles;
// callers do that.
void DocumentCanvas::relayout() {
  const std::vector<QRectF>& pages = m_tiles->pages();
  const double ratio = viewport()->devicePixelRatioF() > 0 ? viewport()->devicePixelRatioF() : 1.0;
  // tileScale is device pixels per document unit, scale is viewport pixels per document unit. At
  // zoom 1 on a 96 dpi screen, with a 72 dpi document and a device ratio of 2, they are about
  // 2.667 and 1.333. Deriving scale from the rounded tileScale keeps tiles and page rectangles in
  // step.
  m_layout.tileScale = TileScale(m_zoom * screenDpi() / documentDpi() * ratio);
  m_layout.scale = m_layout.tileScale / ratio;
  m_layout.pages.clear();
  std::vector<QSize> sizes;
  int widest = 0;
  for (const QRectF& page : pages) {
    const QSize picture = TileCache::pictureSize(page, m_layout.tileScale);
    // Rounded up so that the page covers its whole picture: 1001 device pixels at ratio 2 become
    // 501 viewport pixels.
    sizes.emplace_back(int(std::ceil(picture.width() / ratio)), int(std::ceil(picture.height() / ratio)));
    widest = std::max(widest, sizes.back().width());
  }
  const int width = widest + 2 * kDeskMargin;
  int y = kDeskMargin;
  for (const QSize& size : sizes) {
    // Pages are centred on the widest one. With heights 100 and 200 the tops are 24 and 148, and
    // the desk is 372 high.
    m_layout.pages.emplace_back(QPoint((width - size.width()) / 2, y), size);
    y += size.height() + kDeskMargin;
  }
  m_layout.desk = QSize(width, y);
  // Changing a range can move a scroll bar's value and so call scrollContentsBy(); the flag stops
  // that from requesting tiles for a half-updated layout. Restoring the previous value, not false,
  // keeps it set when changeZoom() is the caller.
  const bool adjusting = std::exchange(m_adjusting, true);
  const QSize view = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, m_layout.desk.width() - view.width()));
  verticalScrollBar()->setRange(0, std::max(0, m_layout.desk.height() - view.height()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setPageStep(view.height());
  m_adjusting = adjusting;
}

// Where the desk's top-left corner lies in the viewport, each axis on its own. A desk 400 wide in
// a view 1000 wide starts at 300; one 1500 wide scrolled by 200 starts at -200.
QPoint DocumentCanvas::deskOrigin() const {
  const QSize view = viewport()->size();
  const QSize desk = m_layout.desk;
  return QPoint(desk.width() < view.width() ? (view.width() - desk.width()) / 2 : -horizontalScrollBar()->value(),
                desk.height() < view.height() ? (view.height() - desk.height()) / 2 : -verticalScrollBar()->value());
}

// Gives the spread and the position in its document coordinates. A point outside the page is
// extrapolated, not clamped, so viewportPoint() can map it back. Empty until there is a layout.
std::optional<std::pair<int, QPointF>> DocumentCanvas::documentPoint(QPointF viewportPoint) const {
  if (m_layout.pages.empty()) return std::nullopt;
  const QPointF desk = viewportPoint - deskOrigin();
  // The spread whose page, with half the margin around it, holds the point; the first or last beyond them.
  std::size_t index = 0;
  // The border between two spreads is the middle of their gap: a page ending at 124 and the next
  // starting at 148 meet at 136.
  for (std::size_t i = 1; i < m_layout.pages.size(); ++i)
    if (desk.y() >= m_layout.pages[i].top() - kDeskMargin / 2.0) index = i;
  const QRect& shown = m_layout.pages[index];
  // m_layout.pages is built from the cache's pages in the same order, so one index serves both.
  const QRectF& page = m_tiles->pages()[index];
  return std::pair<int, QPointF>(int(index), page.topLeft() + (desk - shown.topLeft()) / m_layout.scale);
}

// The inverse of documentPoint() under the current layout. A spread out of range gives (0, 0), the
// same as a real point there.
QPointF DocumentCanvas::viewportPoint(int spread, QPointF documentPoint) const {
  if (spread < 0 || std::size_t(spread) >= m_layout.pages.size()) return {};
  const QRect& shown = m_layout.pages[std::size_t(spread)];
  const QRectF& page = m_tiles->pages()[std::size_t(spread)];
  return deskOrigin() + shown.topLeft() + (documentPoint - page.topLeft()) * m_layout.scale;
}

// Sets the zoom and the layout but leaves the change open: m_adjusting stays true until
// zoomChanged(), so the caller can scroll in between without requesting tiles for passing
// positions.
void DocumentCanvas::changeZoom(double zoom) {
  // The desk's size bounds the zoom of very large pages.
  double tallest = 0, widest = 0;
  for (const QRectF& page : m_tiles->pages()) {
    tallest += page.height();
    widest = std::max(widest, page.width());
  }
  // Viewport pixels on the desk's longer side at zoom 1, margins left out. At 100,000,000 the
  // limit of 2^28 pixels allows a zoom of about 2.68 instead of 16.
  const double perZoom = screenDpi() / documentDpi() * std::max(tallest, widest);
  const double most = perZoom > 0 ? std::min(kMaxZoom, kMaxDeskSide / perZoom) : kMaxZoom;
  // A zoom that is infinite or not a number leaves the old one. For huge pages the upper bound can
  // fall below 1/16; the lower bound then drops with it, because std::clamp needs its bounds in
  // order.
  if (std::isfinite(zoom)) m_zoom = std::clamp(zoom, std::min(kMinZoom, most), most);
  m_adjusting = true;
  relayout();
}

// Closes what changeZoom() opened. The flag is cleared first, then tiles are requested for the
// settled scroll position and the listener, if set, is told.
void DocumentCanvas::zoomChanged() {
  m_adjusting = false;
  requestTiles();
  viewport()->update();
  if (m_zoomChanged) m_zoomChanged();
}

// Keeps the document point under the anchor, by default the view's centre, where it is. The point
// is taken in the old layout and located again in the new one.
void DocumentCanvas::applyZoom(double zoom, std::optional<QPointF> anchor) {
  const QPointF at = anchor.value_or(QRectF(viewport()->rect()).center());
  const auto before = documentPoint(at);
  changeZoom(zoom);
  // If the point would move from x = 100 to x = 200, scrolling by 100 brings it back. The scroll
  // bars clamp, so near the desk's edge, or when the desk fits in the view, the anchor can shift.
  if (before) scrollBy(viewportPoint(before->first, before->second) - at);
  zoomChanged();
}

// An explicit zoom ends fitting, so later resizes keep it. Before the first layout the value waits
// in m_zoom for layOutOnce().
void DocumentCanvas::setZoom(double zoom, std::optional<QPointF> anchor) {
  m_fitting = false;
  applyZoom(zoom, anchor);
}

void DocumentCanvas::zoomIn(std::optional<QPointF> anchor) { setZoom(m_zoom * kZoomStep, anchor); }

void DocumentCanvas::zoomOut(std::optional<QPointF> anchor) { setZoom(m_zoom / kZoomStep, anchor); }

// m_fitting stays set, so each later resize fits again. Without pages yet, fit() returns and the
// first layout does the work.
void DocumentCanvas::zoomToFit() {
  m_fitting = true;
  fit();
}

// Fits the spread at the view's centre, or the first one before there is a layout, and not the
// whole column.
void DocumentCanvas::fit() {
  const std::vector<QRectF>& pages = m_tiles->pages();
  if (pages.empty()) return;
  const auto centre = documentPoint(QRectF(viewport()->rect()).center());
  const std::size_t index = centre ? std::size_t(centre->first) : 0;
  const double perZoom = screenDpi() / documentDpi();
  // Leaves 56 pixels free on each axis. A view of 1056 by 856 has room for 1000 by 800; a page
  // measuring 500 by 200 at zoom 1 then gets min(2, 4) = 2.
  const QSize room = viewport()->size() - QSize(2 * kDeskMargin + 8, 2 * kDeskMargin + 8);
  const double fit =
      std::min(room.width() / (pages[index].width() * perZoom), room.height() / (pages[index].height() * perZoom));
  // A view smaller than the reserved space gives a negative result; the current zoom is kept then.
  changeZoom(fit > 0 ? fit : m_zoom);
  // Read after changeZoom(), which has rebuilt the page rectangles.
  const QPoint middle = m_layout.pages[index].center();
  horizontalScrollBar()->setValue(middle.x() - viewport()->width() / 2);
  verticalScrollBar()->setValue(middle.y() - viewport()->height() / 2);
  zoomChanged();
}

void DocumentCanvas::scrollBy(QPointF delta) {
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(delta.x())));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(delta.y())));
}

// Hands the cache a complete, ordered list of wanted tiles for the current position: sketches of
// the view, full tiles in it, then those just outside, each group from the centre outwards.
void DocumentCanvas::requestTiles() {
  if (!m_tiles->isMeasured()) return;
  if (!isVisible() || m_layout.pages.empty()) {
    // A hidden canvas asks for nothing; showEvent() makes the request again.
    m_tiles->request({});
    return;
  }
  const QPoint origin = deskOrigin();
  const QRect view = viewport()->rect();
  const double ratio = m_layout.tileScale / m_layout.scale;
  // The tiles next to the view are drawn ahead, after those in it.
  const int ahead = int(std::ceil(TileCache::kTileSide / ratio));
  const QPointF centre = QRectF(view).center();
  const unsigned generation = m_tiles->generation();
  std::vector<std::pair<double, TileCache::Tile>> sketches, shown, next;
  for (std::size_t i = 0; i < m_layout.pages.size(); ++i) {
    const QRect page = m_layout.pages[i].translated(origin);
    const QRect near = view.adjusted(-ahead, -ahead, ahead, ahead) & page;
    if (near.isEmpty()) continue;
    // Turns a viewport offset within the page into a tile row or column. At ratio 2, half of
    // kTileSide in viewport pixels already reaches tile 1.
    const auto index = [ratio](int pixels) { return int(std::floor(pixels * ratio / TileCache::kTileSide)); };
    for (int row = index(near.top() - page.top()); row <= index(near.bottom() - page.top()); ++row)
      for (int column = index(near.left() - page.left()); column <= index(near.right() - page.left()); ++column) {
        const TileCache::Tile tile{int(i), m_layout.tileScale, column, row, generation, false};
        const QRect part = m_tiles->tileRect(tile);
        const QRectF place(page.topLeft() + QPointF(part.topLeft()) / ratio, QSizeF(part.size()) / ratio);
        const double distance = std::hypot(place.center().x() - centre.x(), place.center().y() - centre.y());
        (place.intersects(view) ? shown : next).emplace_back(distance, tile);
        // The sketch of the view, tile for tile, comes first.
        if (m_sketching && place.intersects(view))
          sketches.emplace_back(distance, TileCache::Tile{int(i), m_layout.tileScale, column, row, generation, true});
      }
  }
  const auto byDistance = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Stable sorting keeps tiles at equal distance in page, row and column order, so repeated
  // requests come out the same.
  std::stable_sort(sketches.begin(), sketches.end(), byDistance);
  std::stable_sort(shown.begin(), shown.end(), byDistance);
  std::stable_sort(next.begin(), next.end(), byDistance);
  std::vector<TileCache::Tile> tiles;
  tiles.reserve(sketches.size() + shown.size() + next.size());
  for (const auto& [distance, tile] : sketches) tiles.push_back(tile);
  for (const auto& [distance, tile] : shown) tiles.push_back(tile);
  for (const auto& [distance, tile] : next) tiles.push_back(tile);
  m_tiles->request(tiles);
}

// Paints each page in two passes: the exact tiles of this zoom, then, where those are missing, the
// best substitutes from other zooms, sketches or earlier generations.
void DocumentCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), kDeskColour);
  // Before the first layout there are no page rectangles, so only the desk and perhaps the note
  // can be painted.
  if (!m_laidOut) {
    if (!m_tiles->hasPages()) paintDrawingNote(painter);
    return;
  }
  if (m_layout.pages.empty()) {
    const Kernel::Counted<DocumentController const> controller = m_document.safeDocumentController();
    painter.setPen(Qt::white);
    painter.drawText(
        viewport()->rect(), Qt::AlignCenter,
        controller && controller->GetDocument() ? "This document has no spreads to show." : "Empty document");
    return;
  }
  const QPoint origin = deskOrigin();
  const double ratio = m_layout.tileScale / m_layout.scale;
  const unsigned generation = m_tiles->generation();
  for (std::size_t i = 0; i < m_layout.pages.size(); ++i) {
    const QRect page = m_layout.pages[i].translated(origin);
    const QRect visible = page & event->rect();
    if (visible.isEmpty()) continue;
    painter.fillRect(page.translated(3, 3), kShadowColour);
    painter.fillRect(page, Qt::white);
    const auto place = [&](const TileCache::Tile& tile) {
      const QRect part = m_tiles->tileRect(tile);
      // Converts a tile's own pixels to viewport pixels. A tile drawn at scale 2, shown at
      // tileScale 4 with ratio 2, gets 4 / 2 / 2 = 1; an exact tile gets 1 / ratio.
      const double factor = m_layout.tileScale / tile.scale / ratio;
      return QRectF(page.topLeft() + QPointF(part.topLeft()) * factor, QSizeF(part.size()) * factor);
    };
    // The tiles of this zoom that are drawn; what they leave is filled from other zooms.
    QRegion missing(visible);
    const auto index = [ratio](int pixels) { return int(std::floor(pixels * ratio / TileCache::kTileSide)); };
    for (int row = index(visible.top() - page.top()); row <= index(visible.bottom() - page.top()); ++row)
      for (int column = index(visible.left() - page.left()); column <= index(visible.right() - page.left()); ++column) {
        const TileCache::Tile tile{int(i), m_layout.tileScale, column, row, generation, false};
        if (const QImage* image = m_tiles->find(tile)) {
          const QRectF target = place(tile);
          painter.drawImage(target, *image);
          missing -= target.toRect();
        }
      }
    if (missing.isEmpty()) continue;
    std::vector<std::pair<double, std::pair<TileCache::Tile, const QImage*>>> others;
    m_tiles->forEachTile(int(i), [&](const TileCache::Tile& tile, const QImage& image) {
      // Exact tiles were painted in the first pass already.
      const bool exact = tile.scale == m_layout.tileScale && tile.generation == generation && !tile.sketch;
      if (exact || !missing.intersects(place(tile).toAlignedRect())) return;
      // Whole tiles of the document as it is now come before its sketches, and both before what earlier
      // generations drew; among these the nearest scale wins.
      const double rank = (tile.generation != generation ? 100.0 : 0.0) + (tile.sketch ? 50.0 : 0.0) +
                          std::abs(std::log(tile.scale / m_layout.tileScale));
      // A full tile at twice the scale ranks about 0.69, a sketch at this scale 50, an earlier
      // full tile at least 100. Zooms from 1/16 to 16 differ by ln 256, about 5.5, at most, so
      // scale alone does not lift a tile into another group.
      others.push_back({rank, {tile, &image}});
    });
    // The nearest zoom is painted last, over the others.
    std::stable_sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    painter.save();
    // Confines the substitutes to the gaps, so they cannot blur the exact tiles beside them.
    painter.setClipRegion(missing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& [distance, other] : others) painter.drawImage(place(other.first), *other.second);
    painter.restore();
  }
  if (isDrawing()) paintDrawingNote(painter);
}

void DocumentCanvas::paintDrawingNote(QPainter& painter) {
  // In the view's top-left corner, above the pages: the drawing is under way.
  const QString text = m_tiles->isMeasured() ? "Drawing…" : "Preparing the drawing…";
  const QFontMetrics metrics(font());
  const QRect box(QPoint(10, 10), QSize(metrics.horizontalAdvance(text) + 20, metrics.height() + 10));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x30, 0x30, 0x30, 200));
  painter.drawRoundedRect(box, 6, 6);
  painter.setPen(Qt::white);
  painter.drawText(box, Qt::AlignCenter, text);
  painter.restore();
}

// Renders the viewport at once with the tiles available now, including the progress note if
// drawing is under way.
QImage DocumentCanvas::viewImage() { return viewport()->grab().toImage(); }

void DocumentCanvas::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (!m_laidOut) {
    layOutOnce();
    return;
  }
  if (m_fitting) {
    fit();
  } else {
    // The zoom stays, but the scroll ranges and page steps depend on the view's size, and the
    // visible tiles may differ.
    relayout();
    requestTiles();
  }
}

void DocumentCanvas::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  layOutOnce();
  requestTiles();
}

void DocumentCanvas::hideEvent(QHideEvent* event) {
  QAbstractScrollArea::hideEvent(event);
  // Qt sends this after the widget is hidden, so isVisible() is false and the request becomes an
  // empty one.
  requestTiles();
}

// Repaints the whole viewport instead of shifting its pixels. While m_adjusting is set, whoever
// set it requests the tiles afterwards.
void DocumentCanvas::scrollContentsBy(int, int) {
  if (!m_adjusting) requestTiles();
  viewport()->update();
}

void DocumentCanvas::requestContextMenu(QPoint globalPosition) {
  // The request built below is given no position, so the pointer's place is recorded first.
  MacShell::Event::setMouseLocation({double(globalPosition.x()), double(globalPosition.y())});
  MacShell::AppController* controller = MacShell::AppController::controller();
  // Without a controller, workspace or menu delegate no menu appears.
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
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // Qt reports 120 for a usual wheel notch, so 240 is two steps and multiplies the zoom by 1.25
  // twice, 1.5625.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) setZoom(m_zoom * std::pow(kZoomStep, steps), event->position());
  event->accept();
}

// The middle button pans with any tool, the left one only with space held or the view tool.
// Panning is tested before the zoom tool, so space and a drag still pan while that tool is active.
void DocumentCanvas::mousePressEvent(QMouseEvent* event) {
  const Kernel::Counted<Tool> tool = m_document.view().currentTool();
  const bool left = event->button() == Qt::LeftButton;
  if (!m_panButton &&
      (event->button() == Qt::MiddleButton || (left && (m_spaceDown || IsTool<ViewTool>(tool, kViewToolID))))) {
    // Remembers the button that began the pan; a second one cannot start another, and only this
    // one's release ends it.
    m_panButton = event->button();
    m_panFrom = event->position();
    updateCursor();
    event->accept();
    return;
  }
  if (left && IsTool<ZoomTool>(tool, kZoomToolID)) {
    if (event->modifiers() & Qt::AltModifier)
      zoomOut(event->position());
    else
      zoomIn(event->position());
    event->accept();
    return;
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void DocumentCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (m_panButton) {
    // Dragging 10 pixels right gives -10, which lowers the scroll value and moves the page with
    // the pointer. The start point is then renewed, so each move adds just its own distance.
    scrollBy(m_panFrom - event->position());
    m_panFrom = event->position();
    event->accept();
    return;
  }
  // Mouse tracking delivers moves without a button down, so a change of tool shows in the cursor
  // at the next move.
  updateCursor();
  QAbstractScrollArea::mouseMoveEvent(event);
}

void DocumentCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (m_panButton && event->button() == *m_panButton) {
    m_panButton.reset();
    updateCursor();
    event->accept();
    return;
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void DocumentCanvas::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    m_spaceDown = true;
    updateCursor();
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void DocumentCanvas::keyReleaseEvent(QKeyEvent* event) {
  // A held key sends repeated releases, which must not end the panning mode. Modifiers are not
  // checked, so space let go with Shift down still counts.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    m_spaceDown = false;
    updateCursor();
    event->accept();
    return;
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

void DocumentCanvas::focusOutEvent(QFocusEvent* event) {
  // The release of the space bar may go to another widget once focus is lost, which would leave
  // the flag stuck.
  m_spaceDown = false;
  updateCursor();
  QAbstractScrollArea::focusOutEvent(event);
}

// The order is the priority: a pan under way, then readiness to pan, then the zoom tool, otherwise
// the arrow. It is called wherever the pan button or space state changes.
void DocumentCanvas::updateCursor() {
  const Kernel::Counted<Tool> tool = m_document.view().currentTool();
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (m_panButton)
    shape = Qt::ClosedHandCursor;
  else if (m_spaceDown || IsTool<ViewTool>(tool, kViewToolID))
    shape = Qt::OpenHandCursor;
  else if (IsTool<ZoomTool>(tool, kZoomToolID))
    shape = Qt::CrossCursor;
  if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
}

} // namespace MacShellQt
