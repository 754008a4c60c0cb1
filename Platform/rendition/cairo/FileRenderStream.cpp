/*
 * Receives cairo's output through a C callback, swaps mark lines for queued tags when a mark test
 * was given, and gathers the bytes in a buffer before they go to the file. Finish must follow the
 * last write, or the buffered end is lost.
 */
#include "FileRenderStream.h"

#include <cstring>

namespace Renderer {

cairo_status_t FileRenderStream::Write(void* closure, const unsigned char* data, unsigned int length) {
  auto& self = *static_cast<FileRenderStream*>(closure);
  const char* p = reinterpret_cast<const char*>(data);
  return (self.m_isMark ? self.Filter(p, length) : self.Put(p, length)) ? CAIRO_STATUS_SUCCESS
                                                                        : CAIRO_STATUS_WRITE_ERROR;
}

bool FileRenderStream::Put(const char* p, std::size_t length) {
  // Flushing first keeps the bytes in order: a piece of kHeld or more, written directly below,
  // then finds the buffer empty.
  if (m_held.size() + length > kHeld && !Flush()) return false;
  if (length >= kHeld) return m_file.Write(p, length);
  m_held.insert(m_held.end(), p, p + length);
  return true;
}

bool FileRenderStream::Flush() {
  const bool written = m_held.empty() || m_file.Write(m_held.data(), m_held.size());
  m_held.clear();
  return written;
}

bool FileRenderStream::Filter(const char* p, std::size_t length) {
  while (length > 0) {
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', length));
    const std::size_t piece = newline ? std::size_t(newline - p) + 1 : length;
    if (m_passing) {
      if (!Put(p, piece)) return false;
    } else {
      // A line may arrive split over several calls, so its start is collected until a newline or
      // kMarkLineMax decides. The n-th mark takes the n-th tag.
      m_line.append(p, piece);
      if (newline && m_isMark(m_line)) {
        if (!m_tags.empty()) {
          m_tags.front() += '\n';
          if (!Put(m_tags.front().data(), m_tags.front().size())) return false;
          m_tags.pop_front();
        }
        m_line.clear();
      } else if (newline || m_line.size() > kMarkLineMax) {
        if (!Put(m_line.data(), m_line.size())) return false;
        m_passing = !newline;
        m_line.clear();
      }
    }
    if (newline) m_passing = false;
    p += piece;
    length -= piece;
  }
  return true;
}

} // namespace Renderer
