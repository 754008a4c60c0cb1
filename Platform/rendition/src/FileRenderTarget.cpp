#include "Renderer/FileRenderTarget.h"

#include <cstring>

#include "FileRenderStream.h"

namespace Renderer {

namespace {

// The file's own reason when writing failed, otherwise cairo's.
void NoteCairoFailure(Kernel::FileReplacement& file, cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) file.Fail(cairo_status_to_string(status));
}

} // namespace

cairo_status_t FileRenderTarget::Stream::Write(void* closure, const unsigned char* data, unsigned int length) {
  auto& self = *static_cast<Stream*>(closure);
  const char* p = reinterpret_cast<const char*>(data);
  return (self.m_isMark ? self.Filter(p, length) : self.Put(p, length)) ? CAIRO_STATUS_SUCCESS
                                                                        : CAIRO_STATUS_WRITE_ERROR;
}

bool FileRenderTarget::Stream::Put(const char* p, std::size_t length) {
  if (m_held.size() + length > kHeld && !Flush()) return false;
  if (length >= kHeld) return m_file.Write(p, length);
  m_held.insert(m_held.end(), p, p + length);
  return true;
}

bool FileRenderTarget::Stream::Flush() {
  const bool written = m_held.empty() || m_file.Write(m_held.data(), m_held.size());
  m_held.clear();
  return written;
}

bool FileRenderTarget::Stream::Filter(const char* p, std::size_t length) {
  while (length > 0) {
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', length));
    const std::size_t piece = newline ? std::size_t(newline - p) + 1 : length;
    if (m_passing) {
      if (!Put(p, piece)) return false;
    } else {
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

FileRenderTarget::FileRenderTarget(const Kernel::StringUtf8& path, MarkTest isMark)
    : RenderTarget(nullptr),
      m_file(std::make_unique<Kernel::FileReplacement>(path)),
      m_stream(std::make_unique<Stream>(*m_file, isMark)) {}

// The surface writes into the stream when it is destroyed, so it goes before the stream and the file do.
FileRenderTarget::~FileRenderTarget() { Reset(nullptr); }

bool FileRenderTarget::Finish() {
  if (!Surface()) {
    m_file->Fail("the drawing surface could not be made");
    return m_file->Commit();
  }
  // A drawing step that failed leaves its status in the context only.
  NoteCairoFailure(*m_file, cairo_status(Context()));
  cairo_surface_finish(Surface());
  NoteCairoFailure(*m_file, cairo_surface_status(Surface()));
  if (!m_stream->Finish()) NoteCairoFailure(*m_file, CAIRO_STATUS_WRITE_ERROR);
  return m_file->Commit();
}

std::string FileRenderTarget::Error() const { return m_file->Error(); }

bool FileRenderTarget::CanWrite() const { return m_file->IsOk(); }

} // namespace Renderer
