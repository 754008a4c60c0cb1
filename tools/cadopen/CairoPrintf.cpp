// cairo's PDF and SVG writers print every coordinate of every path through their own printf, which formats each
// number with the C library's snprintf: on drawings, a third of the time of writing a PDF. cadopen-render,
// linked with cairo's static archive, is linked with --wrap=_cairo_output_stream_printf: the calls whose format
// holds numbers only (%f, %g) and text, which are the paths' and the matrices', are formatted here, to the same
// characters (CairoNumberText.h); any other, or one with a number that is not finite or very large, goes to
// cairo's own.

#include <cairo.h>

#include <cmath>
#include <cstdarg>
#include <cstddef>

#include "CairoNumberText.h"

using cairo_output_stream_t = struct _cairo_output_stream;

extern "C" void _cairo_output_stream_vprintf(cairo_output_stream_t* stream, const char* format, va_list arguments);
extern "C" void _cairo_output_stream_write(cairo_output_stream_t* stream, const void* data, std::size_t length);

namespace {

// Whether the format holds no conversion but %f and %g, and each of its numbers is finite and not too large.
bool OnlyPlainNumbers(const char* format, va_list arguments) {
  for (const char* f = format; *f; ++f) {
    if (*f != '%') continue;
    ++f;
    if (*f != 'f' && *f != 'g') return false;
    if (!(std::fabs(va_arg(arguments, double)) < CadOpen::kCairoNumberLimit)) return false;
  }
  return true;
}

} // namespace

extern "C" void __wrap__cairo_output_stream_printf(cairo_output_stream_t* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list scan;
  va_copy(scan, arguments);
  const bool plain = OnlyPlainNumbers(format, scan);
  va_end(scan);
  if (!plain) {
    _cairo_output_stream_vprintf(stream, format, arguments);
    va_end(arguments);
    return;
  }
  constexpr int kHeld = 1024;
  char buffer[kHeld + CadOpen::kCairoNumberMaxLength];
  char* p = buffer;
  for (const char* f = format; *f; ++f) {
    if (p >= buffer + kHeld) {
      _cairo_output_stream_write(stream, buffer, std::size_t(p - buffer));
      p = buffer;
    }
    if (*f != '%') {
      *p++ = *f;
      continue;
    }
    ++f;
    p = CadOpen::CairoNumberText(p, va_arg(arguments, double), *f == 'g');
  }
  _cairo_output_stream_write(stream, buffer, std::size_t(p - buffer));
  va_end(arguments);
}
