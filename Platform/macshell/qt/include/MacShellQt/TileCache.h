#pragma once
// The pictures of a document's spreads, cut into tiles of kTileSide × kTileSide pixels and drawn on worker
// threads at whatever scales the view asks for. Drawn tiles are kept, up to a memory budget, so that a scroll or a
// zoom back shows them at once and a new zoom can show them scaled while its own tiles are drawn.
//
// Everything but the drawing happens on the interface thread: the view asks for tiles (request), the cache
// draws the ones it lacks, the most urgent first, and calls `changed` as each is done. The workers read the
// document, which nothing changes while it is shown; they stop between nodes once their tile is no longer
// wanted or the cache closes. Closing does not wait for them: they post nothing once it has closed, and a worker
// lets the document go, so that a close never blocks on a large drawing. waitForWorkers joins them all.

#include <QImage>
#include <QRectF>
#include <atomic>
#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Kernel/Counted.h"

class DocumentController;
class QObject;
class SpreadPainter;

namespace MacShellQt {

class TileCache {
public:
  static constexpr int kTileSide = 256;

  struct Tile {
    int spread = 0;
    double scale = 0; // picture pixels per document unit
    int column = 0;
    int row = 0;
    // The document as it was when the tile was asked for (see redraw).
    unsigned generation = 0;
    // A sketch: of the nodes a few pixels small, one in several is drawn, so that it is drawn quickly.
    bool sketch = false;
    friend auto operator<=>(const Tile&, const Tile&) = default;
  };

  // `changed` runs on the context's thread whenever the document has been measured or a tile has been drawn.
  TileCache(Kernel::Counted<DocumentController const> document, QObject& context, std::function<void()> changed);
  ~TileCache();
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  // Whether the spreads have been measured; until then there are no tiles.
  bool isMeasured() const noexcept { return m_measured; }
  // Whether the pages are known: at once when every spread has its page set, else once they are measured.
  bool hasPages() const noexcept { return m_measured || m_pagesKnown; }
  // The page of each spread that has one, in document units.
  const std::vector<QRectF>& pages() const noexcept { return m_pages; }
  // The document changed how it looks (a layer shown or hidden): tiles asked for from now on belong to a new
  // generation and are drawn anew; those drawn before stay to be shown until their places are drawn again.
  void redraw();
  unsigned generation() const noexcept { return m_generation; }
  // The picture of a page at a scale, in pixels.
  static QSize pictureSize(const QRectF& page, double scale);
  // The part of the picture a tile holds (within the picture; empty when the tile lies outside it).
  QRect tileRect(const Tile& tile) const;

  // Asks for these tiles, the first most urgently. Tiles asked for before and not now are no longer drawn; the
  // drawn ones are kept while the budget allows.
  void request(const std::vector<Tile>& tiles);
  // Whether a tile asked for by the last request is still to be drawn (or the spreads to be measured).
  bool isDrawing() const;
  // Whether any tile has been drawn.
  bool hasTiles() const noexcept { return !m_tiles.empty(); }
  // Whether a tile of the current generation asked for by the last request, sketches left aside, is still to be
  // drawn.
  bool isRefining() const;
  // The tile's picture; null when it is not drawn.
  const QImage* find(const Tile& tile) const;
  // Every drawn tile of a spread.
  void forEachTile(int spread, const std::function<void(const Tile&, const QImage&)>& visit) const;

  // Waits for the workers of every cache, the documents being let go included (before the program ends).
  static void waitForWorkers();

private:
  struct Shared;
  struct Entry {
    QImage image;
    quint64 used = 0;
  };
  void start(const Tile& tile);
  void measured(std::vector<std::shared_ptr<const SpreadPainter>> painters);
  void finished(const Tile& tile, QImage image);
  void pump();
  void trim();

  Kernel::Counted<DocumentController const> m_document;
  std::function<void()> m_changed;
  std::shared_ptr<Shared> m_shared;
  bool m_measured = false;
  bool m_pagesKnown = false;
  unsigned m_generation = 0;
  std::vector<std::shared_ptr<const SpreadPainter>> m_painters; // one per page
  std::vector<QRectF> m_pages;
  std::map<Tile, Entry> m_tiles;
  std::vector<Tile> m_queue;                                    // asked for, not started, most urgent first
  std::map<Tile, std::shared_ptr<std::atomic<bool>>> m_running; // started; the flag says it is no longer wanted
  std::vector<Tile> m_wanted;
  std::set<Tile> m_failed; // could not be drawn (no memory for the picture): not tried again
  quint64 m_clock = 0;
};

} // namespace MacShellQt
