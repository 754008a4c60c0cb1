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

} // namespace Renderer
