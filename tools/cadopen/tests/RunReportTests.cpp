/*
 * Pins the exact text of the run report, so a change in escaping, key order or number format fails
 * here. Names are checked first, byte by byte through JsonString; ReportLine is then checked on a
 * filled record and on one with empty lists.
 */
#include <gtest/gtest.h>

#include "RunReport.h"

namespace CadOpen {
namespace {

// Names are bytes: each row a name and the JSON string it must become. Well-formed UTF-8 stays as it is; every
// byte of an ill-formed sequence becomes \udcXX, which surrogateescape decoders turn back into that byte.
TEST(RunReport, JsonStringsKeepEveryByteOfAName) {
  struct Case {
    const char* name;
    // A std::string built with an explicit length can hold a zero byte, which would end a C
    // string.
    std::string bytes;
    std::string json;
  };
  const std::vector<Case> cases = {
      {"plain", "plan.dwg", R"("plan.dwg")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"control characters", std::string("l\n\t\r\x01\x1f\x7f", 7), R"("l\n\t\r\u0001\u001f\u007f")"},
      {"a zero byte", std::string("a\0b", 3), R"("a\u0000b")"},
      {"UTF-8 of two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x90",
       "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x90\""},
      {"Latin-1", "pl\xe9n.dwg", R"("pl\udce9n.dwg")"},
      {"a lone continuation byte", "\x80", R"("\udc80")"},
      {"a sequence cut short at the end", "a\xe2\x82", R"("a\udce2\udc82")"},
      {"a sequence cut short by ASCII",
       "\xe2"
       "a",
       R"("\udce2a")"},
      {"an overlong slash", "\xc0\xaf", R"("\udcc0\udcaf")"},
      {"an overlong of three bytes", "\xe0\x80\xaf", R"("\udce0\udc80\udcaf")"},
      {"a surrogate in UTF-8", "\xed\xa0\x80", R"("\udced\udca0\udc80")"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},
      {"the last code point", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
      {"bytes that never begin one", "\xf8\xff", R"("\udcf8\udcff")"},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.name;
}

TEST(RunReport, ALineHoldsTheWholeRecord) {
  DrawingRecord record;
  record.input = "in/plan.dwg";
  record.outputs = {"out/plan.pdf"};
  record.exitCode = 3;
  record.processorSeconds = 1.25;
  record.peakMemoryBytes = 123456789;
  record.warnings = {"text cut\nat 20000 characters", "one more"};
  // The warning's line break must come out as backslash and n, leaving the final newline as the
  // only real one; 1.25 gains a third decimal.
  EXPECT_EQ(ReportLine(record),
            R"({"input":"in/plan.dwg","outputs":["out/plan.pdf"],"exit_code":3,"processor_seconds":1.250,)"
            R"("peak_memory_bytes":123456789,"warnings":["text cut\nat 20000 characters","one more"]})"
            "\n");
  // Empty lists must still appear as [], with their keys kept.
  record.outputs.clear();
  record.warnings.clear();
  EXPECT_NE(ReportLine(record).find(R"("outputs":[],)"), std::string::npos);
  EXPECT_NE(ReportLine(record).find(R"("warnings":[]})"), std::string::npos);
}

} // namespace
} // namespace CadOpen
