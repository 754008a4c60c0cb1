#include "MacShellQt/TileCache.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <tuple>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "Aspecta/DocumentController.h"
#include "Aspecta/DocumentRenderer.h"

namespace MacShellQt {

namespace {

// Tiles kept beyond those asked for now: enough to zoom back and forth and scroll about without drawing again.
constexpr qsizetype kBudgetBytes = qsizetype(256) << 20;
constexpr std::size_t kBudgetTiles = kBudgetBytes / (TileCache::kTileSide * TileCache::kTileSide * 4);
constexpr Renderer::Pixel kPageColour = Renderer::MakePixel(255, 255, 255, 255);
// A sketch thins out what would reach less than this many pixels either way.
constexpr double kSketchThinsBelow = 4.0;

// One pool for every document; one core is left to the interface thread.
QThreadPool& Pool() {
  static QThreadPool* pool = [] {
    auto* threads = new QThreadPool; // never destroyed: waitForWorkers ends its work before the program ends
    threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    return threads;
  }();
  return *pool;
}

// Workers draw at a lower priority than the interface thread, which then gets a core as soon as it has input to
// answer, however busy the machine.
void LowerThisThreadsPriority() {
#ifdef __linux__
  static thread_local bool lowered = false;
  if (!lowered) {
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
    lowered = true;
  }
#endif
}

QImage ToQImage(const Renderer::ImageRenderTarget& target) {
  const std::vector<std::uint8_t> rgba = target.GetRGBA8();
  QImage image(target.GetWidth(), target.GetHeight(), QImage::Format_RGBA8888);
  if (image.isNull()) return image;
  const std::size_t row = std::size_t(target.GetWidth()) * 4;
  for (int y = 0; y < target.GetHeight(); ++y) std::memcpy(image.scanLine(y), rgba.data() + row * std::size_t(y), row);
  return image;
}

} // namespace

// What the workers share with the cache: whether it has closed, and where their results go until it has.
struct TileCache::Shared {
  explicit Shared(QObject& context) : context(&context) {}

  // Runs work on the context's thread, unless the cache has closed by then.
  void post(std::function<void()> work) {
    std::lock_guard lock(mutex);
    if (context) QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
  }
  // After this nothing is posted any more; workers stop at their next look at `closing`.
  void close() {
    closing = true;
    std::lock_guard lock(mutex);
    context = nullptr;
  }

