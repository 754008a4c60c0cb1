#include "Version.h"

namespace Dwg {

Version VersionFromMagic(std::string_view magic) {
  if (magic.size() < 6 || magic.substr(0, 2) != "AC")
    return magic.substr(0, 2) == "MC" ? Version::PreR13 : Version::Unknown;
  magic = magic.substr(0, 6);
  if (magic == "AC1010" || magic == "AC1011" || magic == "AC1012" || magic == "AC1013") return Version::R13;
  if (magic == "AC1014") return Version::R14;
  if (magic == "AC1015") return Version::R2000;
  if (magic == "AC1018") return Version::R2004;
  if (magic == "AC1021") return Version::R2007;
  if (magic == "AC1024") return Version::R2010;
  if (magic == "AC1027") return Version::R2013;
  if (magic == "AC1032") return Version::R2018;
  // "AC1.2", "AC1.40", "AC2.10", "AC1001".."AC1009": the pre-R13 entity-list format.
  if (magic.substr(0, 3) == "AC1" && (magic[3] == '.' || magic.substr(3, 2) == "00")) return Version::PreR13;
  if (magic.substr(0, 4) == "AC2.") return Version::PreR13;
  return Version::Unknown;
}

const char* VersionName(Version v) {
  switch (v) {
    case Version::Unknown: return "unknown";
    case Version::PreR13: return "pre-R13";
    case Version::R13: return "R13";
    case Version::R14: return "R14";
    case Version::R2000: return "R2000";
    case Version::R2004: return "R2004";
    case Version::R2007: return "R2007";
    case Version::R2010: return "R2010";
    case Version::R2013: return "R2013";
    case Version::R2018: return "R2018";
  }
  return "unknown";
}

} // namespace Dwg
