#pragma once
// A line on standard error that says what a long run is doing ("cadopen: [2/9] plan.dwg: translating Layout1
// (1/3) 12 s"), redrawn in place while the work goes on, when standard error is a terminal; nothing otherwise.
// Every other message of the run goes through Print, so that it never lands in the middle of the line.
// The line is redrawn by a thread of its own unless the owner redraws it (Refresh): a process that starts
// workers with fork must have no other thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace CadOpen {

class ProgressLine {
public:
  // Shown only when enabled (the caller decides: a terminal, not silenced); redrawn by a thread when ticking.
  explicit ProgressLine(bool enabled, bool ticking = true);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Whether standard error is a terminal.
  static bool StandardErrorIsTerminal();

  // Starts the line of a drawing; the prefix ("[2/9] plan.dwg") stays until the next drawing. The seconds shown
  // count from `start`.
  void Begin(const std::string& prefix, std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());
  // What the drawing's work is doing now; the seconds since Begin are added after the first.
  void Show(const std::string& step);
  // Takes the line away and writes text (ending in a line feed) to standard error.
  void Print(const std::string& text);
  // Takes the line away.
  void Clear();
  // Draws the line again, for its seconds (the owner of a line that does not tick calls it now and then).
  void Refresh();

private:
  void Draw();  // with m_mutex held
  void Erase(); // with m_mutex held
  void Tick();

  const bool m_enabled;
  const bool m_ticking;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::string m_prefix;
  std::string m_step;
  std::chrono::steady_clock::time_point m_start;
  bool m_shown = false;
  bool m_stop = false;
  std::thread m_ticker;
};

} // namespace CadOpen
