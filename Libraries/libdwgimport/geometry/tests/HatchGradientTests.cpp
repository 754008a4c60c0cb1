/*
 * Builds hatches with named gradients and checks the fill descriptor made from them: where the
 * gradient is placed, which stops it gets and what happens when colours are missing. The fixture
 * sets up a database, a resolver and a hatch, and its fill call passes fixed bounds with an
 * optional matrix and colour factory. Placement is read from the descriptor's transform, while
 * type and stops come from the gradient fill it holds. Expected colours go back to the values set
 * in the fixture's constructor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DbDatabase.h"
#include "DbHatch.h"
#include "TestShapes.h"
#include "geometry/HatchWrapper.h"
#include "pipeline/AttributeResolver.h"
#include "pipeline/ColourFactory.h"

namespace {

using DwgImport::AttributeResolver;
using DwgImport::ColourFactory;
using DwgImport::HatchWrapper;
using Params = Raster::AffineTransform::Params;

struct GradientHatch {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  // Built from db, so db has to be declared before it: members are initialised in the order of
  // declaration.
  AttributeResolver resolver{db, false};
  OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();

  // colourCount may be 0 to 2, since the colour table below has two rows.
  explicit GradientHatch(const char* name, double angle = 0.0, float shift = 0.0f, int colourCount = 2) {
    hatch->setHatchObjectType(OdDbHatch::kGradientObject);
    hatch->setGradient(OdDbHatch::kPreDefinedGradient, OdString(name));
    hatch->setGradientAngle(angle);
    hatch->setGradientShift(shift);
    // Blue is neither of the gradient colours, so a fill that falls back to the hatch's own colour
    // can be recognised.
    hatch->setColor(OdCmEntityColor(0, 0, 255));
    // Comes back as alpha 128 in the expected pixels.
    hatch->setTransparency(OdCmTransparency(OdUInt8(128)));
    OdCmColorArray colours;
    OdGeDoubleArray values;
    const OdUInt8 rgb[2][3] = {{255, 0, 0}, {0, 255, 0}};
    // Red goes to value 0 and green to value 1; with a count of 1 only red is stored.
    for (int i = 0; i < colourCount; ++i) {
      OdCmColor c;
      c.setRGB(rgb[i][0], rgb[i][1], rgb[i][2]);
      colours.append(c);
      values.append(double(i));
    }
    hatch->setGradientColors(colours, values);
  }

  // Bounds of width 4 and height 2 centred at (10, 20).
  Kernel::Counted<const Renderer::FillDescriptor> Fill(const OdGeMatrix3d& m = OdGeMatrix3d(),
                                                       Kernel::Counted<const ColourFactory> factory = nullptr) {
    // With a null factory the tests expect the stored colours unchanged, with the hatch's
    // transparency as alpha.
    return HatchWrapper(hatch).CreateGradientHatchFillDescriptor(Kernel::RectT<double>(8, 19, 12, 21), m, resolver,
                                                                 std::move(factory));
  }
};

// Compares in the order a, b, tx, c, d, ty. (a, c) is the image of the x axis, (b, d) that of the
// y axis, and the tolerance absorbs rounding from sines and cosines.
void ExpectParams(const Params& actual, const Params& expected) {
  const double a[6] = {actual.a, actual.b, actual.tx, actual.c, actual.d, actual.ty};
  const double e[6] = {expected.a, expected.b, expected.tx, expected.c, expected.d, expected.ty};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], e[i], 1e-9) << "coefficient " << i;
}

// Throws on a wrong fill type because a reference cannot be null; the test then fails instead of
// crashing. The result refers into the descriptor's fill, so callers keep the descriptor in a
// local.
const Renderer::FillGradient& GradientOf(const Renderer::FillDescriptor& fill) {
  const auto* gradient = dynamic_cast<const Renderer::FillGradient*>(fill.GetFill().Get());
  if (!gradient) throw std::runtime_error("not a gradient fill");
  return *gradient;
}

TEST(HatchGradient, PlacementOverTheBounds) {
  const double halfPi = std::numbers::pi / 2;
  // A full shift moves the spherical centre by (-r, r), a distance of 1. A quarter turn rotates
  // that offset to (-r, -r).
  const double r = std::sqrt(0.5);
  struct Case {
    const char* name;
    double angle;
    float shift;
    Params expected;
  };
  // The scale is 2, half the width of 4, on both axes, and it stays 2 after a quarter turn
  // although the box is only 2 high. Unknown and empty names are placed like LINEAR: they turn
  // with the angle and ignore the shift.
  for (const Case& c : {Case{"LINEAR", 0.0, 0.0f, Params(2, 0, 10, 0, 2, 20)},
                        Case{"LINEAR", halfPi, 0.0f, Params(0, -2, 10, 2, 0, 20)},
                        Case{"INVCYLINDER", halfPi, 0.5f, Params(0, -2, 10, 2, 0, 20)}, // no shift for linear kinds
                        Case{"SPHERICAL", 0.0, 0.0f, Params(2, 0, 10, 0, 2, 20)},
                        Case{"SPHERICAL", 0.0, 1.0f, Params(2, 0, 10 - r, 0, 2, 20 + r)},
                        // The spherical kind does not turn: the angle only steers the shift.
                        Case{"INVSPHERICAL", halfPi, 1.0f, Params(2, 0, 10 - r, 0, 2, 20 - r)},
                        Case{"NO SUCH GRADIENT", 0.0, 1.0f, Params(2, 0, 10, 0, 2, 20)},
                        Case{"", halfPi, 0.0f, Params(0, -2, 10, 2, 0, 20)}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.angle) + " " + std::to_string(c.shift));
    GradientHatch h(c.name, c.angle, c.shift);
    const auto fill = h.Fill();
    ExpectParams(fill->GetTransform(), c.expected);
    EXPECT_EQ(fill->GetBlendMode(), 0);
  }
}

TEST(HatchGradient, PlacementFollowsThePageMatrix) {
  // The translator's usual matrix flips y onto the page: the linear kind is a rotation, never a reflection.
  OdGeMatrix3d flip;
  flip[0][0] = 3.0;
  flip[1][1] = -3.0;
  flip[1][3] = 100.0;
  GradientHatch linear("LINEAR", std::numbers::pi / 2);
  // The centre (10, 20) maps to (3 * 10, 100 - 3 * 20) = (30, 40) and the scale to 2 * 3 = 6. The
  // gradient direction +y becomes -y on the page, hence c = -6; b = 6 keeps the determinant
  // positive at 36.
  ExpectParams(linear.Fill(flip)->GetTransform(), Params(0, 6, 30, -6, 0, 40));
  GradientHatch spherical("SPHERICAL");
  ExpectParams(spherical.Fill(flip)->GetTransform(), Params(6, 0, 30, 0, 6, 40));

  // Mirrored and turned by 270 degrees: the hatch's y axis points along -x, where the two directions of the
  // shear lie on either side of the atan2 seam. Nothing is sheared, so the placement is a scaled rotation.
  OdGeMatrix3d mirrored;
  mirrored[0][0] = 1e-12;
  mirrored[1][0] = 1.0;
  mirrored[0][1] = -1.0;
  // The tiny terms choose the sides of the seam: atan2(-1e-17, -1) is about -pi, while the x axis
  // turned by a quarter, (-1, 1e-12), gives about +pi. The two angles mean the same direction but
  // differ by a full turn.
  mirrored[1][1] = -1e-17;
  for (const char* name : {"LINEAR", "SPHERICAL"}) {
    SCOPED_TRACE(name);
    GradientHatch h(name);
    const Params p = h.Fill(mirrored)->GetTransform();
    // Equal a and d with opposite b and c describe a rotation with uniform scale. The length of
    // (a, c) stays 2 because the matrix itself does not scale.
    EXPECT_NEAR(p.a, p.d, 1e-6);
    EXPECT_NEAR(p.b, -p.c, 1e-6);
    EXPECT_NEAR(std::hypot(p.a, p.c), 2.0, 1e-9);
  }

  // A matrix that collapses the hatch leaves the gradient unplaced, but still filled.
  GradientHatch collapsed("SPHERICAL");
  const auto fill = collapsed.Fill(OdGeMatrix3d::scaling(0.0));
  EXPECT_TRUE(fill->GetTransform().IsIdentity());
  EXPECT_FALSE(fill->IsNone());
}

TEST(HatchGradient, StopsByName) {
  const Renderer::Pixel red = Renderer::MakePixel(255, 0, 0, 128);
  const Renderer::Pixel green = Renderer::MakePixel(0, 255, 0, 128);
  struct Case {
    const char* name;
    int type;
    std::vector<std::pair<Renderer::Pixel, double>> stops;
  };
  // The INV names swap the two colours. The cylinder kinds put one colour at both ends and the
  // other at 0.5, and SPHERICAL lists the second colour first. The lower-case name checks that
  // case is ignored.
  for (const Case& c :
       {Case{"LINEAR", 0, {{red, 0.0}, {green, 1.0}}}, Case{"INVLINEAR", 0, {{green, 0.0}, {red, 1.0}}},
        Case{"CYLINDER", 0, {{red, 0.0}, {green, 0.5}, {red, 1.0}}},
        Case{"INVCYLINDER", 0, {{green, 0.0}, {red, 0.5}, {green, 1.0}}},
        Case{"SPHERICAL", 2, {{green, 0.0}, {red, 1.0}}}, Case{"INVSPHERICAL", 2, {{red, 0.0}, {green, 1.0}}},
        Case{"linear", 0, {{red, 0.0}, {green, 1.0}}}}) {
    SCOPED_TRACE(c.name);
    GradientHatch h(c.name);
    const auto fill = h.Fill();
    const auto& gradient = GradientOf(*fill);
    EXPECT_EQ(gradient.GetType(), c.type);
    const auto& stops = gradient.GetGradient()->GetStops();
    ASSERT_EQ(stops.size(), c.stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
      EXPECT_EQ(stops[i].colour->GetRGBA8(), c.stops[i].first) << i;
      EXPECT_EQ(stops[i].position, c.stops[i].second) << i;
      EXPECT_EQ(stops[i].midpoint, 0.5);
      EXPECT_EQ(stops[i].extra, 0.0);
    }
  }
  // Equal gradients are one shared fill.
  GradientHatch a("CYLINDER"), b("CYLINDER");
  // The hatches belong to different databases, so sharing does not depend on a common one. Both
  // descriptors live until the comparison is done, so equal addresses cannot come from reused
  // memory.
  EXPECT_EQ(a.Fill()->GetFill().Get(), b.Fill()->GetFill().Get());
}

class TintFactory final : public ColourFactory {
public:
  Renderer::Pixel CreatePixel(OdCmEntityColor colour, OdCmTransparency) const override {
    // Lifts each channel into the upper half, 255 to 127 + 128 = 255 and 0 to 128, and ignores the
    // transparency. Neither result can be mistaken for the stored colours.
    return Renderer::MakePixel(colour.red() / 2 + 128, colour.green() / 2 + 128, colour.blue() / 2 + 128, 255);
  }
};

TEST(HatchGradient, ColoursComeFromTheFactory) {
  GradientHatch h("LINEAR");
  const auto fill = h.Fill(OdGeMatrix3d(), Kernel::MakeCounted<TintFactory>());
  const auto& stops = GradientOf(*fill).GetGradient()->GetStops();
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].colour->GetRGBA8(), Renderer::MakePixel(255, 128, 128, 255));
  EXPECT_EQ(stops[1].colour->GetRGBA8(), Renderer::MakePixel(128, 255, 128, 255));
}

TEST(HatchGradient, MissingColoursAndNonGradients) {
  const Renderer::Pixel red = Renderer::MakePixel(255, 0, 0, 128);
  const Renderer::Pixel blue = Renderer::MakePixel(0, 0, 255, 128);
  // A gradient stored with one colour or none still fills: the one colour at both ends, else the hatch's own.
  struct Case {
    int colours;
    Renderer::Pixel expected;
  };
  for (const Case c : {Case{1, red}, Case{0, blue}}) {
    GradientHatch h("LINEAR", 0.0, 0.0f, c.colours);
    const auto fill = h.Fill();
    const auto& stops = GradientOf(*fill).GetGradient()->GetStops();
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].colour->GetRGBA8(), c.expected);
    EXPECT_EQ(stops[1].colour->GetRGBA8(), c.expected);
  }

  GradientHatch solid("LINEAR");
  // The gradient settings stay in place; the object type alone decides that there is no gradient
  // fill.
  solid.hatch->setHatchObjectType(OdDbHatch::kHatchObject);
  EXPECT_TRUE(solid.Fill()->IsNone());
}

} // namespace
