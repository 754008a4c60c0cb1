// The code page table of DWG headers: the names the header variable gives the numbers, and the texts of each page
// read as the DXF reader reads a DXF file naming the same page, so that a DWG and the DXF written from it agree.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "../dxf/DxfCodePages.h"
#include "BitReader.h"
#include "CodePages.h"

namespace {

TEST(DwgCodePages, NumbersNameTheirPages) {
  const struct {
    int number;
    const char* name;
  } cases[] = {
      {1, "ASCII"},
      {2, "ISO8859-1"},
      {11, "DOS437"},
      {22, "DOS932"},
      {23, "MACINTOSH"},
      {24, "BIG5"},
      {25, "KSC5601"},
      {27, "DOS866"},
      {28, "ANSI_1250"},
      {30, "ANSI_1252"},
      {31, "GB2312"},
      {32, "ANSI_1253"},
      {39, "ANSI_936"},
      {42, "ANSI_1361"},
      {44, "ANSI_1258"},
      // None recorded, UTF-16 (no page of 8-bit text) and numbers past the table: the page nearly all drawings use.
      {0, "ANSI_1252"},
      {43, "ANSI_1252"},
      {45, "ANSI_1252"},
      {-1, "ANSI_1252"},
      {65535, "ANSI_1252"},
  };
  for (const auto& c : cases) EXPECT_STREQ(Dwg::CodePageOf(c.number).name, c.name) << c.number;
}

// Every page's texts convert, and to what the DXF reader makes of the same bytes under the page's name.
TEST(DwgCodePages, TextsReadAsTheDxfReaderReadsThem) {
  // A Western letter, and a pair that is one character in each East Asian page.
  const std::string bytes = "A\xE9 \xB0\xA1";
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (int number = 0; number <= 45; ++number) {
    const iconv_t converter = iconv_open("UTF-8", Dwg::CodePageOf(number).charset);
    EXPECT_NE(converter, iconv_t(-1)) << Dwg::CodePageOf(number).charset;
    if (converter != iconv_t(-1)) iconv_close(converter);
    const std::string dwg = Dwg::DecodeCodePageText(raw, bytes.size(), number);
    DxfIn::TextDecoder dxf;
    dxf.SetCodePage(Dwg::CodePageOf(number).name);
    EXPECT_EQ(dwg, dxf.Decode(bytes).toUtf8()) << number << " " << Dwg::CodePageOf(number).name;
  }
  // GB2312 is read as its Windows page, which holds its extensions too.
  const std::string extension = "\x81\x40"; // outside GB2312, in code page 936
  EXPECT_EQ(Dwg::DecodeCodePageText(reinterpret_cast<const std::uint8_t*>(extension.data()), 2, 31), "\xE4\xB8\x82");
}

} // namespace
