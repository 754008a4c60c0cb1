#pragma once
// What a layout costs to draw, paid from the import's budget before anything is drawn. Page units are pixels at
// the document's resolution, which is the resolution of an image written from it: a fill costs the pixels it
// covers on the page, a stroke its length and the pixels along it times its width, a text or picture the pixels of
// its box, a dashed stroke its dashes (none when the pattern is below a pixel: it is drawn solid). Each node is paid for
// in document order; one the budget cannot pay for is left out with what it holds, except that a dashed stroke
// whose dashes alone do not fit is drawn solid. Costs are summed unrounded and only the sum is rounded up to whole
// pieces: a stroke of three pixels costs three pixels of length, not a Ki pixel, however many there are.

#include "Aspecta/Nodes.h"
#include "pipeline/ImportBudget.h"

namespace DwgImport {

class DrawingCost {
public:
  // The cost of drawing a node itself (not its children) placed on the page by toPage, in fractions of a piece.
  struct Cost {
    double kilopixels = 0.0;        // pixels covered, in units of 1024
    double strokedKilopixels = 0.0; // the length of strokes in pixels, in units of 1024
    double dashes = 0.0;
    double crossings = 0.0; // of the path's edges with each other, as the rasteriser meets them
  };
  static Cost Of(const Node& node, const Raster::AffineTransform::Params& toPage, const Kernel::RectT<double>& page);

  // Pays for every visible node under root (in root's space, which is the page's), leaving out or simplifying
  // what the budget cannot pay for.
  static void PayForLayout(Node& root, const Kernel::RectT<double>& page, ImportBudget& budget);
};

} // namespace DwgImport
