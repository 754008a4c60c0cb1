/*
 * Copies standard input, 64 KB at a time, to a nameless file on disk or in memory and gives back a
 * /proc path to it, or an empty path with the reason in `error`.
 */
#include "StandardInput.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace CadOpen {

std::string HoldStandardInput(std::string& error) {
  std::error_code noFolder;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(noFolder);
  int fd = noFolder ? -1 : ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Also reached when the folder's file system does not support O_TMPFILE.
  if (fd < 0) fd = ::memfd_create("standard input", MFD_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot hold standard input: ") + std::strerror(errno);
    return {};
  }
  std::vector<char> buffer(std::size_t(1) << 16);
  std::uint64_t held = 0;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0) {
      error = std::string("cannot read standard input: ") + std::strerror(errno);
      break;
    }
    held += std::uint64_t(n);
    // Checked before the piece is written, so the held file never passes the limit; exactly 4 GB
    // is still accepted.
    if (held > kMostStandardInputBytes) {
      error =
          "standard input holds more than the " + std::to_string(kMostStandardInputBytes >> 30) + " GB a drawing may";
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buffer.data() + done, std::size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = std::string("cannot hold standard input: ") + std::strerror(errno);
        break;
      }
      done += w;
    }
    if (!error.empty()) break;
  }
  if (!error.empty()) {
    ::close(fd);
    return {};
  }
  // The path names the open descriptor, so it is not closed here. Opening the path starts at
  // offset 0, which spares a rewind after the writes.
  return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace CadOpen
