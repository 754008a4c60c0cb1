// The window's answer time while a large drawing opens, draws and zooms: an event-loop probe. A timer asks to be
// called every 5 ms; the longest gap between two of its calls is how long the window could not answer input.
//
//   bench_window [DRAWING]      without a drawing, the DXF benchmark's generated one of WINDOW_MB megabytes (100)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. For each phase it prints the longest gap,
// the processor time the interface thread spent in it, and the phase's length; the window should never go more
// than 100 ms without answering (ratio_to_100ms <= 1). On a machine busier than its cores, the gap grows by the
// time the interface thread waits for a core; the time it worked does not.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>

#include "DxfGenerator.h"
#include "MacShell/AppController.h"
#include "MacShell/ApplicationMain.h"
#include "MacShellQt/DocumentCanvas.h"
#include "MacShellQt/DocumentOpener.h"
#include "MacShellQt/MainWindow.h"
#include "MacShellQt/QtWindowSystem.h"
#include "app/FolianApp.h"
#include "host/DrawingImportPanel.h"

namespace {

// Processor time the calling thread has used, in milliseconds.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest gap between the probe timer's calls since the last reset, and how much of it the interface thread
// spent working (the rest it waited: for the processor on a busy machine, or for a lock).
class Probe {
public:
  Probe() {
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 gap = m_sinceTick.restart();
      const double worked = ThreadMilliseconds() - m_workedAtTick;
      m_workedAtTick += worked;
      if (gap > m_longest) {
        m_longest = gap;
        m_longestWorked = worked;
      }
    });
    m_timer.start(5);
    reset();
  }
  void reset() {
    m_longest = 0;
    m_longestWorked = 0;
    m_sinceTick.start();
    m_workedAtTick = ThreadMilliseconds();
    m_phase.start();
  }
  qint64 longest() const { return std::max(m_longest, m_sinceTick.elapsed()); }
  double longestWorked() const { return m_longestWorked; }
  qint64 phase() const { return m_phase.elapsed(); }

private:
  QTimer m_timer;
  QElapsedTimer m_sinceTick, m_phase;
  qint64 m_longest = 0;
  double m_longestWorked = 0, m_workedAtTick = 0;
};

// Runs the event loop until the condition holds (or ten minutes pass).
bool RunUntil(const std::function<bool()>& condition) {
  QElapsedTimer limit;
  limit.start();
  // The probe's timer wakes the loop every few milliseconds.
  while (!condition() && limit.elapsed() < 600000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return condition();
}

void Report(const char* phase, const Probe& probe) {
  std::printf("%-20s longest unanswered %6lld ms (working %6.1f ms)  ratio_to_100ms %6.2f  phase %7lld ms\n", phase,
              static_cast<long long>(probe.longest()), probe.longestWorked(), probe.longest() / 100.0,
              static_cast<long long>(probe.phase()));
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's complaints about window hints would drown the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  std::string drawing = argc > 1 ? argv[1] : "";
  bool generated = false;
  if (drawing.empty()) {
    const char* mb = std::getenv("WINDOW_MB");
    drawing = "/tmp/bench_window_" + std::to_string(::getpid()) + ".dxf";
    DxfBench::WriteMixedDxf(drawing, (mb ? std::strtoull(mb, nullptr, 10) : 100) << 20);
    generated = true;
  }
  int qtArgc = 1;
  char name[] = "bench_window";
  char* qtArgv[] = {name, nullptr};
  auto system = std::make_unique<MacShellQt::QtWindowSystem>(qtArgc, qtArgv, "Folian");
  system->install();
  DrawingImportPanel::Register();
  auto app = std::make_unique<FolianApp>();
  app->adoptAppController(app->createAppController());
  MacShell::LaunchApplication(*app);
  system->launched(*app, {});
  MacShellQt::MainWindow* window = system->mainWindow();
  MacShell::AppController& controller = *app->appController();

  bool opened = false;
  {
    Probe probe;
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    MacShellQt::OpenDocumentAtPath(drawing, false);
    opened = RunUntil([&] { return !controller.documents().empty() && !MacShellQt::ImportRunning(); });
    Report("import", probe);
    if (opened) {
      MacShellQt::DocumentCanvas* canvas = window->canvasFor(controller.documents().back());
      // The first picture and the whole first view, both from the end of the import.
      probe.reset();
      RunUntil([&] { return canvas && canvas->showsPicture(); });
      const qint64 firstPicture = sinceOpen.elapsed();
      Report("first picture", probe);
      RunUntil([&] { return canvas && !canvas->isDrawing(); });
      Report("first view drawn", probe);
      std::printf("%-20s %7lld ms after the open began\n", "first picture", static_cast<long long>(firstPicture));
      for (int step = 0; step < 3; ++step) {
        probe.reset();
        canvas->setZoom(canvas->zoom() * 1.25);
        RunUntil([&] { return !canvas->isDrawing(); });
        Report("zoom in, drawn", probe);
      }
      probe.reset();
      canvas->zoomToFit();
      RunUntil([&] { return !canvas->isDrawing(); });
      Report("zoom to fit, drawn", probe);
      probe.reset();
      controller.closeDocument(controller.documents().back());
      window->sync();
      RunUntil([&] { return probe.phase() > 200; });
      Report("close", probe);
    } else {
      std::printf("the drawing did not open\n");
    }
  }
  system->quitting(*app);
  MacShell::QuitApplication(*app);
  app.reset();
  system.reset();
  if (generated) std::remove(drawing.c_str());
  return opened ? 0 : 1;
}
