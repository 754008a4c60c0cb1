#include "Container.h"

#include <string_view>

namespace Dwg {

ContainerStatus ReadContainer(std::vector<std::uint8_t> file, Sections& out, std::string& why) {
  out = Sections{};
  if (file.size() < 0x80) {
    why = "file too short for a DWG header";
    return file.size() >= 6 && file[0] == 'A' && file[1] == 'C' ? ContainerStatus::Corrupt : ContainerStatus::NotDwg;
  }
  const std::string_view magic(reinterpret_cast<const char*>(file.data()), 6);
  const Version v = VersionFromMagic(magic);
  out.version = v;
  out.maintenance = file[0x0B];
  out.codePage = file[0x13] | (file[0x14] << 8);
  switch (v) {
    case Version::Unknown: why = "not a DWG file"; return ContainerStatus::NotDwg;
    case Version::PreR13:
      // "MC0.0" is five characters and a zero byte.
      why = "DWG release " + std::string(magic.substr(0, magic.find('\0'))) + " (before R13) is not supported";
      return ContainerStatus::PreR13;
    case Version::R13:
    case Version::R14:
    case Version::R2000: return ReadContainerR2000(std::move(file), out, why);
    case Version::R2004:
    case Version::R2007:
    case Version::R2010:
    case Version::R2013:
    case Version::R2018: break;
  }
  // From R2004 on, bit 0 of the security flags marks a drawing whose data is encrypted under a password.
  if (file[0x18] & 1) {
    why = "the drawing is password-protected (encrypted)";
    return ContainerStatus::Encrypted;
  }
  return v == Version::R2007 ? ReadContainerR2007(file, out, why) : ReadContainerR2004(file, out, why);
}

} // namespace Dwg
