/*
 * Maps the version string at the start of a file to a release through one table, and a release to
 * its display text through a switch.
 */
#include "Release.h"

namespace PreR13 {

Release ReleaseFromMagic(std::string_view magic) {
  struct Row {
    std::string_view magic;
    Release release;
  };
  static constexpr Row rows[] = {
      {"AC1.2", Release::R1_2},   {"AC1.40", Release::R1_4},  {"AC1.50", Release::R2_0}, {"AC2.10", Release::R2_1},
      {"AC2.21", Release::R2_21}, {"AC2.22", Release::R2_22}, {"AC1001", Release::R2_4}, {"AC1002", Release::R2_5},
      {"AC1003", Release::R2_6},  {"AC1004", Release::R9},    {"AC1006", Release::R10},  {"AC1009", Release::R11},
  };
  // Each row is compared over its own length, so "AC1.2" matches whatever the sixth byte is. Input
  // shorter than a row cannot match it, and empty input ends as Unknown.
  for (const Row& row : rows)
    if (magic.substr(0, row.magic.size()) == row.magic) return row.release;
  return Release::Unknown;
}

const char* ReleaseName(Release r) {
  switch (r) {
    case Release::Unknown: return "unknown";
    case Release::R1_2: return "R1.2";
    case Release::R1_4: return "R1.4";
    case Release::R2_0: return "R2.05";
    case Release::R2_1: return "R2.10";
    case Release::R2_21: return "R2.21";
    case Release::R2_22: return "R2.22";
    case Release::R2_4: return "R2.4";
    case Release::R2_5: return "R2.5";
    case Release::R2_6: return "R2.6";
    case Release::R9: return "R9";
    case Release::R10: return "R10";
    case Release::R11: return "R11/R12";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

} // namespace PreR13
