#include "Kernel/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Kernel {

namespace {

std::string TemporaryBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // A hidden name in the same folder, so that the rename stays on one file system and is atomic.
  return folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

} // namespace

FileReplacement::FileReplacement(const StringUtf8& path) : m_target(path.Bytes()) {
  if (m_target.empty()) {
    m_error = "no file name";
    return;
  }
  m_temp = TemporaryBeside(m_target);
  m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (m_fd < 0) {
    m_temp.clear();
    FailWithErrno();
  }
}

std::string FileReplacement::CheckWritable(const StringUtf8& path) {
  struct stat status {};
  if (!path.IsEmpty() && ::stat(path.CStr(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    // A device or a pipe: opening it to try could block or have effects of its own.
    if (!S_ISREG(status.st_mode)) return {};
  }
  // The temporary the write would start with, made and removed again.
  const FileReplacement probe(path);
  return probe.Error();
}

FileReplacement::~FileReplacement() {
  if (!m_committed) Discard();
}

bool FileReplacement::Write(const void* data, std::size_t size) {
  if (!IsOk()) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(m_fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      FailWithErrno();
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void FileReplacement::Fail(const std::string& reason) {
  if (IsOk()) m_error = reason.empty() ? "the content could not be made" : reason;
}

bool FileReplacement::Commit() {
  if (IsOk() && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) FailWithErrno();
  if (IsOk()) {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) FailWithErrno();
  }
  if (IsOk() && std::rename(m_temp.c_str(), m_target.c_str()) != 0) FailWithErrno();
  if (!IsOk()) {
    Discard();
    return false;
  }
  m_committed = true;
  return true;
}

void FileReplacement::FailWithErrno() {
  const int code = errno;
  if (IsOk()) m_error = std::strerror(code);
}

void FileReplacement::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
}

} // namespace Kernel
