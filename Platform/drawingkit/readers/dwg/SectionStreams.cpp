#include "SectionStreams.h"

#include <algorithm>
#include <cstring>

namespace Dwg {

const std::uint8_t kHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                          0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const std::uint8_t kClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                           0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

bool LocateStringStream(const BitReader& base, std::uint64_t dataStart, std::uint64_t handleStart, BitReader& strings) {
  strings = base;
  strings.SetStringStream(nullptr);
  if (handleStart < dataStart + 1) {
    strings.SetEnd(0);
    return handleStart == dataStart;
  }
  const std::uint64_t flagBit = handleStart - 1;
  strings.Seek(flagBit);
  if (!strings.B()) {
    strings.Seek(0);
    strings.SetEnd(0);
    return true;
  }
  if (flagBit < dataStart + 16) return false;
  strings.Seek(flagBit - 16);
  std::uint64_t length = strings.RS();
  std::uint64_t end = flagBit - 16;
  if (length & 0x8000) {
    if (end < dataStart + 16) return false;
    strings.Seek(end - 16);
    const std::uint64_t hi = strings.RS();
    length = (length & 0x7FFF) | (hi << 15);
    end -= 16;
  }
  if (!strings.Ok() || length > end - dataStart) return false;
  strings.Seek(end - length);
  strings.SetEnd(end);
  return strings.Ok();
}

bool OpenSectionStreams(const std::vector<std::uint8_t>& bytes, const std::uint8_t* sentinel, Version version,
                        std::uint8_t maintenance, int codePage, StreamSet& out) {
  if (bytes.size() < 20 + 2 || std::memcmp(bytes.data(), sentinel, 16) != 0) return false;
  BitReader r(bytes.data(), bytes.size(), version);
  r.SetCodePage(codePage);
  r.Seek(16 * 8);
  const std::uint64_t size = r.RL();
  const bool hasHighSize = version >= Version::R2018 || (version >= Version::R2010 && maintenance > 3);
  if (hasHighSize) r.RL();
  if (version < Version::R2007) {
    const std::uint64_t start = r.Position();
    if (size > bytes.size() - start / 8) return false;
    out.data = r;
    out.data.SetEnd(start + size * 8);
    out.handles = out.data;
    out.strings = BitReader();
    return r.Ok();
  }
  const std::uint64_t bitSizePos = r.Position();
  const std::uint64_t bitSize = r.RL();
  if (!r.Ok() || bitSize > std::uint64_t(bytes.size()) * 8 - bitSizePos) return false;
  const std::uint64_t dataStart = r.Position();
  const std::uint64_t handleStart = bitSizePos + bitSize;
  if (handleStart < dataStart) return false;
  out.handles = r;
  out.handles.Seek(handleStart);
  if (!LocateStringStream(r, dataStart, handleStart, out.strings)) return false;
  out.data = r;
  out.data.SetEnd(handleStart);
  out.data.SetStringStream(&out.strings);
  out.handles.SetStringStream(&out.strings);
  return true;
}

} // namespace Dwg
