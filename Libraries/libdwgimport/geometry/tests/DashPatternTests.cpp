/*
 * Places a cursor on a repeating pattern of signed lengths, moves it both ways and reads back the
 * entry it stands on, the distance into it and the phase from the pattern's start. A negative
 * entry counts with its absolute value, and a zero entry is a dot that takes up no length. The
 * parameterised suite places a new pattern's cursor once per case. The plain tests chain moves on
 * one object, so their later expectations depend on the earlier calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "geometry/DashPattern.h"

namespace {

using DwgImport::DashPattern;

struct PhaseCase {
  const char* name;
  std::vector<double> dashes;
  double phase;
  std::size_t index;
  // Slightly negative when the cursor snaps forward to an entry it has not quite reached:
  // 0.9999995 - 1 = -5e-7.
  double dashPhase;
};

class DashPatternSetPhase : public testing::TestWithParam<PhaseCase> {};

TEST_P(DashPatternSetPhase, PlacesTheCursor) {
  const PhaseCase& c = GetParam();
  DashPattern pattern(c.dashes);
  pattern.SetPhase(c.phase);
  // Both entries of {1, -1} have length 1, so only the running total checked last tells index 0
  // from index 1.
  EXPECT_EQ(pattern.GetCurrentDashLength(), std::fabs(c.dashes[c.index]));
  EXPECT_EQ(pattern.GetDashCount(), c.dashes.size());
  EXPECT_NEAR(pattern.GetCurrentDashPhase(), c.dashPhase, 1e-12);
  // The index is read back through the dash the cursor stands on and the running total before it.
  const double startOfDash = std::accumulate(c.dashes.begin(), c.dashes.begin() + c.index, 0.0,
                                             [](double t, double d) { return t + std::fabs(d); });
  EXPECT_NEAR(pattern.GetPhase() - pattern.GetCurrentDashPhase(), startOfDash, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, DashPatternSetPhase,
                         testing::Values(PhaseCase{"InsideFirstDash", {1, -1}, 0.5, 0, 0.5},
                                         PhaseCase{"JustShortOfGapLandsOnGap", {1, -1}, 0.9999995, 1, -5e-7},
                                         PhaseCase{"BeyondLengthWraps", {1, -1}, 2.5, 0, 0.5},
                                         PhaseCase{"JustShortOfEndWrapsToStart", {1, -1}, 1.9999995, 0, -5e-7},
                                         PhaseCase{"NegativePhaseWrapsBackwards", {1, -1}, -0.25, 1, 0.75},
                                         PhaseCase{"StepsBackOntoDot", {1, -0.5, 0, -0.5}, 1.5, 2, 0.0}),
                         [](const testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

TEST(DashPattern, RunningTotalsAndLengths) {
  DashPattern pattern({1, -0.5, 0, -0.5});
  EXPECT_DOUBLE_EQ(pattern.GetLength(), 2.0);
  EXPECT_FALSE(pattern.IsContinuous());
  EXPECT_TRUE(pattern.HasDots());
  // The first gap spans 1 to 1.5, so 0.25 of it is left, and 0.75 of the whole pattern.
  pattern.SetPhase(1.25);
  EXPECT_EQ(pattern.GetCurrentDash(), -0.5);
  EXPECT_DOUBLE_EQ(pattern.GetPhase(), 1.25);
  EXPECT_DOUBLE_EQ(pattern.GetRemainingLength(), 0.75);
  EXPECT_DOUBLE_EQ(pattern.GetCurrentDashRemainingLength(), 0.25);

  EXPECT_TRUE(DashPattern().IsContinuous());
  EXPECT_FALSE(DashPattern().HasDots());
  EXPECT_TRUE(DashPattern({1, 0}).IsContinuous());
}

TEST(DashPattern, DotsArePassedOneAtATime) {
  DashPattern pattern({1, -0.5, 0, -0.5});
  pattern.SetPhase(1.5);
  // A zero advance still leaves the dot, and the phase stays at 1.5 because the dot has no length.
  pattern.AddPhase(0);
  EXPECT_EQ(pattern.GetCurrentDash(), -0.5);
  EXPECT_DOUBLE_EQ(pattern.GetPhase(), 1.5);

  // The dot is the last dash: passing it wraps to the first.
  DashPattern last({1, -0.5, 0});
  last.SetPhase(1.4999995);
  ASSERT_EQ(last.GetCurrentDash(), 0.0);
  last.AddPhase(0);
  EXPECT_EQ(last.GetCurrentDash(), 1.0);
  last.AdvanceToPreviousDash();
  ASSERT_EQ(last.GetCurrentDash(), 0.0);
  last.AdvanceToNextDash();
  EXPECT_EQ(last.GetCurrentDash(), 1.0);

  DashPattern first({0, -1, 1, -1});
  // The lengths add up to 3 and the last gap spans 2 to 3, so phase 2.0 is the start of that gap.
  first.SubtractPhase(0);
  EXPECT_EQ(first.GetCurrentDash(), -1.0);
  EXPECT_DOUBLE_EQ(first.GetPhase(), 2.0);
}

TEST(DashPattern, MovesForwardAndBackward) {
  DashPattern pattern({1, -1}, 0.25);
  EXPECT_DOUBLE_EQ(pattern.GetPhase(), 0.25);
  pattern.AddPhase(1.0);
  EXPECT_EQ(pattern.GetCurrentDash(), -1.0);
  EXPECT_DOUBLE_EQ(pattern.GetCurrentDashPhase(), 0.25);
  pattern.AddPhase(-0.5); // a negative advance moves back
  EXPECT_DOUBLE_EQ(pattern.GetPhase(), 0.75);
  // 0.75 - 1.0 = -0.25, which wraps to 1.75.
  pattern.SubtractPhase(1.0);
  EXPECT_DOUBLE_EQ(pattern.GetPhase(), 1.75);
  pattern.AdvanceToPreviousDash();
  EXPECT_EQ(pattern.GetCurrentDash(), 1.0);
  pattern.AdvanceToPreviousDash();
  EXPECT_EQ(pattern.GetCurrentDash(), -1.0);
  pattern.SetToStart();
  EXPECT_EQ(pattern.GetPhase(), 0.0);
}

// Regression: a cursor stepped back onto a dot lies up to the tolerance past its start, and a walk that advanced
// by the negative remaining length moved back a dash and drew the dot twice.
TEST(DashPattern, RemainingLengthOnADotIsNeverNegative) {
  DashPattern pattern({1, -0.5, 0, -0.5});
  pattern.SetPhase(1.5000004);
  ASSERT_EQ(pattern.GetCurrentDash(), 0.0);
  EXPECT_GT(pattern.GetCurrentDashPhase(), 0.0);
  EXPECT_EQ(pattern.GetCurrentDashRemainingLength(), 0.0);
  // Passing the dot also drops the 4e-7 overshoot, so the phase returns to 1.5.
  pattern.AddPhase(pattern.GetCurrentDashRemainingLength());
  EXPECT_EQ(pattern.GetCurrentDash(), -0.5);
  EXPECT_NEAR(pattern.GetPhase(), 1.5, 1e-12);
}

TEST(DashPattern, TooFinePatternsAreFlagged) {
  DashPattern pattern({1, -1});
  // The pattern is judged against the argument: length 2 passes for 1000 but not for 1e6.
  EXPECT_FALSE(pattern.IsTooFineFor(1000.0));
  EXPECT_TRUE(pattern.IsTooFineFor(1e6));
  EXPECT_TRUE(DashPattern({1e-9, -1e-9}).IsTooFineFor(1.0));
  EXPECT_TRUE(DashPattern({0.0, -1e-12}).IsTooFineFor(1.0));
  EXPECT_FALSE(DashPattern().IsTooFineFor(1e300));
}

} // namespace
