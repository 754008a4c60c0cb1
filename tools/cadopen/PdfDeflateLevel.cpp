// cairo deflates the streams of a PDF (a page's content above all) at zlib's default level, which took about as
// long as everything else that writing the page does. cadopen-render, linked with cairo's static archive, is
// linked with --wrap=deflateInit_: cairo's calls arrive here and deflate at level 2, which on drawings' page
// content (numbers and path operators) runs about four times as fast for a file about a tenth larger. Callers
// that name a level keep theirs.

#include <zlib.h>

namespace {
constexpr int kPdfLevel = 2;
} // namespace

extern "C" int __real_deflateInit_(z_streamp stream, int level, const char* version, int size);

extern "C" int __wrap_deflateInit_(z_streamp stream, int level, const char* version, int size) {
  return __real_deflateInit_(stream, level == Z_DEFAULT_COMPRESSION ? kPdfLevel : level, version, size);
}