  std::atomic<bool> closing{false};
  std::mutex mutex;
  QObject* context;
};

TileCache::TileCache(Kernel::Counted<DocumentController const> document, QObject& context,
                     std::function<void()> changed)
    : m_document(std::move(document)), m_changed(std::move(changed)), m_shared(std::make_shared<Shared>(context)) {
  // The pages are set on the spreads of a drawing: the view lays them out at once, while they are measured.
  if (const DocumentNode* root = m_document ? m_document->GetDocument().Get() : nullptr) {
    m_pagesKnown = true;
    for (const auto& child : root->GetChildren(StructureInterface::ChildListChildren)) {
      const auto* spread = dynamic_cast<const SpreadNode*>(child.Get());
      if (!spread) continue;
      const QRectF page = QRectF(QPointF(spread->GetSpreadRect().left, spread->GetSpreadRect().top),
                                 QPointF(spread->GetSpreadRect().right, spread->GetSpreadRect().bottom))
                              .normalized();
      if (!(page.width() > 0 && page.height() > 0)) {
        m_pagesKnown = false;
        m_pages.clear();
        break;
      }
      m_pages.push_back(page);
    }
  }
  Pool().start([shared = m_shared, document = m_document, cache = this] {
    LowerThisThreadsPriority();
    const auto stop = [&shared] { return shared->closing.load(std::memory_order_relaxed); };
    auto painters = std::make_shared<std::vector<std::shared_ptr<const SpreadPainter>>>();
    const DocumentNode* root = document ? document->GetDocument().Get() : nullptr;
    if (root)
      for (const auto& child : root->GetChildren(StructureInterface::ChildListChildren)) {
        const auto* spread = dynamic_cast<const SpreadNode*>(child.Get());
        if (!spread) continue;
        auto painter = std::make_shared<const SpreadPainter>(Kernel::Counted<const SpreadNode>(spread), stop);
        if (!painter->IsReady()) break;
        if (painter->GetPage().Width() > 0) painters->push_back(std::move(painter));
      }
    if (stop()) return;
    shared->post([shared, cache, painters] {
      if (!shared->closing) cache->measured(std::move(*painters));
    });
  });
}

// Workers still drawing finish on their own, soon: they find the cache closed between two nodes.
TileCache::~TileCache() {
  for (auto& [tile, unwanted] : m_running) unwanted->store(true);
  m_shared->close();
  // The last references to a large drawing may be these: a worker lets it go.
  auto painters = std::make_shared<std::vector<std::shared_ptr<const SpreadPainter>>>(std::move(m_painters));
  auto document = std::make_shared<Kernel::Counted<DocumentController const>>(std::move(m_document));
  Pool().start([painters, document] {
    painters->clear();
    document->Reset();
  });
}

void TileCache::waitForWorkers() { Pool().waitForDone(); }

QSize TileCache::pictureSize(const QRectF& page, double scale) {
  const auto side = [scale](double length) {
    const double pixels = std::ceil(length * scale);
    return pixels > 0 ? int(std::min(pixels, double(INT_MAX / 2))) : 0;
  };
  return QSize(side(page.width()), side(page.height()));
}

QRect TileCache::tileRect(const Tile& tile) const {
  if (tile.spread < 0 || std::size_t(tile.spread) >= m_pages.size() || !(tile.scale > 0)) return {};
  const QRect picture(QPoint(0, 0), pictureSize(m_pages[std::size_t(tile.spread)], tile.scale));
  return QRect(tile.column * kTileSide, tile.row * kTileSide, kTileSide, kTileSide) & picture;
}

void TileCache::measured(std::vector<std::shared_ptr<const SpreadPainter>> painters) {
  m_painters = std::move(painters);
  m_pages.clear();
  for (const auto& painter : m_painters) {
    const auto& page = painter->GetPage();
    m_pages.emplace_back(page.left, page.top, page.Width(), page.Height());
  }
  m_measured = true;
  m_changed();
}

void TileCache::redraw() {
  ++m_generation;
  for (auto& [tile, unwanted] : m_running) unwanted->store(true);
  m_queue.clear();
  m_failed.clear();
}

bool TileCache::isRefining() const {
  if (!m_measured) return true;
  const auto pending = [this](const Tile& tile) { return tile.generation == m_generation && !tile.sketch; };
  if (std::any_of(m_queue.begin(), m_queue.end(), pending)) return true;
  return std::any_of(m_running.begin(), m_running.end(),
                     [&](const auto& running) { return pending(running.first) && !running.second->load(); });
}

void TileCache::request(const std::vector<Tile>& tiles) {
  m_wanted.clear();
  for (const Tile& tile : tiles)
    if (!tileRect(tile).isEmpty()) m_wanted.push_back(tile);
  const std::set<Tile> wanted(m_wanted.begin(), m_wanted.end());
  for (auto& [tile, unwanted] : m_running)
    if (!wanted.count(tile)) unwanted->store(true);
  m_queue.clear();
  for (const Tile& tile : m_wanted) {
    if (auto drawn = m_tiles.find(tile); drawn != m_tiles.end()) {
      drawn->second.used = ++m_clock;
      continue;
    }
    if (m_failed.count(tile)) continue;
    // A tile being drawn stays so; one given up is drawn again once its worker has stopped.
    if (auto running = m_running.find(tile); running != m_running.end() && !running->second->load()) continue;
    m_queue.push_back(tile);
  }
  pump();
}

bool TileCache::isDrawing() const {
  if (!m_measured || !m_queue.empty()) return true;
  return std::any_of(m_running.begin(), m_running.end(), [](const auto& running) { return !running.second->load(); });
}

const QImage* TileCache::find(const Tile& tile) const {
  auto it = m_tiles.find(tile);
  return it == m_tiles.end() ? nullptr : &it->second.image;
}

void TileCache::forEachTile(int spread, const std::function<void(const Tile&, const QImage&)>& visit) const {
  for (auto it = m_tiles.lower_bound(Tile{spread, 0, INT_MIN, INT_MIN, 0, false});
       it != m_tiles.end() && it->first.spread == spread; ++it)
    visit(it->first, it->second.image);
}

void TileCache::pump() {
  const std::size_t workers = std::size_t(Pool().maxThreadCount());
  for (std::size_t i = 0; i < m_queue.size() && m_running.size() < workers;) {
    if (m_running.count(m_queue[i])) {
      ++i;
      continue;
    }
    start(m_queue[i]);
    m_queue.erase(m_queue.begin() + std::ptrdiff_t(i));
  }
}

void TileCache::start(const Tile& tile) {
  const QRect rect = tileRect(tile);
  auto unwanted = std::make_shared<std::atomic<bool>>(false);
  m_running[tile] = unwanted;
  Pool().start([shared = m_shared, painter = m_painters[std::size_t(tile.spread)], tile, rect, unwanted, cache = this] {
    LowerThisThreadsPriority();
    const auto stop = [&] { return shared->closing.load(std::memory_order_relaxed) || unwanted->load(); };
    QImage image;
    if (!stop()) {
      Renderer::ImageRenderTarget target(rect.width(), rect.height());
      if (painter->Draw(target, tile.scale, rect.x(), rect.y(), kPageColour, stop, tile.sketch ? kSketchThinsBelow : 0))
        image = ToQImage(target);
    }
    shared->post([shared, cache, tile, image] {
      if (!shared->closing) cache->finished(tile, image);
    });
  });
}

void TileCache::finished(const Tile& tile, QImage image) {
  auto running = m_running.find(tile);
  const bool given = running != m_running.end() && running->second->load();
  if (running != m_running.end()) m_running.erase(running);
  if (!image.isNull()) {
    m_tiles[tile] = Entry{std::move(image), ++m_clock};
    trim();
  } else if (!given) {
    m_failed.insert(tile);
  }
  // Once the view is drawn as the document now is, what earlier generations drew shows nothing true any more.
  if (!isRefining())
    std::erase_if(m_tiles, [this](const auto& entry) { return entry.first.generation != m_generation; });
  pump();
  m_changed();
}

void TileCache::trim() {
  if (m_tiles.size() <= kBudgetTiles + kBudgetTiles / 8) return;
  const std::set<Tile> wanted(m_wanted.begin(), m_wanted.end());
  // Earlier generations go first, then sketches, then the tiles used longest ago.
  std::vector<std::pair<std::tuple<bool, bool, quint64>, Tile>> spare;
  for (const auto& [tile, entry] : m_tiles)
    if (!wanted.count(tile))
      spare.emplace_back(std::tuple(tile.generation == m_generation, !tile.sketch, entry.used), tile);
  std::sort(spare.begin(), spare.end());
  for (const auto& [used, tile] : spare) {
    if (m_tiles.size() <= kBudgetTiles) break;
    m_tiles.erase(tile);
  }
}

} // namespace MacShellQt
