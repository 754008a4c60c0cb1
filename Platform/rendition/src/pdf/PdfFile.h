#pragma once
// The file structure of a PDF: numbered objects written in any order, each one's place kept for the cross-reference
// table, and Flate-compressed streams. Numbers are written with std::to_chars (no locale), to a fixed number of
// decimals with the trailing zeros left off.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "Kernel/FileReplacement.h"

namespace Renderer {

// Appends v with at most `decimals` decimals; values beyond what readers take (and non-finite ones) are held in.
void AppendPdfNumber(std::string& out, double v, int decimals = 3);

// Compresses what it is given, appending the compressed bytes to a string.
class PdfDeflater {
public:
  // zlib's level (1 fastest, 9 smallest). On the generated 10 MB drawing's 3.9 MB of page content, level 6
  // takes 0.19 s for 1.10 MB, 4 takes 0.05 s for 1.16 MB, 1 takes 0.03 s for 1.25 MB.
  static constexpr int kLevel = 4;
  // zlib's defaults: a window of 32 KiB (bits 15) and a hash of 32 Ki entries (memory level 8).
  explicit PdfDeflater(int windowBits = 15, int memoryLevel = 8, int level = kLevel);
  ~PdfDeflater();
  PdfDeflater(const PdfDeflater&) = delete;
  PdfDeflater& operator=(const PdfDeflater&) = delete;
  // False when zlib failed (out of memory); the output is then incomplete.
  bool Add(std::string_view data, std::string& out) { return Run(data, Z_NO_FLUSH, out); }
  // Ends the compressed data; the deflater starts over afterwards.
  bool Finish(std::string& out);

private:
  bool Run(std::string_view data, int flush, std::string& out);
  z_stream m_z{};
  bool m_ready = false;
};

class PdfFile {
public:
  explicit PdfFile(Kernel::FileReplacement& file);
  // A new object number, its object to be written later.
  int Reserve();
  // Starts object n ("n 0 obj"); End closes it.
  void Begin(int object);
  void End();
  void Write(std::string_view text);
  // Object n: the dictionary entries, then the stream of the encoded bytes (the length and filter added).
  void WriteStream(int object, std::string_view entries, std::string_view encoded,
                   std::string_view filter = "/FlateDecode");
  // The same for bytes to be compressed (short ones are written as they are).
  void WriteCompressed(int object, std::string_view entries, std::string_view data);
  // The cross-reference table and trailer; every reserved object must have been written.
  void Close(int catalog, int info);
  // False once a write failed; the file's reason is then in the replacement.
  bool IsOk() const { return m_file.IsOk(); }

private:
  void Flush();
  Kernel::FileReplacement& m_file;
  std::string m_buffer;
  std::uint64_t m_written = 0;          // bytes passed to the file
  std::vector<std::uint64_t> m_offsets; // by object number - 1; 0 until written
  // Kept for every stream WriteCompressed writes: a deflater made for each of hundreds of glyph procedures
  // would take and give back its quarter megabyte of tables each time (the heap grown and trimmed, pages
  // faulted in anew). Short streams use a small window and hash, which also clear faster between streams.
  static constexpr std::size_t kShort = 4096;
  PdfDeflater m_shortDeflater{12, 3};
  PdfDeflater m_deflater;
};

} // namespace Renderer
