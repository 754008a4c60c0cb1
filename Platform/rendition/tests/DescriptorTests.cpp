/*
 * Checks the shared objects that describe colours, fills and line styles, and the two rules that
 * decide which dashes and stroke shape are drawn. Descriptions with equal contents are expected to
 * end up as one object, so many checks build the same thing twice and compare the results. The two
 * drawing rules are run over tables of named cases, and the name is printed on failure to show
 * which row broke.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Renderer/DrawingRules.h"
#include "Renderer/FillDescriptor.h"
#include "Renderer/LineStyle.h"

using namespace Renderer;

TEST(Colour, EqualColoursAreOneObjectAndConvert) {
  auto a = ColourRGB::Create(MakePixel(255, 0, 0, 255), 1.0, 1.0, "");
  auto b = ColourRGB::Create(MakePixel(255, 0, 0, 255), 1.0, 1.0, "");
  // Differs from the first colour in the third argument alone, so that value must count when
  // colours are compared.
  auto c = ColourRGB::Create(MakePixel(255, 0, 0, 255), 1.0, 0.0, "");
  EXPECT_EQ(a, b);
  EXPECT_NE(a.Get(), c.Get());
  EXPECT_EQ(a->GetRGBA8(), 0xFF0000FFu);
  const HSLA hsla = a->GetHSLA();
  EXPECT_FLOAT_EQ(hsla.h, 0.f);
  EXPECT_FLOAT_EQ(hsla.s, 1.f);
  EXPECT_FLOAT_EQ(hsla.l, 0.5f);
  // Hue is a fraction of a full turn: blue lies at 240 of 360 degrees.
  EXPECT_FLOAT_EQ(ColourRGB::Create(MakePixel(0, 0, 255, 255))->GetHSLA().h, 2.f / 3.f);
}

TEST(Colour, SharedColourSurvivesTheSerialiser) {
  Kernel::Consolidated<Colour> white = ColourRGB::Create(0xFFFFFFFFu, 1.0, 1.0, "");
  Kernel::OutSerialiser out;
  out.SaveSharedObject(Kernel::FourCC("BClr"), white);
  out.SaveSharedObject(Kernel::FourCC("ClrO"), Kernel::Consolidated<Colour>());
  Kernel::InSerialiser in;
  ASSERT_TRUE(in.Parse(out.FinishedBody()));
  // The second handle starts out white, so finding it null at the end proves that loading a null
  // object clears the target.
  Kernel::Consolidated<Colour> back, none = white;
  EXPECT_TRUE(in.LoadSharedObject(Kernel::FourCC("BClr"), back));
  EXPECT_EQ(back, white); // consolidated again: the same object
  EXPECT_FALSE(in.LoadSharedObject(Kernel::FourCC("ClrO"), none));
  EXPECT_EQ(none, nullptr);
}

TEST(Fill, GradientFillsConsolidateByStopsAndInterpolate) {
  auto a = ColourRGB::Create(MakePixel(0, 0, 0, 255));
  auto b = ColourRGB::Create(MakePixel(200, 100, 0, 255));
  // Each call allocates a new gradient and fill, so equal results can come only from
  // consolidation.
  auto make = [&] {
    return Kernel::ConsolidateObjectPostAlloc<Fill>(
        new FillGradient(FillGradient::Linear, Gradient::Create({{a, 0, 0.5, 0}, {b, 1, 0.5, 0}})));
  };
  EXPECT_EQ(make(), make());
  const auto* g = dynamic_cast<const FillGradient*>(make().Get());
  ASSERT_TRUE(g);
  // Halfway between the stops each channel is the mean: 200 and 0 give 100, 100 and 0 give 50.
  EXPECT_EQ(g->GetGradient()->ColourAt(0.5), MakePixel(100, 50, 0, 255));
  // Positions outside 0 to 1 take the colour of the nearer end stop instead of extending the
  // slope.
  EXPECT_EQ(g->GetGradient()->ColourAt(-3), MakePixel(0, 0, 0, 255));
  EXPECT_EQ(g->GetGradient()->ColourAt(7), MakePixel(200, 100, 0, 255));
}

TEST(FillDescriptor, NoneSolidAndTemporary) {
  EXPECT_TRUE(FillDescriptor::CreateNone()->IsNone());
  Pixel p = 0;
  EXPECT_TRUE(FillDescriptor::CreateSolid(0xFF00FF00u)->GetSolidPixel(p));
  EXPECT_EQ(p, 0xFF00FF00u);
  // Two separately made descriptors of the same colour share one fill.
  EXPECT_EQ(FillDescriptor::CreateSolid(1)->GetFill(), FillDescriptor::CreateSolid(1)->GetFill());
  FillDescriptorConst temporary(FillSolid::CreateFakeTemporary(5));
  EXPECT_TRUE(temporary.GetSolidPixel(p));
  // The variable still held green from above, so 5 shows that the call really wrote it.
  EXPECT_EQ(p, 5u);
  EXPECT_TRUE(temporary.GetTransform().IsIdentity());
}

TEST(LineStyle, ConsolidatesOnEveryField) {
  // Cap and join are the same for every style made here; only the width and the dashes vary
  // between calls.
  auto make = [](double w, std::vector<double> dashes) {
    auto s = Kernel::MakeCounted<LineStyle>(w, false);
    s->SetCap(2);
    s->SetJoin(2);
    s->SetDashKind(dashes.empty() ? DashKindSolid : DashKindDashed);
    s->SetDashes(std::move(dashes));
    return Kernel::ConsolidateObjectSacrifice(std::move(s));
  };
  EXPECT_EQ(make(0.5, {2, 1}), make(0.5, {2, 1}));
  // Only the second dash length differs here, and only the width in the next check.
  EXPECT_NE(make(0.5, {2, 1}).Get(), make(0.5, {2, 2}).Get());
  EXPECT_NE(make(0.5, {}).Get(), make(0.25, {}).Get());
  LineStyleDescriptor d(make(1, {}));
  auto copy = d.Clone();
  // Giving the clone another style must leave the original at width 1.
  copy->SetLineStyle(make(2, {}));
  EXPECT_EQ(d.GetLineStyle()->GetWidth(), 1);
  EXPECT_TRUE(LineStyleDescriptor::CreateNone()->IsNone());
}

// Every output and the import's cost estimate draw a pattern dashed or solid by this one rule.
TEST(LineStyle, DashesAreDrawnUnlessBadOrFinerThanAPixel) {
  // Each length is finite, but two of them added together overflow to infinity.
  constexpr double kHuge = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    std::int32_t kind;
    std::vector<double> dashes;
    double pixelsPerUnit;
    std::vector<double> drawn;
  } const cases[] = {
      {"dashed, lengths times the width", DashKindDashed, {1, 0.5}, 1, {2, 1}},
      {"a period of a pixel exactly", DashKindDashed, {0.25, 0.25}, 1, {0.5, 0.5}},
      {"a period below a pixel", DashKindDashed, {0.2, 0.2}, 1, {}},
      {"the resolution unknown", DashKindDashed, {0.2, 0.2}, 0, {0.4, 0.4}},
      {"solid kind", DashKindSolid, {1, 1}, 1, {}},
      {"no lengths", DashKindDashed, {}, 1, {}},
      {"all zero", DashKindDashed, {0, 0}, 0, {}},
      {"a negative length", DashKindDashed, {3, -1}, 1, {}},
      {"a length not a number", DashKindDashed, {3, std::nan("")}, 1, {}},
      {"a period past the largest number", DashKindDashed, {kHuge, kHuge}, 1, {}},
  };
  for (const Case& c : cases) {
    // The width of 2 doubles the lengths, and the expected values in the table depend on it.
    // Lengths of 0.25 and 0.25 give a period of exactly 1 pixel and stay, while 0.2 and 0.2 give
    // 0.8 and are dropped. With a resolution of 0 the pixel test does not apply, so the same 0.2
    // and 0.2 are drawn as 0.4 and 0.4.
    LineStyle style(2.0);
    style.SetDashKind(c.kind);
    style.SetDashes(c.dashes);
    // An empty result means that the line is drawn solid.
    EXPECT_EQ(DrawnDashes(style, c.pixelsPerUnit), c.drawn) << c.name;
  }
}

// Every output shapes ends and corners alike, whatever the style holds.
TEST(LineStyle, StrokeShapeIsDrawnFromKnownValuesOnly) {
  // Infinity in either direction counts as no usable limit and gives 10, while a finite limit that
  // is too small, such as 0.25, is raised to 1. Minus infinity must therefore be caught before the
  // raising, or it would come out as 1.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::int32_t cap, join;
    double limit;
    StrokeShape drawn;
  } const cases[] = {
      {"as given", LineCapRound, LineJoinBevel, 4, {LineCapRound, LineJoinBevel, 4}},
      {"square cap, round join", LineCapSquare, LineJoinRound, 10, {LineCapSquare, LineJoinRound, 10}},
      {"unknown cap and join", 3, -1, 2, {LineCapButt, LineJoinMiter, 2}},
      {"a limit below 1", LineCapButt, LineJoinMiter, 0.25, {LineCapButt, LineJoinMiter, 1}},
      {"a limit not a number", LineCapButt, LineJoinMiter, std::nan(""), {LineCapButt, LineJoinMiter, 10}},
      {"an endless limit", LineCapButt, LineJoinMiter, kInf, {LineCapButt, LineJoinMiter, 10}},
      {"a limit below every number", LineCapButt, LineJoinMiter, -kInf, {LineCapButt, LineJoinMiter, 10}},
  };
  for (const Case& c : cases) {
    LineStyle style(1.0);
    style.SetCap(c.cap);
    style.SetJoin(c.join);
    style.SetMiterLimit(c.limit);
    // An unknown cap or join falls back to butt or miter by itself; the limit of 2 in that row is
    // kept.
    const StrokeShape drawn = DrawnStrokeShape(style);
    EXPECT_EQ(drawn.cap, c.drawn.cap) << c.name;
    EXPECT_EQ(drawn.join, c.drawn.join) << c.name;
    // A limit left as NaN would fail here, since NaN equals nothing, not even itself.
    EXPECT_EQ(drawn.miterLimit, c.drawn.miterLimit) << c.name;
  }
}
