#pragma once
// The bit streams of a framed section (Header, Classes) and of object records. From R2007 on, a section or object
// keeps its strings in a stream at the end of its data area and its handles in a stream after it; before R2007
// everything but an object's handles is inline.

#include <cstdint>
#include <vector>

#include "BitReader.h"

namespace Dwg {

// The data reader's T() reads from strings, so a set stays where it was opened.
struct StreamSet {
  StreamSet() = default;
  StreamSet(const StreamSet&) = delete;
  StreamSet& operator=(const StreamSet&) = delete;

  BitReader data;
  BitReader strings;
  BitReader handles;
};

// Sentinels that open the Header and Classes sections.
extern const std::uint8_t kHeaderSentinel[16];
extern const std::uint8_t kClassesSentinel[16];

// Opens a framed section: start sentinel, RL size (+ RL high size where the release has it, + RL bit size from
// R2007), then the bit stream. The readers borrow bytes; the StreamSet must not outlive them.
bool OpenSectionStreams(const std::vector<std::uint8_t>& bytes, const std::uint8_t* sentinel, Version version,
                        std::uint8_t maintenance, int codePage, StreamSet& out);

// Finds the R2007+ string stream that ends just before bit handleStart of base: the flag bit there says whether
// there is one, and a 16- or 31-bit length before it says where it begins. strings is left empty when there is
// none; false when the length points outside [dataStart, handleStart).
bool LocateStringStream(const BitReader& base, std::uint64_t dataStart, std::uint64_t handleStart, BitReader& strings);

} // namespace Dwg
