/*
 * Checks the bit-level decoding of DWG values against streams built by hand. Each test appends
 * codes and payloads to a BitWriter, opens a BitReader of a chosen format version on the bytes,
 * and reads the values back in the order they were written, since nothing in the stream tells
 * where one ends. The closing checks of Ok show whether the reader stayed within the stream and
 * met only valid codes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "BitWriter.h"
#include "BitReader.h"

using Dwg::BitReader;
using Dwg::Version;
using DwgTest::BitWriter;

namespace {

// Collects the bits with the highest first, so 1, 0, 1 gives 5.
int ThreeBits(BitReader& r) {
  int v = 0;
  for (int i = 0; i < 3; ++i) v = v * 2 + int(r.B());
  return v;
}

BitReader ReaderOf(const BitWriter& w, Version v = Version::R2000) {
  return BitReader(w.Bytes().data(), w.Bytes().size(), v);
}

// One row of the integer table. The results are widened to 64 bits so that codes with different
// return types fit one signature.
struct IntCase {
  const char* name;
  std::function<void(BitWriter&)> write;
  std::function<std::int64_t(BitReader&)> read;
  std::int64_t expected;
};

class IntegerCodes : public ::testing::TestWithParam<IntCase> {};

// A decoder that takes one bit too many or too few can still return the right value, but then the
// marker no longer reads as 5.
TEST_P(IntegerCodes, DecodeAndConsumeExactly) {
  BitWriter w;
  GetParam().write(w);
  w.Bits(0x5, 3); // a marker after the value shows that exactly the value's bits were taken
  BitReader r = ReaderOf(w);
  EXPECT_EQ(GetParam().read(r), GetParam().expected);
  EXPECT_EQ(ThreeBits(r), 0x5);
  EXPECT_TRUE(r.Ok());
}

// In MC, 0x82 0x01 gives 2 + (1 << 7) = 130, and bit 0x40 of the last byte is the sign, so 0x41 is
// -1. MS joins 15 bits per word. OT code 1 adds 0x1F0 to its byte, so 0x10 becomes 0x200. A handle
// byte holds the code above and the byte count below: 0x32 reads two bytes, high one first, as the
// absolute 0x102, while 0xA1 0x10 adds 0x10 to the reference 0x500.
INSTANTIATE_TEST_SUITE_P(
    Dwg, IntegerCodes,
    ::testing::Values(
        IntCase{"BS_raw", [](BitWriter& w) { w.Bits(0, 2).RS(0x1234); }, [](BitReader& r) { return r.BS(); }, 0x1234},
        IntCase{"BS_byte", [](BitWriter& w) { w.Bits(1, 2).RC(200); }, [](BitReader& r) { return r.BS(); }, 200},
        IntCase{"BS_zero", [](BitWriter& w) { w.Bits(2, 2); }, [](BitReader& r) { return r.BS(); }, 0},
        IntCase{"BS_256", [](BitWriter& w) { w.Bits(3, 2); }, [](BitReader& r) { return r.BS(); }, 256},
        IntCase{"BL_raw", [](BitWriter& w) { w.Bits(0, 2).RL(0x12345678); }, [](BitReader& r) { return r.BL(); },
                0x12345678},
        IntCase{"BL_byte", [](BitWriter& w) { w.Bits(1, 2).RC(7); }, [](BitReader& r) { return r.BL(); }, 7},
        IntCase{"BLL", [](BitWriter& w) { w.Bits(3, 3).RC(1).RC(2).RC(3); },
                [](BitReader& r) { return std::int64_t(r.BLL()); }, 0x030201},
        IntCase{"MC_130", [](BitWriter& w) { w.RC(0x82).RC(0x01); }, [](BitReader& r) { return r.MC(); }, 130},
        IntCase{"MC_minus1", [](BitWriter& w) { w.RC(0x41); }, [](BitReader& r) { return r.MC(); }, -1},
        IntCase{"MC_negative_two_bytes", [](BitWriter& w) { w.RC(0x85).RC(0x41); }, [](BitReader& r) { return r.MC(); },
                -(5 + (1 << 7))},
        IntCase{"UMC_six_bytes", [](BitWriter& w) { w.RC(0x81).RC(0x80).RC(0x80).RC(0x80).RC(0x80).RC(0x01); },
                [](BitReader& r) { return std::int64_t(r.UMC()); }, 1 + (std::int64_t(1) << 35)},
        IntCase{"MS_two_words", [](BitWriter& w) { w.RS(0x8001).RS(0x0002); },
                [](BitReader& r) { return std::int64_t(r.MS()); }, 1 + (2 << 15)},
        IntCase{"OT_byte", [](BitWriter& w) { w.Bits(0, 2).RC(0x13); }, [](BitReader& r) { return r.OT(); }, 0x13},
        IntCase{"OT_class_range", [](BitWriter& w) { w.Bits(1, 2).RC(0x10); }, [](BitReader& r) { return r.OT(); },
                0x200},
        IntCase{"OT_short", [](BitWriter& w) { w.Bits(2, 2).RS(0x1F3); }, [](BitReader& r) { return r.OT(); }, 0x1F3},
        IntCase{"H_hard_owner", [](BitWriter& w) { w.RC(0x32).RC(0x01).RC(0x02); },
                [](BitReader& r) { return std::int64_t(r.H(0x500)); }, 0x102},
        IntCase{"H_plus_one", [](BitWriter& w) { w.RC(0x60); }, [](BitReader& r) { return std::int64_t(r.H(0x500)); },
                0x501},
        IntCase{"H_minus_one", [](BitWriter& w) { w.RC(0x80); }, [](BitReader& r) { return std::int64_t(r.H(0x500)); },
                0x4FF},
        IntCase{"H_plus_offset", [](BitWriter& w) { w.RC(0xA1).RC(0x10); },
                [](BitReader& r) { return std::int64_t(r.H(0x500)); }, 0x510},
        IntCase{"H_minus_offset", [](BitWriter& w) { w.RC(0xC1).RC(0x10); },
                [](BitReader& r) { return std::int64_t(r.H(0x500)); }, 0x4F0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DwgBitReader, UnalignedRawValuesSpanBytes) {
  BitWriter w;
  // The three leading bits push the 16-bit value across three bytes and the 32-bit one across
  // five.
  w.Bits(0b101, 3).RS(0xBEEF).RL(0xDEADBEEF);
  BitReader r = ReaderOf(w);
  EXPECT_EQ(ThreeBits(r), 0b101);
  EXPECT_EQ(r.RS(), 0xBEEF);
  EXPECT_EQ(r.RL(), 0xDEADBEEFu);
}

TEST(DwgBitReader, DoubleWithDefaultPatchesTheRightBytes) {
  const double fallback = 1234.5678;
  std::uint8_t base[8];
  std::memcpy(base, &fallback, 8);
  BitWriter w;
  w.Bits(0, 2);                                     // the default itself
  w.Bits(1, 2).RC(1).RC(2).RC(3).RC(4);             // bytes 0..3 replaced
  w.Bits(2, 2).RC(5).RC(6).RC(1).RC(2).RC(3).RC(4); // bytes 4..5 first, then 0..3
  w.Bits(3, 2).RD(-2.5);                            // a full double
  BitReader r = ReaderOf(w);
  EXPECT_EQ(r.DD(fallback), fallback);
  std::uint8_t expect[8];
  std::memcpy(expect, base, 8);
  expect[0] = 1, expect[1] = 2, expect[2] = 3, expect[3] = 4;
  double d = r.DD(fallback);
  // Compared as bytes, because the test is about which bytes were replaced and not about the
  // numeric value.
  EXPECT_EQ(std::memcmp(&d, expect, 8), 0);
  // Bytes 0 to 3 keep their expected values, since the third code sends 1 to 4 again. Each call
  // patches the default passed in, not the result of the call before.
  expect[4] = 5, expect[5] = 6;
  d = r.DD(fallback);
  EXPECT_EQ(std::memcmp(&d, expect, 8), 0);
  EXPECT_EQ(r.DD(fallback), -2.5);
  EXPECT_TRUE(r.Ok());
}

TEST(DwgBitReader, BitDoubleCodes) {
  BitWriter w;
  w.Bits(0, 2).RD(3.25).Bits(1, 2).Bits(2, 2).Bits(3, 2);
  BitReader r = ReaderOf(w);
  EXPECT_EQ(r.BD(), 3.25);
  EXPECT_EQ(r.BD(), 1.0);
  EXPECT_EQ(r.BD(), 0.0);
  // Checked before the invalid code is read, so that the failure below can only come from it.
  EXPECT_TRUE(r.Ok());
  r.BD(); // code 11 does not exist
  EXPECT_FALSE(r.Ok());
}

TEST(DwgBitReader, ExtrusionAndThicknessShortcutsFromR2000) {
  BitWriter w;
  // In order: a set bit for the default extrusion, a set bit for zero thickness, a clear bit with
  // x = 0, y = 0 and z = -3, then a clear bit with a thickness of 1.
  w.Bit(1).Bit(1).Bit(0).Bits(2, 2).Bits(2, 2).Bits(0, 2).RD(-3.0).Bit(0).Bits(1, 2);
  BitReader r = ReaderOf(w, Version::R2000);
  const Dwg::Point3 up = r.BE();
  EXPECT_EQ(up.z, 1.0);
  EXPECT_EQ(r.BT(), 0.0);
  const Dwg::Point3 down = r.BE(); // x = y = 0: z is normalised, its sign kept
  EXPECT_EQ(down.z, -1.0);
  EXPECT_EQ(r.BT(), 1.0);
  EXPECT_TRUE(r.Ok());

  BitWriter plain; // R13/R14: no shortcut bit
  // The same two values as plain bit doubles: 0, 0, 1 for the extrusion and 1 for the thickness.
  plain.Bits(2, 2).Bits(2, 2).Bits(1, 2).Bits(1, 2);
  BitReader r14 = ReaderOf(plain, Version::R14);
  EXPECT_EQ(r14.BE().z, 1.0);
  EXPECT_EQ(r14.BT(), 1.0);
  EXPECT_TRUE(r14.Ok());
}

TEST(DwgBitReader, TextInCodePageAndUtf16) {
  BitWriter w;
  w.Bits(1, 2).RC(5);
  for (std::uint8_t c : {std::uint8_t('A'), std::uint8_t(0xE9), std::uint8_t('b'), std::uint8_t('c'), std::uint8_t(0)})
    w.RC(c); // trailing NUL stripped, 0xE9 is e-acute in 1252
  // The length counts stored bytes and not characters: x, the seven bytes of the escape, and y
  // make nine.
  w.Bits(1, 2).RC(9);
  for (char c : std::string("x\\U+00B0y")) w.RC(std::uint8_t(c));
  BitReader r = ReaderOf(w, Version::R2000);
  // The literal is split because a hex escape would otherwise take the following b and c as
  // further digits.
  EXPECT_EQ(r.T(),
            "A\xC3\xA9"
            "bc");
  EXPECT_EQ(r.T(), "x\xC2\xB0y");

  BitWriter u;
  // The length counts 16-bit units, terminator included; 0x20AC becomes the three bytes E2 82 AC.
  u.Bits(1, 2).RC(3).RS(0x48).RS(0x20AC).RS(0);
  BitReader ru(u.Bytes().data(), u.Bytes().size(), Version::R2007);
  EXPECT_EQ(ru.TU(), "H\xE2\x82\xAC");
  EXPECT_TRUE(ru.Ok());

  // Writers leave \U+XXXX escapes in UTF-16 text too; a broken escape stays as it is.
  BitWriter e;
  const std::u16string escaped = u"94\\U+00B0 \\U+0G";
  // Here the length covers the text alone, so a string without a terminator has to decode as well.
  e.Bits(0, 2).RS(std::uint16_t(escaped.size()));
  for (char16_t c : escaped) e.RS(c);
  BitReader re(e.Bytes().data(), e.Bytes().size(), Version::R2007);
  EXPECT_EQ(re.TU(), "94\xC2\xB0 \\U+0G");
  EXPECT_TRUE(re.Ok());
}

TEST(DwgBitReader, ColoursFromR2004CarryRgbAndNames) {
  BitWriter w;
  // CMC: index, BL rgb, flags 1 -> a colour name follows
  w.Bits(2, 2).Bits(0, 2).RL(0xC2112233).RC(1).Bits(1, 2).RC(2).RC('R').RC(0);
  // ENC: flags 0x80 (rgb) | 0x20 (transparency)
  w.Bits(0, 2).RS(0xA000).Bits(0, 2).RL(0xC2445566).Bits(0, 2).RL(0x02000066);
  // ENC: flags 0x40 = colour-book reference, nothing stored
  w.Bits(0, 2).RS(0x4000 | 5);
  // The flags of an ENC are the high byte of its first word: 0xA000 gives 0xA0, which is 0x80 and
  // 0x20 together, and 0x4005 gives 0x40 with index 5.
  BitReader r = ReaderOf(w, Version::R2004);
  const Dwg::CmColor c = r.CMC();
  EXPECT_EQ(c.rgb, 0xC2112233u);
  EXPECT_EQ(c.name, "R");
  const Dwg::EntityColor e = r.ENC();
  EXPECT_TRUE(e.hasRgb);
  EXPECT_EQ(e.rgb, 0xC2445566u);
  EXPECT_EQ(e.transparency, 0x02000066u);
  const Dwg::EntityColor book = r.ENC();
  EXPECT_TRUE(book.isBookReference);
  EXPECT_FALSE(book.hasRgb);
  EXPECT_EQ(book.index, 5);
  EXPECT_TRUE(r.Ok());
}

TEST(DwgBitReader, ReadsPastTheEndFailAndYieldZero) {
  BitWriter w;
  w.Bits(0, 2).RC(0x12); // a BS that promises an RS but holds one byte
  BitReader r = ReaderOf(w);
  EXPECT_EQ(r.BS(), 0);
  EXPECT_FALSE(r.Ok());
  // A failure lasts: later reads return zero or an empty string, so callers may read several
  // values and check Ok once.
  EXPECT_EQ(r.RL(), 0u);
  EXPECT_EQ(r.T(), "");

  BitWriter s;
  // The length has to be compared with what the stream holds; the result is empty, not a partial
  // "a".
  s.Bits(0, 2).RS(60000).RC('a'); // a string longer than its stream
  BitReader rs = ReaderOf(s);
  EXPECT_EQ(rs.TV(), "");
  EXPECT_FALSE(rs.Ok());

  BitWriter h;
  h.RC(0x79); // counter 9 and code 7: not a handle
  BitReader rh = ReaderOf(h);
  rh.H(1);
  EXPECT_FALSE(rh.Ok());

  BitWriter m;
  // Six bytes are present, so the failure comes from the limit on the length and not from the end
  // of the stream.
  for (int i = 0; i < 6; ++i) m.RC(0x80); // an MC that never ends within 5 bytes
  BitReader rm = ReaderOf(m);
  rm.MC();
  EXPECT_FALSE(rm.Ok());
}

TEST(DwgBitReader, CanHoldGuardsCountsBeforeAllocation) {
  BitWriter w;
  // The stream holds 32 bits: four items of eight bits just fit, while five need 40. The refusal
  // also marks the reader as failed, so a later check of Ok catches it.
  w.RL(0);
  BitReader r = ReaderOf(w);
  EXPECT_TRUE(r.CanHold(4, 8));
  EXPECT_FALSE(r.CanHold(5, 8));
  EXPECT_FALSE(r.Ok());
}

} // namespace
