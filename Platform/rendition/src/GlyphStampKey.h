#pragma once
// The identity of a glyph outline stroked under a given device map and pen: a vector file writes it once as a
// shared object and places it by a translation wherever the same glyph is stroked alike again.

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "Geometry/PolyCurveDbl.h"
#include "Renderer/Colour.h"

namespace Renderer {

struct StampKey {
  const Geometry::PolyCurveDbl* outline;
  double map[4]; // glyph to device, linear part
  double pen[4]; // pen to device, linear part
  double width;  // in pen space
  int cap, join;
  double miterLimit;
  std::vector<double> dashes;
  Pixel colour; // 0 for an object that takes the colour it is drawn with
  bool operator==(const StampKey& o) const {
    return outline == o.outline && std::memcmp(map, o.map, sizeof map) == 0 &&
           std::memcmp(pen, o.pen, sizeof pen) == 0 && width == o.width && cap == o.cap && join == o.join &&
           miterLimit == o.miterLimit && dashes == o.dashes && colour == o.colour;
  }
};

struct StampKeyHash {
  std::size_t operator()(const StampKey& k) const {
    std::size_t h = std::hash<const void*>()(k.outline);
    auto mix = [&h](double v) { h = h * 1000003u ^ std::hash<double>()(v); };
    for (double v : k.map) mix(v);
    for (double v : k.pen) mix(v);
    mix(k.width);
    return h ^ k.colour;
  }
};

// How often one glyph has been stroked alike. A shared object costs about as much as a few hundred outline nodes
// written out, so a glyph is shared once its earlier uses have written that much.
struct StampUses {
  std::size_t uses = 0;
  std::size_t nodes = 0;                                 // of the outline
  Kernel::Counted<const Geometry::PolyCurveDbl> outline; // keeps the key's outline address unique
  static constexpr std::size_t kNodesWrittenBeforeSharing = 300;

  // Counts one more use of `glyph`; true when it is to be drawn shared (always once it already is).
  bool CountUse(const Kernel::Counted<const Geometry::PolyCurveDbl>& glyph, bool shared) {
    if (uses++ == 0) {
      outline = glyph;
      for (const auto& curve : *glyph) nodes += curve->Nodes().size();
    }
    return shared || (uses - 1) * nodes >= kNodesWrittenBeforeSharing;
  }
};

} // namespace Renderer
