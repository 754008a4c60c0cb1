#pragma once
// The releases of the DWG format before R13, in the order they came out. Their magic strings do not sort that
// way as text ("AC2.10" is older than "AC1001"), so releases are compared through this order only.

#include <string_view>

namespace PreR13 {

enum class Release { Unknown, R1_2, R1_4, R2_0, R2_1, R2_21, R2_22, R2_4, R2_5, R2_6, R9, R10, R11 };

// The release of a file's first six bytes; Unknown for R13 and later, and for anything else.
Release ReleaseFromMagic(std::string_view magic);
// "R11/R12" and the like, for messages.
const char* ReleaseName(Release r);

} // namespace PreR13
