#include "CodePages.h"

#include <array>

namespace Dwg {
namespace {

constexpr CodePage kDefault = {"ANSI_1252", "CP1252"};

// By number. The character sets are those the DXF reader converts the same names from: the Windows pages for the
// East Asian ones (GB2312 as code page 936, BIG5 as 950, which hold them and their extensions), and Windows-1252
// for ASCII, whose writers put Western letters in it all the same.
constexpr std::array<CodePage, 45> kPages = {{
    kDefault,                    // 0: none recorded
    {"ASCII", "CP1252"},         // 1
    {"ISO8859-1", "ISO-8859-1"}, // 2
    {"ISO8859-2", "ISO-8859-2"}, // 3
    {"ISO8859-3", "ISO-8859-3"}, // 4
    {"ISO8859-4", "ISO-8859-4"}, // 5
    {"ISO8859-5", "ISO-8859-5"}, // 6
    {"ISO8859-6", "ISO-8859-6"}, // 7
    {"ISO8859-7", "ISO-8859-7"}, // 8
    {"ISO8859-8", "ISO-8859-8"}, // 9
    {"ISO8859-9", "ISO-8859-9"}, // 10
    {"DOS437", "CP437"},         // 11
    {"DOS850", "CP850"},         // 12
    {"DOS852", "CP852"},         // 13
    {"DOS855", "CP855"},         // 14
    {"DOS857", "CP857"},         // 15
    {"DOS860", "CP860"},         // 16
    {"DOS861", "CP861"},         // 17
    {"DOS863", "CP863"},         // 18
    {"DOS864", "CP864"},         // 19
    {"DOS865", "CP865"},         // 20
    {"DOS869", "CP869"},         // 21
    {"DOS932", "CP932"},         // 22
    {"MACINTOSH", "MACINTOSH"},  // 23
    {"BIG5", "CP950"},           // 24
    {"KSC5601", "CP949"},        // 25
    {"JOHAB", "JOHAB"},          // 26
    {"DOS866", "CP866"},         // 27
    {"ANSI_1250", "CP1250"},     // 28
    {"ANSI_1251", "CP1251"},     // 29
    {"ANSI_1252", "CP1252"},     // 30
    {"GB2312", "CP936"},         // 31
    {"ANSI_1253", "CP1253"},     // 32
    {"ANSI_1254", "CP1254"},     // 33
    {"ANSI_1255", "CP1255"},     // 34
    {"ANSI_1256", "CP1256"},     // 35
    {"ANSI_1257", "CP1257"},     // 36
    {"ANSI_874", "CP874"},       // 37
    {"ANSI_932", "CP932"},       // 38
    {"ANSI_936", "CP936"},       // 39
    {"ANSI_949", "CP949"},       // 40
    {"ANSI_950", "CP950"},       // 41
    {"ANSI_1361", "CP1361"},     // 42
    kDefault,                    // 43: UTF-16, which 8-bit text cannot be in
    {"ANSI_1258", "CP1258"},     // 44
}};

} // namespace

CodePage CodePageOf(int number) {
  if (number < 0 || number >= int(kPages.size())) return kDefault;
  return kPages[std::size_t(number)];
}

} // namespace Dwg
