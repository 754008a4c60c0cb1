#pragma once
// Glyphs stroked alike many times, as an output that keeps shared objects (a vector file) draws them: each glyph
// outline stroked under a given device map and pen is made once, as a stamp, and placed by a translation wherever
// it recurs. Which glyphs are stamped, which stamp each takes and how their placements are grouped is decided
// here, for every output alike; the output only makes and places the stamps (StampWriter).

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Geometry/PolyCurveDbl.h"
#include "Raster/AffineTransform.h"
#include "Renderer/Colour.h"
#include "Renderer/FillDescriptor.h"
#include "Renderer/GlyphRun.h"
#include "Renderer/LineStyle.h"

namespace Renderer {

// A stamp or a run of stamps and where it goes, in device space.
struct PlacedStamp {
  int stamp = 0;
  Kernel::PointT<double> at;
};

// What an output does with stamps. Boxes are left, top, right, bottom, relative to where the stamp is placed.
class StampWriter {
public:
  virtual ~StampWriter() = default;
  // A glyph's outline, its linear map to the device given, stroked with a solid pen of the colour in the style
  // (the pen's space mapped to the device by `pen`, linear). `ink` is the outline's box on the device and `reach`
  // how far the stroke may go beyond it. The stamp's handle, its box, and where it is placed from the glyph's
  // origin on the device.
  struct Made {
    int stamp = 0;
    double box[4] = {0, 0, 0, 0};
    Kernel::PointT<double> corner;
  };
  virtual Made MakeStamp(const Geometry::PolyCurveDbl& outline, const Raster::AffineTransform::Params& map,
                         const Raster::AffineTransform::Params& pen, const LineStyle& style, Pixel colour,
                         const double (&ink)[4], double reach) = 0;
  // Before the stamps of a run are placed (after any of them is made): the colour of the pen.
  virtual void StartPlacing(Pixel colour) = 0;
  // Places stamps one by one.
  virtual void PlaceStamps(const std::vector<PlacedStamp>& placed) = 0;
  // A stamp made of stamps placed relative to its origin, with its box.
  virtual int MakeRun(const std::vector<PlacedStamp>& relative, const double (&box)[4]) = 0;
  // Places a run made by MakeRun with its origin at `at`.
  virtual void PlaceRun(int run, Kernel::PointT<double> at) = 0;
};

class GlyphStamps {
public:
  // keepColour: stamps carry their colour (one stamp for each colour a glyph is stroked in), rather than taking
  // the colour they are placed with.
  explicit GlyphStamps(bool keepColour) : m_keepColour(keepColour) {}

  // Strokes the run's glyphs that are worth it as stamps through `writer`, the glyphs mapped to the device by
  // `ctm` and the pen's space by `pen`; the glyphs not drawn that way are left in `rest`. False, with nothing
  // drawn, when the pen or the stroke does not allow it (translucent, not solid, not centred).
  bool Stroke(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen, double opacity,
              const Raster::AffineTransform::Params& ctm, const Raster::AffineTransform::Params& penMatrix,
              StampWriter& writer, GlyphRun& rest);

private:
  void Place(const std::vector<PlacedStamp>& placed, StampWriter& writer);

  struct Key {
    const Geometry::PolyCurveDbl* outline;
    double map[4]; // glyph to device, linear part
    double pen[4]; // pen to device, linear part
    double width;  // in pen space
    int cap, join;
    double miterLimit;
    std::vector<double> dashes;
    Pixel colour; // 0 for stamps that take the colour they are placed with
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  // How often one glyph has been stroked alike, and its stamp once it has one.
  struct Stamp {
    std::size_t uses = 0;
    std::size_t nodes = 0;                                 // of the outline
    Kernel::Counted<const Geometry::PolyCurveDbl> outline; // keeps the key's outline address unique
    bool made = false;
    StampWriter::Made stamp;
  };
  bool m_keepColour;
  std::unordered_map<Key, Stamp, KeyHash> m_stamps;
  std::unordered_map<int, const Stamp*> m_byHandle;
  std::size_t m_placedAlone = 0;
  std::map<std::vector<std::int64_t>, int> m_runs;
};

} // namespace Renderer
