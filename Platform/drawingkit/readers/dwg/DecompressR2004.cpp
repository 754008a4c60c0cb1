#include "Decompress.h"
#include "Lz77Copy.h"

#include <cstring>

namespace Dwg {
namespace {

class Lz77R2004 : Lz77Stream {
public:
  using Lz77Stream::Lz77Stream;

  bool Run(std::size_t& written) {
    written = 0;
    int op = Next();
    if (op < 0) return Finish(written);
    if (op < 0x10) {
      if (!CopyLiteral(LiteralLength(op))) return false;
      op = Next();
    } else if (op > 0x11) {
      // A first byte above 0x11 is a plain literal run (nothing precedes it to refer back to).
      if (!CopyLiteral(std::size_t(op - 0x11))) return false;
      op = Next();
    }
    while (op >= 0 && op != 0x11 && m_ok) {
      std::size_t count = 0, offset = 0;
      int next = op;
      if (op >= 0x40) {
        count = std::size_t(op >> 4) - 1;
        const int b = Operand();
        offset = std::size_t(((op >> 2) & 3) | (b << 2)) + 1;
      } else if (op >= 0x20) {
        count = LongCount(op, 0x1F);
        const int b1 = Operand();
        const int b2 = Operand();
        offset = std::size_t((b1 >> 2) | (b2 << 6)) + 1;
        next = b1;
      } else if (op >= 0x10) {
        count = LongCount(op, 0x07);
        const int b1 = Operand();
        const int b2 = Operand();
        offset = std::size_t(((op & 8) << 11) | (b1 >> 2) | (b2 << 6)) + 0x4000;
        next = b1;
      } else {
        return false;
      }
      if (!m_ok || !CopyBack(offset, count)) return false;
      std::size_t lit = std::size_t(next & 3);
      if (lit == 0) {
        op = Next();
        if (op < 0) break;
        if (op >= 0x10) continue;
        lit = LiteralLength(op);
      }
      if (!CopyLiteral(lit)) return false;
      op = Next();
    }
    return Finish(written);
  }

private:
  // -1 at the end of the input.
  int Next() { return m_pos < m_inSize ? m_in[m_pos++] : -1; }

  // A byte an instruction needs: missing, the stream is cut short.
  int Operand() {
    if (m_pos < m_inSize) return m_in[m_pos++];
    m_ok = false;
    return 0;
  }

  // Each zero byte adds 0xFF; the first non-zero byte ends the run. A run that never ends fails.
  std::size_t Extension() {
    std::size_t n = 0;
    for (;;) {
      if (m_pos >= m_inSize) {
        m_ok = false;
        return 0;
      }
      const int b = m_in[m_pos++];
      if (b != 0) return n + std::size_t(b);
      n += 0xFF;
    }
  }

  std::size_t LiteralLength(int op) {
    std::size_t n = std::size_t(op & 0x0F);
    if (n == 0) n = 0x0F + Extension();
    return n + 3;
  }

  std::size_t LongCount(int op, int mask) {
    std::size_t n = std::size_t(op & mask);
    if (n == 0) n = std::size_t(mask) + Extension();
    return n + 2;
  }

  bool CopyLiteral(std::size_t n) {
    if (!m_ok || n > m_inSize - m_pos || n > m_outSize - m_written) return m_ok = false;
    std::memcpy(m_out + m_written, m_in + m_pos, n);
    m_pos += n;
    m_written += n;
    return true;
  }

  bool Finish(std::size_t& written) {
    written = m_written;
    return m_ok;
  }
};

} // namespace

bool DecompressR2004(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                     std::size_t& written) {
  return Lz77R2004(in, inSize, out, outSize).Run(written);
}

bool DeinterleaveReedSolomon(const std::uint8_t* raw, std::size_t rawSize, std::size_t blockCount, std::size_t k,
                             std::uint8_t* out) {
  if (blockCount == 0 || k == 0 || k > 255 || blockCount > rawSize / k) return false;
  for (std::size_t b = 0; b < blockCount; ++b)
    for (std::size_t j = 0; j < k; ++j) out[b * k + j] = raw[b + j * blockCount];
  return true;
}

} // namespace Dwg
