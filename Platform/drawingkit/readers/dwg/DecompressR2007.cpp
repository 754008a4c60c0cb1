#include <array>
#include <cstring>

#include "Decompress.h"
#include "Lz77Copy.h"

namespace Dwg {
namespace {

// Literal runs are stored shuffled: whole 32-byte blocks have their four 8-byte groups reversed, and a shorter
// tail of r bytes is permuted by this table (output byte i comes from source byte kTail[r][i]).
constexpr std::array<std::array<std::uint8_t, 32>, 32> kTail = {{
    {},
    {0},
    {1, 0},
    {2, 1, 0},
    {0, 1, 2, 3},
    {4, 0, 1, 2, 3},
    {5, 1, 2, 3, 4, 0},
    {6, 5, 1, 2, 3, 4, 0},
    {0, 1, 2, 3, 4, 5, 6, 7},
    {8, 0, 1, 2, 3, 4, 5, 6, 7},
    {9, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {10, 9, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7},
    {12, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7},
    {13, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {14, 13, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {9, 10, 11, 12, 13, 14, 15, 16, 8, 0, 1, 2, 3, 4, 5, 6, 7},
    {17, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {18, 17, 16, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {20, 16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {21, 20, 16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {22, 21, 20, 16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {17, 18, 19, 20, 21, 22, 23, 24, 16, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {25, 17, 18, 19, 20, 21, 22, 23, 24, 16, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {26, 25, 17, 18, 19, 20, 21, 22, 23, 24, 16, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {24, 25, 26, 27, 16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {28, 24, 25, 26, 27, 16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {29, 28, 24, 25, 26, 27, 16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {30, 26, 27, 28, 29, 18, 19, 20, 21, 22, 23, 24, 25, 10, 11, 12, 13, 14, 15, 16, 17, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0},
}};

class Lz77R2007 : Lz77Stream {
public:
  using Lz77Stream::Lz77Stream;

  bool Run(std::size_t& written) {
    written = 0;
    if (m_inSize == 0) return true;
    int op = Byte();
    std::size_t n = 0;
    if ((op & 0xF0) == 0x20) {
      m_pos += 2;
      n = std::size_t(Byte() & 7);
    }
    while (m_ok && m_pos < m_inSize) {
      if (n == 0) n = LiteralLength(op);
      if (!CopyLiteral(n)) break;
      n = 0;
      if (m_pos >= m_inSize) break;
      op = Byte();
      std::size_t offset = 0, length = 0;
      Instruction(op, offset, length);
      for (;;) {
        if (!m_ok || !CopyBack(offset, length)) break;
        n = std::size_t(op & 7);
        if (n != 0 || m_pos >= m_inSize) break;
        op = Byte();
        if ((op >> 4) == 0) break;
        if ((op >> 4) == 0x0F) op &= 0x0F;
        Instruction(op, offset, length);
      }
    }
    written = m_written;
    return m_ok;
  }

private:
  int Byte() {
    if (m_pos < m_inSize) return m_in[m_pos++];
    m_ok = false;
    return 0;
  }

  std::size_t LiteralLength(int op) {
    std::size_t n = std::size_t(op) + 8;
    if (n == 0x17) {
      const int b = Byte();
      n += std::size_t(b);
      if (b == 0xFF) {
        std::size_t w;
        do {
          w = std::size_t(Byte());
          w |= std::size_t(Byte()) << 8;
          n += w;
        } while (w == 0xFFFF && m_ok);
      }
    }
    return n;
  }

  void Instruction(int& op, std::size_t& offset, std::size_t& length) {
    switch (op >> 4) {
      case 0: {
        length = std::size_t(op & 0x0F) + 0x13;
        const int b = Byte();
        op = Byte();
        length += std::size_t((op >> 3) & 0x10);
        offset = std::size_t(b) + (std::size_t(op & 0x78) << 5) + 1;
        break;
      }
      case 1: {
        length = std::size_t(op & 0x0F) + 3;
        const int b = Byte();
        op = Byte();
        offset = std::size_t(b) + (std::size_t(op & 0xF8) << 5) + 1;
        break;
      }
      case 2: {
        offset = std::size_t(Byte());
        offset |= std::size_t(Byte()) << 8;
        length = std::size_t(op & 7);
        if ((op & 8) == 0) {
          op = Byte();
          length += std::size_t(op & 0xF8);
        } else {
          offset += 1;
          length += std::size_t(Byte()) << 3;
          op = Byte();
          length += (std::size_t(op & 0xF8) << 8) + 0x100;
        }
        break;
      }
      default:
        length = std::size_t(op >> 4);
        offset = std::size_t(op & 0x0F);
        op = Byte();
        offset += (std::size_t(op & 0xF8) << 1) + 1;
        break;
    }
  }

  bool CopyLiteral(std::size_t n) {
    if (!m_ok || n > m_inSize - m_pos || n > m_outSize - m_written) return m_ok = false;
    const std::uint8_t* src = m_in + m_pos;
    std::uint8_t* dst = m_out + m_written;
    std::size_t left = n;
    while (left >= 32) {
      std::memcpy(dst, src + 24, 8);
      std::memcpy(dst + 8, src + 16, 8);
      std::memcpy(dst + 16, src + 8, 8);
      std::memcpy(dst + 24, src, 8);
      src += 32;
      dst += 32;
      left -= 32;
    }
    for (std::size_t i = 0; i < left; ++i) dst[i] = src[kTail[left][i]];
    m_pos += n;
    m_written += n;
    return true;
  }
};

} // namespace

bool DecompressR2007(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                     std::size_t& written) {
  return Lz77R2007(in, inSize, out, outSize).Run(written);
}

} // namespace Dwg
