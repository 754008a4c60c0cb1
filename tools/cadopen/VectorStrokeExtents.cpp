// A PDF or SVG surface of cairo measures the ink of every stroke by stroking its path into a polygon: twice
// while it analyses a page (to find what it can write as vector drawing) and once more as it writes it. On
// drawings, which are mostly strokes, that came to about half the time of writing a page. What the measure
// decides there (operations wholly outside the page or the clip are left out; the areas the analysis keeps)
// needs no more than a box that holds the ink: the box of the path widened by the farthest the pen reaches,
// which cairo keeps for its image surfaces. cadopen-render, linked with cairo's static archive, is linked with
// --wrap=_cairo_path_fixed_stroke_extents, and the vector surfaces' measures take that box. On every drawing
// of the corpus the PDF is byte for byte the same.
//
// These are cairo's own functions, not its interface: only the release whose signatures they are here is
// given the box; any other measures as cairo does.

#include <cairo.h>

using cairo_path_fixed_t = struct _cairo_path_fixed;
using cairo_stroke_style_t = struct _cairo_stroke_style;
using cairo_rectangle_int_t = struct _cairo_rectangle_int;

extern "C" cairo_status_t __real__cairo_path_fixed_stroke_extents(const cairo_path_fixed_t* path,
                                                                  const cairo_stroke_style_t* style,
                                                                  const cairo_matrix_t* ctm,
                                                                  const cairo_matrix_t* ctmInverse, double tolerance,
                                                                  cairo_rectangle_int_t* extents);

#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 16, 0) && CAIRO_VERSION < CAIRO_VERSION_ENCODE(1, 17, 0)
extern "C" void _cairo_path_fixed_approximate_stroke_extents(const cairo_path_fixed_t* path,
                                                             const cairo_stroke_style_t* style,
                                                             const cairo_matrix_t* ctm, cairo_bool_t isVector,
                                                             cairo_rectangle_int_t* extents);
#endif

extern "C" cairo_status_t __wrap__cairo_path_fixed_stroke_extents(const cairo_path_fixed_t* path,
                                                                  const cairo_stroke_style_t* style,
                                                                  const cairo_matrix_t* ctm,
                                                                  [[maybe_unused]] const cairo_matrix_t* ctmInverse,
                                                                  [[maybe_unused]] double tolerance,
                                                                  cairo_rectangle_int_t* extents) {
#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 16, 0) && CAIRO_VERSION < CAIRO_VERSION_ENCODE(1, 17, 0)
  // Lines thinner than cairo's unit still get a box (isVector).
  _cairo_path_fixed_approximate_stroke_extents(path, style, ctm, true, extents);
  return CAIRO_STATUS_SUCCESS;
#else
  return __real__cairo_path_fixed_stroke_extents(path, style, ctm, ctmInverse, tolerance, extents);
#endif
}
