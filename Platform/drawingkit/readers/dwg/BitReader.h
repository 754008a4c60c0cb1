#pragma once
// A bounded reader of the DWG bit stream: bits are taken from the most significant bit of each byte first, and
// every multi-byte raw value is little-endian. A read past the end of the window, or a code the format does not
// allow, sets a sticky error and yields zero; callers check Ok() once after a group of reads instead of after
// every field, and never see data from outside the window.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Version.h"

namespace Dwg {

struct Point2 {
  double x = 0, y = 0;
};
struct Point3 {
  double x = 0, y = 0, z = 0;
};

// A colour as table records, header variables and R13-R2000 entities store it. From R2004 on, rgb carries the
// colour method in its top byte (0xC0 by layer, 0xC1 by block, 0xC2 true colour, 0xC3 ACI, 0xC8 none).
struct CmColor {
  std::int16_t index = 0;
  std::uint32_t rgb = 0;
  std::string name;
  std::string book;
};

// An entity's colour from R2004 on: a colour-book reference keeps its RGB in a DBCOLOR object whose handle is the
// first one of the entity's handle stream.
struct EntityColor {
  std::int16_t index = 256;
  std::uint32_t rgb = 0;
  std::uint32_t transparency = 0;
  bool hasRgb = false;
  bool hasTransparency = false;
  bool isBookReference = false;
  std::string name;
  std::string book;
};

struct HandleRef {
  std::uint8_t code = 0;
  std::uint64_t value = 0;
};

class BitReader {
public:
  BitReader() = default;
  // The window is bytes [0, sizeBytes) of data; reading starts at bit 0.
  BitReader(const std::uint8_t* data, std::size_t sizeBytes, Version version = Version::R2000);

  Version GetVersion() const noexcept { return m_version; }
  void SetVersion(Version v) noexcept { m_version = v; }
  // Drawing code page (file header 0x13) for the 8-bit strings of R13-R2004.
  void SetCodePage(int codePage) noexcept { m_codePage = codePage; }
  // R2007+: T fields are read from this reader (the object's string stream) instead of this one.
  void SetStringStream(BitReader* strings) noexcept { m_strings = strings; }

  bool Ok() const noexcept { return !m_error; }
  void Fail() noexcept { m_error = true; }
  std::uint64_t Position() const noexcept { return m_pos; }
  std::uint64_t End() const noexcept { return m_end; }
  std::uint64_t BitsLeft() const noexcept { return m_pos <= m_end ? m_end - m_pos : 0; }
  // Moves to bit position pos; positions past the end fail.
  void Seek(std::uint64_t pos) noexcept;
  // Shrinks the window to end at bit end (never grows it).
  void SetEnd(std::uint64_t end) noexcept;
  void AlignToByte() noexcept { Seek((m_pos + 7) & ~std::uint64_t(7)); }
  // Whether n more items of at least minBits each can still be in the stream: guards counts read from the file
  // before anything is allocated for them.
  bool CanHold(std::uint64_t n, std::uint64_t minBits) noexcept;

  bool B();
  std::uint8_t BB();
  std::uint8_t B3();
  std::uint8_t RC();
  std::uint16_t RS();
  std::uint32_t RL();
  std::uint64_t RLL();
  double RD();
  std::int16_t BS();
  std::int32_t BL();
  std::uint64_t BLL();
  double BD();
  double DD(double fallback);
  std::int32_t MC();
  std::uint64_t UMC();
  std::uint32_t MS();
  HandleRef HRaw();
  // An absolute handle; relative codes resolve against reference (the handle of the object being read).
  std::uint64_t H(std::uint64_t reference = 0);
  // Text in UTF-8: TV (code page) before R2007, TU (UTF-16) from R2007, read from the string stream when set.
  std::string T();
  std::string TV();
  std::string TU();
  CmColor CMC();
  EntityColor ENC();
  Point3 BE();
  double BT();
  std::uint16_t OT();
  Point2 RD2();
  Point3 RD3();
  Point2 BD2();
  Point3 BD3();
  Point2 DD2(const Point2& fallback);
  Point3 DD3(const Point3& fallback);
  // Raw bytes at the current bit position; fails when they are not all there.
  bool Bytes(void* out, std::size_t n);
  void SkipBytes(std::uint64_t n);

private:
  std::uint64_t Bits(unsigned n);
  std::uint64_t Overrun();

  const std::uint8_t* m_data = nullptr;
  std::uint64_t m_bytes = 0; // bytes at m_data (the window may end before them)
  std::uint64_t m_pos = 0;
  std::uint64_t m_end = 0;
  Version m_version = Version::R2000;
  int m_codePage = 30;
  bool m_error = false;
  BitReader* m_strings = nullptr;
};

// UTF-8 from bytes in a DWG code page (file header 0x13), with the \U+XXXX escapes of 8-bit text decoded.
std::string DecodeCodePageText(const std::uint8_t* bytes, std::size_t n, int codePage);
std::string Utf16ToUtf8(const std::u16string& s);
// Text with its \U+XXXX escapes turned into the characters they name.
std::string DecodeUnicodeEscapes(const std::string& s);

} // namespace Dwg
