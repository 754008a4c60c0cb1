#pragma once
// The code pages of DWG files: the number a file's header records (at 0x13 of an R13 or later file, in the header
// variables of R11 and R12), the name the $DWGCODEPAGE header variable gives it, and the character set its 8-bit
// texts are read in. One table for the readers of every release, so that a drawing names and reads its page alike
// whichever release wrote it, and as the DXF reader reads a DXF file that names the same page.

namespace Dwg {

struct CodePage {
  const char* name;    // as $DWGCODEPAGE gives it: "ANSI_1252", "DOS850", "GB2312" ...
  const char* charset; // the iconv name its texts are converted from
};

// The page of a header's number. 0 (no page recorded) and numbers without a page read as ANSI_1252, the page
// almost every drawing is in and the one a database without $DWGCODEPAGE is taken to be in.
CodePage CodePageOf(int number);

} // namespace Dwg
