#pragma once
// The view of one open document: its spreads, rendered by the document renderer one below the other on a grey
// desk, with zoom (Ctrl and the wheel, or setZoom) and scroll bars. A right click asks the current work mode's
// context-menu controller for the selection menu.

#include <QImage>
#include <QScrollArea>

class QLabel;

namespace MacShell {
class Document;
}

namespace MacShellQt {

class DocumentCanvas : public QScrollArea {
public:
  DocumentCanvas(MacShell::Document& document, QWidget* parent);

  MacShell::Document* document() const noexcept { return &m_document; }
  QString title() const;

  // 1 shows the document at the screen's resolution; clamped to [1/16, 16]. Until the zoom is set, the view
  // fits the first spread into itself.
  double zoom() const noexcept { return m_zoom; }
  void setZoom(double zoom);
  void zoomToFit();
  int spreadCount() const noexcept { return m_spreads; }
  // The rendered desk with its spreads, as shown.
  const QImage& image() const noexcept { return m_image; }

  // What a right click at a point of the canvas does.
  void requestContextMenu(QPoint globalPosition);

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void render();

  MacShell::Document& m_document;
  QLabel* m_desk;
  QImage m_image;
  double m_zoom = 1.0;
  bool m_fitting = true;
  int m_spreads = 0;
};

// The title a document's tab shows (its file name); documents without one are "Untitled".
void SetDocumentTitle(const MacShell::Document* document, const QString& title);

} // namespace MacShellQt
