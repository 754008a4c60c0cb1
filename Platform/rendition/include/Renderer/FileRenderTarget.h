#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Kernel/FileReplacement.h"
#include "Renderer/RenderTarget.h"

namespace Renderer {

// A target written to a file as it is drawn. The file appears whole when Finish succeeds and not at all
// otherwise: an existing file of that name is replaced only then.
class FileRenderTarget : public RenderTarget {
public:
  ~FileRenderTarget() override;
  // Writes and closes the file; false when anything failed, with the reason in Error().
  bool Finish();
  // Why the file could not be made or written ("No space left on device"); empty while all is well.
  std::string Error() const;
  // The resolution the drawing was made for, in pixels per unit of the file's page. A dash pattern finer than
  // one such pixel is drawn solid, as an image at that resolution draws it: what the drawing paid for is the same
  // in every output, and cairo need not hold millions of dashes no one can tell from a line. 0 (the default)
  // keeps every pattern.
  void SetResolution(double pixelsPerUnit) { SetFilePixelsPerUnit(pixelsPerUnit); }

protected:
  // Takes the lines of a file that stand for something else (see Stream).
  using MarkTest = bool (*)(std::string_view line);
  // Opens the file; the target makes its surface over GetStream() when CanWrite().
  FileRenderTarget(const Kernel::StringUtf8& path, MarkTest isMark);
  bool CanWrite() const;
  // Where cairo's bytes go on their way to the file.
  class Stream;
  Stream& GetStream() { return *m_stream; }

private:
  std::unique_ptr<Kernel::FileReplacement> m_file;
  std::unique_ptr<Stream> m_stream;
};

} // namespace Renderer
