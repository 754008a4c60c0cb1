/*
 * Keeps one status line on stderr, made of a prefix, a step and the elapsed seconds. Callers
 * change that state and an optional thread redraws from it, all under one mutex. An empty step
 * means there is nothing to draw, so a tick after Print or Clear does not bring the line back.
 */
#include "ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "Readable.h"

namespace CadOpen {

namespace {

// Redrawn this often while a step lasts, for the seconds it shows.
constexpr auto kTick = std::chrono::milliseconds(250);

// The terminal's width in columns; 80 when it does not say.
std::size_t TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The text cut to fit in columns characters (UTF-8 sequences kept whole), so that it never wraps: a wrapped line
// could not be redrawn in place.
std::string FitTo(const std::string& text, std::size_t columns) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes are not counted, so a cut falls only before a lead byte: "aébc" in 3
    // columns stops at byte 4 and gives "aéb".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (++characters > columns) return text.substr(0, i);
  }
  return text;
}

void WriteAll(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

} // namespace

bool ProgressLine::StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

ProgressLine::ProgressLine(bool enabled, bool ticking) : m_enabled(enabled), m_ticking(enabled && ticking) {
  if (m_ticking) m_ticker = std::thread([this] { Tick(); });
}

ProgressLine::~ProgressLine() {
  if (!m_enabled) return;
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    Erase();
  }
  // The lock is released by now, because Tick must take the mutex again to see m_stop and return;
  // joining while holding it would deadlock.
  m_wake.notify_all();
  if (m_ticking) m_ticker.join();
}

void ProgressLine::Begin(const std::string& prefix, std::chrono::steady_clock::time_point start) {
  if (!m_enabled) return;
  std::lock_guard lock(m_mutex);
  m_prefix = Readable(prefix);
  // Until the next Show, Refresh and the ticks draw nothing, so the old step never appears under
  // the new prefix.
  m_step.clear();
  m_start = start;
}

void ProgressLine::Show(const std::string& step) {
  if (!m_enabled) return;
  std::lock_guard lock(m_mutex);
  m_step = Readable(step);
  Draw();
}

void ProgressLine::Print(const std::string& text) {
  // There is no test of m_enabled here: messages are written even when the progress line is off.
  std::lock_guard lock(m_mutex);
  Erase();
  m_step.clear();
  WriteAll(Readable(text));
}

void ProgressLine::Clear() {
  if (!m_enabled) return;
  std::lock_guard lock(m_mutex);
  Erase();
  m_step.clear();
}

void ProgressLine::Refresh() {
  if (!m_enabled) return;
  std::lock_guard lock(m_mutex);
  Draw();
}

void ProgressLine::Draw() {
  if (m_step.empty()) return;
  std::string line = "cadopen: " + m_prefix + ": " + m_step;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_start);
  if (seconds.count() >= 1) line += ' ' + std::to_string(seconds.count()) + " s";
  std::string redraw = "\r\033[K";
  redraw += FitTo(line, TerminalColumns() - 1);
  WriteAll(redraw);
  m_shown = true;
}

void ProgressLine::Erase() {
  if (!m_shown) return;
  WriteAll("\r\033[K");
  m_shown = false;
}

void ProgressLine::Tick() {
  std::unique_lock lock(m_mutex);
  while (!m_stop) {
    // Waiting releases the mutex, so callers can get in between ticks; an early wake-up merely
    // redraws sooner.
    m_wake.wait_for(lock, kTick);
    if (!m_stop) Draw();
  }
}

} // namespace CadOpen
