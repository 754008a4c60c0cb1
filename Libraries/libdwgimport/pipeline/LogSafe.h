#pragma once
// Text from a drawing or the file system made safe for one log line: control characters become '?', so that a
// name cannot break the line or forge another. Every log line that carries such text passes it through here.

#include <string>
#include <string_view>

namespace DwgImport {

inline std::string LogSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return safe;
}

} // namespace DwgImport
