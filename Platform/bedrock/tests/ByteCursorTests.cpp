#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Kernel/ByteCursor.h"

using Kernel::ByteCursor;

namespace {

// A read that finds fewer bytes than it needs yields zero, and so does every read after it, even one that would
// have fitted: a record read straight through is checked once at its end.
TEST(ByteCursor, ReadsLittleEndianAndFailsForGoodPastTheEnd) {
  const std::uint8_t bytes[] = {0x01, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07};
  ByteCursor c(bytes, sizeof bytes);
  EXPECT_EQ(c.U16(), 0x0201);
  EXPECT_EQ(c.S32(), -2);
  EXPECT_TRUE(c.Ok());
  EXPECT_EQ(c.Left(), 1u);
  EXPECT_EQ(c.U16(), 0);
  EXPECT_FALSE(c.Ok());
  EXPECT_EQ(c.U8(), 0);
  EXPECT_EQ(c.Left(), 0u);
  EXPECT_FALSE(c.Has(0));
  EXPECT_EQ(c.Take(0), nullptr);
  EXPECT_EQ(c.Fixed(0), "");
  EXPECT_FALSE(c.Ok());

  // A range that ends before it begins holds nothing.
  ByteCursor backwards(bytes, 5, 2);
  EXPECT_EQ(backwards.U8(), 0);
  EXPECT_FALSE(backwards.Ok());
  EXPECT_EQ(backwards.Pos(), 2u);
}

TEST(ByteCursor, DoublesAndTextFields) {
  std::uint8_t bytes[8 * 3 + 6] = {};
  const double values[] = {-2.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  std::memcpy(bytes, values, sizeof values);
  std::memcpy(bytes + 24, "ab\0cd", 5);
  bytes[29] = 'e';
  ByteCursor c(bytes, sizeof bytes);
  EXPECT_EQ(c.F64(), -2.5);
  // Values that are not finite numbers read as zero.
  EXPECT_EQ(c.F64(), 0.0);
  EXPECT_EQ(c.F64(), 0.0);
  // A fixed field is taken whole, its text up to the first zero byte.
  EXPECT_EQ(c.Fixed(4), "ab");
  EXPECT_EQ(c.Bytes(2), "de");
  EXPECT_TRUE(c.Ok());
  EXPECT_EQ(c.Bytes(1), "");
  EXPECT_FALSE(c.Ok());
}

} // namespace
