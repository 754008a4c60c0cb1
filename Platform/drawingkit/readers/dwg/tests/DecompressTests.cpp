#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Checksum.h"
#include "Decompress.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Text(const Bytes& b, std::size_t n) { return std::string(b.begin(), b.begin() + std::ptrdiff_t(n)); }

TEST(DwgChecksum, KnownValues) {
  const std::string digits = "123456789";
  const auto* p = reinterpret_cast<const std::uint8_t*>(digits.data());
  EXPECT_EQ(Dwg::Crc32(0, p, digits.size()), 0xCBF43926u);
  // CRC-16/ARC of the same string is 0xBB3D; the DWG variant only changes the seed.
  EXPECT_EQ(Dwg::Crc16(0, p, digits.size()), 0xBB3D);
  // s1 = 1 + sum, s2 = sum of the running s1 values.
  const std::uint8_t three[] = {1, 2, 3};
  EXPECT_EQ(Dwg::PageChecksum(0, three, 3), (std::uint32_t(1 + 3 + 6) << 16) | 6u);
}

// Eight bytes a step must give what one bit a step gives, at every length around the step and from unaligned
// starts, with any seed.
TEST(DwgChecksum, CrcsByEightBytesMatchTheBitwiseDefinition) {
  auto crc16 = [](std::uint16_t c, const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c & 1) ? std::uint16_t((c >> 1) ^ 0xA001) : std::uint16_t(c >> 1);
    }
    return c;
  };
  auto crc32 = [](std::uint32_t c, const std::uint8_t* p, std::size_t n) {
    c = ~c;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
  };
  Bytes data(80);
  std::uint32_t x = 12345;
  for (auto& b : data) b = std::uint8_t((x = x * 1103515245u + 12345u) >> 24);
  for (std::size_t offset : {0, 1, 3}) {
    for (std::size_t n = 0; n + offset <= data.size(); ++n) {
      SCOPED_TRACE("offset " + std::to_string(offset) + ", length " + std::to_string(n));
      const std::uint8_t* p = data.data() + offset;
      EXPECT_EQ(Dwg::Crc16(0xC0C1, p, n), crc16(0xC0C1, p, n));
      EXPECT_EQ(Dwg::Crc16(0x1234, p, n), crc16(0x1234, p, n));
      EXPECT_EQ(Dwg::Crc32(0, p, n), crc32(0, p, n));
      EXPECT_EQ(Dwg::Crc32(0xDEADBEEF, p, n), crc32(0xDEADBEEF, p, n));
    }
  }
}

TEST(DwgChecksum, PageChecksumReducesEveryChunk) {
  // 0x15B0 bytes of 0xFF would overflow 32 bits without the modulo after each chunk.
  const Bytes big(100000, 0xFF);
  std::uint32_t s1 = 0, s2 = 0;
  for (std::uint8_t b : big) {
    s1 = (s1 + b) % 0xFFF1;
    s2 = (s2 + s1) % 0xFFF1;
  }
  EXPECT_EQ(Dwg::PageChecksum(0, big.data(), big.size()), (s2 << 16) | s1);
}

struct Lz77Case {
  const char* name;
  Bytes stream;
  std::size_t outSize;
  bool ok;
  std::string expected;
};

class R2004Lz77 : public ::testing::TestWithParam<Lz77Case> {};

