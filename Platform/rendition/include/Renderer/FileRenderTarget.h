#pragma once
// The file side of a target written to a file (PDF, SVG): the file appears whole when Finish succeeds and not at
// all otherwise, an existing file of that name being replaced only then.

#include <memory>
#include <string>

#include "Kernel/FileReplacement.h"

namespace Renderer {

class FileRenderTarget {
public:
  FileRenderTarget(const FileRenderTarget&) = delete;
  FileRenderTarget& operator=(const FileRenderTarget&) = delete;
  virtual ~FileRenderTarget();
  // Writes and closes the file; false when anything failed, with the reason in Error().
  bool Finish();
  // Why the file could not be made or written ("No space left on device"); empty while all is well.
  std::string Error() const;
  // The resolution the drawing was made for, in pixels per unit of the file's page. A dash pattern finer than
  // one such pixel is drawn solid, as an image at that resolution draws it, and detail finer than half such a
  // pixel is left out of paths: what the drawing paid for is the same in every output, and the file need not
  // hold millions of dashes no one can tell from a line. 0 (the default) keeps every pattern.
  void SetResolution(double pixelsPerUnit) { m_pixelsPerUnit = pixelsPerUnit; }
  double GetResolution() const { return m_pixelsPerUnit; }

protected:
  explicit FileRenderTarget(const Kernel::StringUtf8& path);
  // Whether the file could be opened (its content can then be made).
  bool CanWrite() const;
  Kernel::FileReplacement& File() { return *m_file; }
  // Writes the rest of the file; a failure is recorded on File().
  virtual void Close() = 0;

private:
  std::unique_ptr<Kernel::FileReplacement> m_file;
  double m_pixelsPerUnit = 0.0;
  bool m_finished = false;
};

} // namespace Renderer
