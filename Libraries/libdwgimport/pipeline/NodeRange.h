#pragma once
// Keeps numbers that are not numbers out of the document. A damaged drawing can give coordinates that are NaN,
// infinite, or so large (1e300) that the fit of its content to the page would overflow to infinity or shrink
// the rest of the drawing to nothing. Such nodes are taken out of the tree before the fit, and counted for the
// import's warning.

#include <cstddef>
#include <vector>

#include "Aspecta/Nodes.h"
#include "Kernel/Counted.h"
#include "Raster/AffineTransform.h"

namespace DwgImport {

class NodeRange {
public:
  // Page pixels before the fit: about a million kilometres of drawing at 300 DPI, beyond any sound drawing.
  static constexpr double kMaxCoordinate = 1e15;

  // Removes from the tree below each root every node whose geometry, box or transform is not finite or lies
  // beyond kMaxCoordinate; returns the roots that are themselves usable. dropped counts the nodes taken out.
  static std::vector<Kernel::Counted<Node>> Prune(const std::vector<Kernel::Counted<Node>>& roots,
                                                  std::size_t& dropped);

  static bool IsUsable(const Raster::AffineTransform::Params& m);
};

} // namespace DwgImport
