/*
 * Formats numbers, compresses streams and lays out the numbered objects of a PDF while recording
 * where each one starts. Text gathers in a buffer in front of the file, so the current position is
 * the bytes already passed on plus those still buffered; Begin and Close both rely on that sum. An
 * object is reserved first, then written between Begin and End, or by a stream writer that calls
 * both itself. Close comes last, because it turns the recorded places into the cross-reference
 * table and empties the buffer.
 */
#include "PdfFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <new>

namespace Renderer {

// With 3 decimals, -0.05 becomes -50 units, is padded to -0.050 and trimmed to -0.05; 12.5 becomes
// 12500 units, then 12.500, then 12.5.
void AppendPdfNumber(std::string& out, double v, int decimals) {
  // Readers take reals up to about 3.4e38; page coordinates beyond a billion points are far off any page.
  constexpr double kMax = 1e9;
  // This has to come before the clamp, which lets a NaN through; an infinity becomes 0 too, not
  // the limit.
  if (!std::isfinite(v)) v = 0.0;
  v = std::clamp(v, -kMax, kMax);
  char buffer[64];
  char* end = nullptr;
  static constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  if (decimals >= 0 && decimals < static_cast<int>(std::size(kScales))) {
    // A whole number of the last decimal's units, written as an integer with the point put in: far cheaper than
    // to_chars with a precision, which a page's every coordinate goes through. At most 1e15 units: exact in a
    // double and in a long long.
    const long long units = std::llround(v * kScales[decimals]);
    const unsigned long long magnitude = units < 0 ? 0ull - static_cast<unsigned long long>(units) : units;
    char digits[24];
    char* digitsEnd = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int count = static_cast<int>(digitsEnd - digits);
    end = buffer;
    if (units < 0) *end++ = '-';
    if (count <= decimals) {
      *end++ = '0';
      *end++ = '.';
      end = std::fill_n(end, decimals - count, '0');
      end = std::copy(digits, digitsEnd, end);
    } else {
      end = std::copy(digits, digitsEnd - decimals, end);
      if (decimals > 0) {
        *end++ = '.';
        end = std::copy(digitsEnd - decimals, digitsEnd, end);
      }
    }
  } else {
    end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
  }
  // Zeros are trimmed only behind a point: with no decimals, 100 would otherwise shrink to 1.
  if (decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  // The integer path puts no sign on a value that rounds to zero, but to_chars can write
  // -0.0000000, which is trimmed to -0.
  if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
    out += '0';
    return;
  }
  out.append(buffer, end);
}

PdfDeflater::PdfDeflater(int windowBits, int memoryLevel, int level) {
  m_ready = deflateInit2(&m_z, level, Z_DEFLATED, windowBits, memoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

PdfDeflater::~PdfDeflater() {
  if (m_ready) deflateEnd(&m_z);
}

bool PdfDeflater::Run(std::string_view data, int flush, std::string& out) {
  if (!m_ready) return false;
  m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  m_z.avail_in = static_cast<uInt>(data.size());
  for (;;) {
    const std::size_t before = out.size();
    const std::size_t room = std::max<std::size_t>(data.size() / 2, 1 << 14);
    out.resize(before + room);
    m_z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    m_z.avail_out = static_cast<uInt>(room);
    const int status = deflate(&m_z, flush);
    // Cuts the string back to what zlib wrote, so the next round appends directly behind it.
    out.resize(before + room - m_z.avail_out);
    if (status == Z_STREAM_ERROR) return false;
    // Without finishing, used-up input is not enough: a full output area may mean that zlib still
    // holds bytes to hand over.
    if (flush == Z_FINISH ? status == Z_STREAM_END : (m_z.avail_in == 0 && m_z.avail_out != 0)) return true;
    if (status == Z_BUF_ERROR && m_z.avail_in == 0 && flush != Z_FINISH) return true;
  }
}

bool PdfDeflater::Finish(std::string& out) {
  const bool done = Run({}, Z_FINISH, out);
  // Resetting keeps zlib's tables allocated, and it happens after a failure too, so the next
  // stream starts afresh.
  if (m_ready) deflateReset(&m_z);
  return done;
}

PdfFile::PdfFile(Kernel::FileReplacement& file) : m_file(file) {
  // A comment of bytes above 127 tells transfer programs that the file is binary.
  Write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

int PdfFile::Reserve() {
  // The number is the count after the push, so objects start at 1; number 0 is left for the
  // table's free entry.
  m_offsets.push_back(0);
  return static_cast<int>(m_offsets.size());
}

void PdfFile::Begin(int object) {
  m_offsets[object - 1] = m_written + m_buffer.size();
  m_buffer += std::to_string(object);
  m_buffer += " 0 obj\n";
}

void PdfFile::End() { Write("\nendobj\n"); }

void PdfFile::Write(std::string_view text) {
  if (m_buffer.size() + text.size() > (1 << 18)) Flush();
  // A text this long finds the buffer empty, since even one waiting byte would have caused the
  // flush above. Writing it directly therefore keeps the order.
  if (text.size() >= (1 << 18)) {
    m_file.Write(text.data(), text.size());
    m_written += text.size();
    return;
  }
  m_buffer.append(text);
}

void PdfFile::Flush() {
  m_file.Write(m_buffer.data(), m_buffer.size());
  m_written += m_buffer.size();
  m_buffer.clear();
}

void PdfFile::WriteStream(int object, std::string_view entries, std::string_view encoded, std::string_view filter) {
  Begin(object);
  std::string head = "<<";
  head += entries;
  head += " /Filter ";
  head += filter;
  head += " /Length ";
  // The length counts the encoded bytes alone, not the line break written before endstream.
  head += std::to_string(encoded.size());
  head += " >>\nstream\n";
  Write(head);
  Write(encoded);
  Write("\nendstream");
  End();
}

void PdfFile::WriteCompressed(int object, std::string_view entries, std::string_view data) {
  // Compressing a few dozen bytes gains nothing.
  if (data.size() < 128) {
    Begin(object);
    Write("<<" + std::string(entries) + " /Length " + std::to_string(data.size()) + " >>\nstream\n");
    Write(data);
    Write("\nendstream");
    End();
    return;
  }
  PdfDeflater& deflater = data.size() <= kShort ? m_shortDeflater : m_deflater;
  std::string compressed;
  // Compression ends before Begin is called, so a failure here leaves no half-written object
  // behind.
  if (!deflater.Add(data, compressed) || !deflater.Finish(compressed)) throw std::bad_alloc();
  WriteStream(object, entries, compressed);
}

void PdfFile::Close(int catalog, int info) {
  // Taken before the table is written, as startxref must give the place where the table begins.
  const std::uint64_t xref = m_written + m_buffer.size();
  std::string table = "xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::uint64_t offset : m_offsets) {
    char line[24];
    const std::string digits = std::to_string(offset);
    // Each entry is exactly 20 bytes, ten digits and ten fixed characters, because readers find an
    // entry by multiplying. Offset 1234 becomes 0000001234.
    std::fill(line, line + 10, '0');
    std::copy(digits.begin(), digits.end(), line + 10 - std::min<std::size_t>(digits.size(), 10));
    std::copy_n(" 00000 n \n", 10, line + 10);
    table.append(line, 20);
  }
  table += "trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(catalog) + " 0 R";
  // Object numbers start at 1, so 0 stands for no information dictionary.
  if (info) table += " /Info " + std::to_string(info) + " 0 R";
  table += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  Write(table);
  Flush();
}

} // namespace Renderer
