#pragma once
// The view of one open document: its spreads one below the other on a grey desk, drawn in tiles on worker
// threads (TileCache) so that the window keeps answering however large the drawing. The pages are fitted into the
// view as soon as it opens; a quick sketch of the view comes first, then the whole picture, and a note in the
// corner says the drawing is under way. What is drawn shows at once; a tile not drawn yet at the current zoom
// shows the drawn tiles of other zooms, scaled, until it is.
//
// Zooming keeps the document point under the cursor in place (the view's centre when the zoom comes from a key
// or a menu). Ctrl and the wheel zoom; the wheel scrolls. The middle button, the view tool and the left button
// with the space bar held drag the document about; the zoom tool zooms in where it is clicked (out with Alt). A
// right click asks the current work mode's context-menu controller for the selection menu.

#include <QAbstractScrollArea>
#include <QImage>

class QPainter;
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace MacShell {
class Document;
}

namespace MacShellQt {

class TileCache;

class DocumentCanvas : public QAbstractScrollArea {
public:
  DocumentCanvas(MacShell::Document& document, QWidget* parent);
  ~DocumentCanvas() override;

  MacShell::Document* document() const noexcept { return &m_document; }
  QString title() const;

  // 1 shows the document at the screen's resolution; kept within [1/16, 16]. Until the zoom is set, the view
  // fits the first spread into itself.
  double zoom() const noexcept { return m_zoom; }
  // Zooms keeping the document point at `anchor` (a point of the viewport) where it is; without an anchor, the
  // point at the view's centre.
  void setZoom(double zoom, std::optional<QPointF> anchor = std::nullopt);
  void zoomIn(std::optional<QPointF> anchor = std::nullopt);
  void zoomOut(std::optional<QPointF> anchor = std::nullopt);
  // The spread at the view's centre fills the view, and keeps filling it as the window is resized until the
  // zoom is set otherwise.
  void zoomToFit();
  void zoomToActualSize() { setZoom(1.0); }
  // Called whenever the zoom changed.
  void setZoomChanged(std::function<void()> changed) { m_zoomChanged = std::move(changed); }

  // The spreads with a page to show (none until they are measured).
  int spreadCount() const;
  // Whether the spreads are still being measured or a tile of the view is still being drawn.
  bool isDrawing() const;
  // Whether the view shows any picture of the drawing yet (rather than only empty pages).
  bool showsPicture() const;
  // Draws the view again after the document changed how it looks (a layer shown or hidden): a sketch at once,
  // then the whole picture; until then the view shows what it showed.
  void redraw();
  // The spread nearest to a point of the viewport and the point in that spread's document units; none until the
  // spreads are measured, or when there are none.
  std::optional<std::pair<int, QPointF>> documentPoint(QPointF viewportPoint) const;
  QPointF viewportPoint(int spread, QPointF documentPoint) const;
  // The view as it is painted now.
  QImage viewImage();

  // What a right click at a point of the canvas does.
  void requestContextMenu(QPoint globalPosition);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  // Where the spreads lie at the current zoom, in pixels of the screen: the desk and each page on it.
  struct Layout {
    double scale = 0;     // screen pixels per document unit
    double tileScale = 0; // picture pixels per document unit (the screen's pixel ratio applied)
    QSize desk;
    std::vector<QRect> pages;
  };
  void tilesChanged();
  // Lays the pages out once they are known and the view has its size; the first time, fits them into the view.
  void layOutOnce();
  void relayout();
  void applyZoom(double zoom, std::optional<QPointF> anchor);
  // Sets the zoom and lays the desk out again; zoomChanged ends the change: tiles are asked for, the view is
  // painted again and the change is told.
  void changeZoom(double zoom);
  void zoomChanged();
  void fit();
  QPoint deskOrigin() const;
  void requestTiles();
  void paintDrawingNote(QPainter& painter);
  void scrollBy(QPointF delta);
  void updateCursor();
  double documentDpi() const;
  double screenDpi() const;

  MacShell::Document& m_document;
  std::unique_ptr<TileCache> m_tiles;
  Layout m_layout;
  bool m_laidOut = false;
  // Tiles have been asked for since the spreads were measured.
  bool m_asked = false;
  // Sketches are asked for before the tiles, until the view has been drawn whole.
  bool m_sketching = true;
  double m_zoom = 1.0;
  bool m_fitting = true;
  bool m_adjusting = false;
  bool m_spaceDown = false;
  std::optional<Qt::MouseButton> m_panButton;
  QPointF m_panFrom;
  std::function<void()> m_zoomChanged;
};

// The title a document's tab shows (its file name); documents without one are "Untitled".
void SetDocumentTitle(const MacShell::Document* document, const QString& title);

} // namespace MacShellQt
