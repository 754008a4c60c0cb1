#pragma once
// Fills: a solid colour or a gradient. Fills are immutable; consolidated fills are shared (equal fills are one
// object), while FillSolid::CreateFakeTemporary makes a private one for a single drawing call.
//
// Gradient space: a linear gradient runs along x from -1 (position 0) to +1 (position 1), constant along y; a
// radial gradient runs from the origin (position 0) to the unit circle (position 1); an elliptical gradient is the
// radial one, its ellipse given by the fill descriptor's transform. Beyond the ends the end colours continue.

#include <vector>

#include "Renderer/Colour.h"

namespace Renderer {

class Fill : public Kernel::Consolidatable {
protected:
  ~Fill() override = default;
};

class FillSolid : public Fill {
public:
  explicit FillSolid(Pixel pixel) : m_pixel(pixel) {}
  static Kernel::Consolidated<Fill> Create(Pixel pixel);
  static Kernel::Counted<const FillSolid> CreateFakeTemporary(Pixel pixel);

  Pixel GetPixel() const { return m_pixel; }

  std::size_t ConsolidationHash() const override;
  bool ConsolidationEquals(const Kernel::Consolidatable& other) const override;

private:
  Pixel m_pixel;
};

// A colour stop: colour, position (0 to 1), the midpoint to the next stop (0.5 = linear blend) and a fourth
// value kept as given.
struct ColourPosition {
  ColourPosition(Kernel::Consolidated<ColourRGB> colour_, double position_, double midpoint_ = 0.5, double extra_ = 0.0)
      : colour(std::move(colour_)), position(position_), midpoint(midpoint_), extra(extra_) {}

  Kernel::Consolidated<ColourRGB> colour;
  double position;
  double midpoint;
  double extra;

  friend bool operator==(const ColourPosition&, const ColourPosition&) = default;
};

class Gradient : public Kernel::Countable {
public:
  explicit Gradient(std::vector<ColourPosition> stops) : m_stops(std::move(stops)) {}
  static Kernel::Counted<const Gradient> Create(std::vector<ColourPosition> stops);

  const std::vector<ColourPosition>& GetStops() const { return m_stops; }
  // The colour at position t, interpolated between the stops in sRGB with straight alpha.
  Pixel ColourAt(double t) const;

  friend bool operator==(const Gradient& a, const Gradient& b) { return a.m_stops == b.m_stops; }

private:
  std::vector<ColourPosition> m_stops;
};

class FillGradient : public Fill {
public:
  enum Type : int { Linear = 0, Elliptical = 1, Radial = 2 };

  FillGradient(int type, Kernel::Counted<const Gradient> gradient) : m_type(type), m_gradient(std::move(gradient)) {}

  int GetType() const { return m_type; }
  const Kernel::Counted<const Gradient>& GetGradient() const { return m_gradient; }

  std::size_t ConsolidationHash() const override;
  bool ConsolidationEquals(const Kernel::Consolidatable& other) const override;

private:
  int m_type;
  Kernel::Counted<const Gradient> m_gradient;
};

} // namespace Renderer
