#pragma once
// What both LZ77 variants share: the streams' state and the back-reference copy.

#include <cstddef>
#include <cstdint>

namespace Dwg {

// Appends count bytes taken from offset bytes before the end of out[0, written). Byte by byte on purpose: the
// source may overlap what is being written, which is how a short pattern repeats. False, writing nothing, when
// the offset reaches before the start or the bytes would not fit in outSize.
inline bool CopyBackReference(std::uint8_t* out, std::size_t outSize, std::size_t& written, std::size_t offset,
                              std::size_t count) {
  if (offset == 0 || offset > written || count > outSize - written) return false;
  std::uint8_t* dst = out + written;
  const std::uint8_t* src = dst - offset;
  for (std::size_t i = 0; i < count; ++i) dst[i] = src[i];
  written += count;
  return true;
}

// The input read so far and the output written so far. A failed step clears m_ok, which every later step checks.
class Lz77Stream {
public:
  Lz77Stream(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize)
      : m_in(in), m_inSize(inSize), m_out(out), m_outSize(outSize) {}

protected:
  bool CopyBack(std::size_t offset, std::size_t count) {
    return m_ok = CopyBackReference(m_out, m_outSize, m_written, offset, count);
  }

  const std::uint8_t* m_in;
  std::size_t m_inSize;
  std::uint8_t* m_out;
  std::size_t m_outSize;
  std::size_t m_pos = 0;
  std::size_t m_written = 0;
  bool m_ok = true;
};

} // namespace Dwg
