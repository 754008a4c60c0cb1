#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>

#include "Kernel/FileReplacement.h"

namespace Renderer {

// Passes cairo's bytes to the file. A stream given a mark test also puts tags in place of the lines the test
// takes for marks (SVG groups); lines are looked at only while they could still be a mark: the rest passes as it
// comes.
class FileRenderStream {
public:
  // Takes the lines of a file that stand for something else.
  using MarkTest = bool (*)(std::string_view line);
  FileRenderStream(Kernel::FileReplacement& file, MarkTest isMark) : m_file(file), m_isMark(isMark) {}

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length);

  // What the next mark stands for: a tag, or several, one a line.
  void AddTag(std::string tag) { m_tags.push_back(std::move(tag)); }

  // Writes a last line that did not end, and what is still held.
  bool Finish() { return (m_line.empty() || Put(m_line.data(), m_line.size())) && Flush(); }

private:
  // cairo hands over a file a few dozen bytes at a time: they reach the file in large pieces.
  static constexpr std::size_t kHeld = 1 << 16;
  // Longer lines are no mark, and pass unread.
  static constexpr std::size_t kMarkLineMax = 200;

  bool Put(const char* p, std::size_t length);
  bool Flush();
  bool Filter(const char* p, std::size_t length);

  Kernel::FileReplacement& m_file;
  const MarkTest m_isMark;
  std::deque<std::string> m_tags;
  std::string m_line;       // the start of the current line, while it may be a mark
  bool m_passing = false;   // the current line is no mark: the rest of it passes
  std::vector<char> m_held; // written, not yet passed to the file
};

} // namespace Renderer
