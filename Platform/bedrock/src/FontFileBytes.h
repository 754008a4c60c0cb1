#pragma once
// Reading a font file that is outside input: a regular file, no larger than its kind allows, whose first bytes
// may be checked before the rest is read.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace Kernel {

// The bytes of the regular file at `path`, at most `maxBytes` of them; false, with the reason, when it is not
// such a file, cannot be read, or `accepts` (when given) refuses its first `head` bytes (whose reason it gives).
template <typename Accepts>
bool ReadFontFile(const std::string& path, std::size_t maxBytes, std::size_t head, Accepts&& accepts,
                  std::string& bytes, std::string& reason) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    reason = "larger than any font file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = "cannot be opened";
    return false;
  }
  bytes.assign(head, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(head));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (!accepts(std::string_view(bytes), reason)) return false;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  while (in && bytes.size() <= maxBytes) {
    in.read(buffer, sizeof buffer);
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (bytes.size() > maxBytes) {
    reason = "larger than any font file";
    return false;
  }
  return true;
}

} // namespace Kernel