TEST_P(R2004Lz77, Decodes) {
  const Lz77Case& c = GetParam();
  Bytes out(c.outSize + 8, 0xEE); // guard bytes past the output must stay untouched
  std::size_t written = 0;
  EXPECT_EQ(Dwg::DecompressR2004(c.stream.data(), c.stream.size(), out.data(), c.outSize, written), c.ok);
  if (c.ok) {
    EXPECT_EQ(Text(out, written), c.expected);
  }
  for (std::size_t i = c.outSize; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
}

// 0x01: four literals; 0x50: copy 4 bytes from 1 back (the run overlaps itself); 0x11: end.
INSTANTIATE_TEST_SUITE_P(
    Dwg, R2004Lz77,
    ::testing::Values(
        Lz77Case{"LiteralThenOverlappingCopy", {0x01, 'a', 'b', 'c', 'd', 0x50, 0x00, 0x11}, 16, true, "abcddddd"},
        Lz77Case{"CopyFurtherBack", {0x01, 'a', 'b', 'c', 'd', 0x6C, 0x00, 0x11}, 16, true, "abcdabcda"},
        Lz77Case{"TrailingLiteralBits", {0x01, 'a', 'b', 'c', 'd', 0x51, 0x00, 'x', 0x11}, 16, true, "abcdddddx"},
        Lz77Case{"EndOfInputEndsTheStream", {0x01, 'a', 'b', 'c', 'd'}, 16, true, "abcd"},
        Lz77Case{"OutputTooSmall", {0x01, 'a', 'b', 'c', 'd', 0x50, 0x00, 0x11}, 6, false, ""},
        Lz77Case{"OffsetBeforeStart", {0x01, 'a', 'b', 'c', 'd', 0x50, 0x05, 0x11}, 16, false, ""},
        Lz77Case{"LiteralCutShort", {0x01, 'a', 'b'}, 16, false, ""},
        Lz77Case{"OperandMissing", {0x01, 'a', 'b', 'c', 'd', 0x20}, 16, false, ""},
        Lz77Case{"EndlessZeroRun", {0x00, 0x00, 0x00}, 16, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class R2007Lz77 : public ::testing::TestWithParam<Lz77Case> {};

TEST_P(R2007Lz77, Decodes) {
  const Lz77Case& c = GetParam();
  Bytes out(c.outSize + 8, 0xEE);
  std::size_t written = 0;
  EXPECT_EQ(Dwg::DecompressR2007(c.stream.data(), c.stream.size(), out.data(), c.outSize, written), c.ok);
  if (c.ok) {
    EXPECT_EQ(Text(out, written), c.expected);
  }
  for (std::size_t i = c.outSize; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Opcode 0x00 announces 8 literals (op + 8); an 8-byte tail is stored in order. 0x30 then 0x00: copy 3 bytes
// from 1 back, no literals after. 0x0F plus 9 announces 32 literals, stored as four 8-byte groups in reverse.
INSTANTIATE_TEST_SUITE_P(
    Dwg, R2007Lz77,
    ::testing::Values(
        Lz77Case{"EightLiterals", Concat({{0x00}, Ascii("ABCDEFGH")}), 16, true, "ABCDEFGH"},
        Lz77Case{"LiteralsThenCopy", Concat({{0x00}, Ascii("ABCDEFGH"), {0x30, 0x00}}), 16, true, "ABCDEFGHHHH"},
        Lz77Case{"BlockOfThirtyTwoIsShuffled", Concat({{0x0F, 0x09}, Ascii("33333333222222221111111100000000")}), 40,
                 true, "00000000111111112222222233333333"},
        Lz77Case{"ThreeByteTailIsReversed", Concat({{0x00}, Ascii("ABCDEFGH"), {0x30, 0x03}, Ascii("zyx")}), 16, true,
                 "ABCDEFGHHHHxyz"},
        Lz77Case{"CopyBeforeStart", Concat({{0x00}, Ascii("ABCDEFGH"), {0x3F, 0x08}}), 32, false, ""},
        Lz77Case{"OutputTooSmall", Concat({{0x00}, Ascii("ABCDEFGH"), {0x30, 0x00}}), 9, false, ""},
        Lz77Case{"LiteralsCutShort", Concat({{0x00}, Ascii("ABC")}), 16, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DwgReedSolomon, DeinterleavesDataBytes) {
  // Two codewords with k = 3, interleaved: byte j of codeword b at b + 2j.
  Bytes raw(2 * 255, 0);
  const std::string a = "abc", b = "xyz";
  for (int j = 0; j < 3; ++j) {
    raw[std::size_t(2 * j)] = std::uint8_t(a[std::size_t(j)]);
    raw[std::size_t(2 * j + 1)] = std::uint8_t(b[std::size_t(j)]);
  }
  Bytes out(6);
  ASSERT_TRUE(Dwg::DeinterleaveReedSolomon(raw.data(), raw.size(), 2, 3, out.data()));
  EXPECT_EQ(Text(out, 6), "abcxyz");
  EXPECT_FALSE(Dwg::DeinterleaveReedSolomon(raw.data(), 5, 2, 3, out.data()));
}

} // namespace
