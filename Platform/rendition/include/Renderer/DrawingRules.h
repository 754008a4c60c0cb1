#pragma once
// Rules of how a document is drawn that every output follows alike, and that the import's estimate of the
// drawing's cost asks too, so that what it pays for is what is drawn.

#include <vector>

#include "Renderer/LineStyle.h"

namespace Renderer {

// The dash and gap lengths a stroke of the style is drawn with, in the space its width is read in (the style's
// lengths times its width); empty for a solid stroke. A pattern that is all zero or holds a bad value is drawn
// solid, and so is one whose whole period is shorter than a pixel where pixelsPerUnit (the pixels one unit of
// that space spans, 0 when unknown) says so: its dashes and gaps would blend into an even line, and there can be
// millions of them.
std::vector<double> DrawnDashes(const LineStyle& style, double pixelsPerUnit);

// How a stroke's ends and corners are drawn. A cap or join the style does not know is drawn butt or mitred; the
// miter limit is at least 1, and one that is not a finite number is drawn as the usual 10 (an endless limit would
// let a sharp corner's spike reach anywhere, and no output can write one).
struct StrokeShape {
  LineCap cap = LineCapButt;
  LineJoin join = LineJoinMiter;
  double miterLimit = 10.0;
};
StrokeShape DrawnStrokeShape(const LineStyle& style);

// Where a stroke lies against its outline. A stroke inside or outside the outline is drawn twice as wide, clipped to
// the outline's inside (non-zero rule) or to everything else the drawing shows (even-odd rule over the outline and
// an area around all of it): half of it lies on the wanted side.
struct StrokePlacement {
  enum Clip { NoClip, ClipInside, ClipOutside };
  Clip clip = NoClip;
  double widthFactor = 1.0;
};
StrokePlacement PlaceStroke(LineStyleDescriptor::StrokeAlignment alignment);

} // namespace Renderer
