#include "Kernel/DataSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "Kernel/Log.h"

namespace Kernel {

std::vector<std::byte> DataSource::Read(std::size_t maxBytes) const {
  std::vector<std::byte> bytes;
  // The file was a regular one when the source was made; it is opened without waiting and checked again, so that
  // one swapped for a pipe or a device since is never read (opening a pipe would wait for a writer for ever).
  const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return bytes;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return bytes;
  }
  const std::size_t wanted = m_size < maxBytes ? static_cast<std::size_t>(m_size) : maxBytes;
  bytes.resize(wanted);
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::read(fd, bytes.data() + got, wanted - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

Counted<DataSource> DataSourceFactory::CreateDataSourceFromPath(const StringUtf8& path) {
  const std::filesystem::path p(std::u8string(path.Bytes().begin(), path.Bytes().end()));
  std::error_code ec;
  const auto status = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::is_regular_file(status)) {
    Log().WriteLine("DataSource: not a regular file: %1", path);
    return {};
  }
  const auto size = std::filesystem::file_size(p, ec);
  if (ec) {
    Log().WriteLine("DataSource: cannot read the size of %1", path);
    return {};
  }
  return MakeCounted<DataSource>(p, size);
}

} // namespace Kernel
