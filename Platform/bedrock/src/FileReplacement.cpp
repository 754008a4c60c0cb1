#include "Kernel/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Kernel {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target);
  const std::string name = target.substr(folder.size());
  // A hidden name in the same folder, so that the rename stays on one file system and is atomic.
  return folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// The path with symbolic links at its end followed, as many as the system follows when opening; a link that
// points nowhere gives the path it points to. Errno-style code in `error` when the chain does not end.
std::string FollowLinks(std::string path, int& error) {
  constexpr int kMaxLinks = 40;
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    if (hops == kMaxLinks) {
      error = ELOOP;
      return path;
    }
    std::vector<char> link(std::size_t(status.st_size > 0 ? status.st_size : 255) + 1);
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0 || std::size_t(n) >= link.size()) {
      error = n < 0 ? errno : ENAMETOOLONG;
      return path;
    }
    const std::string to(link.data(), std::size_t(n));
    path = !to.empty() && to[0] == '/' ? to : FolderOf(path) + to;
  }
}

// An unnamed file in the folder (O_TMPFILE): it leaves nothing behind when the process ends before it is given a
// name. -1 where the file system cannot make one (EOPNOTSUPP; EISDIR on kernels without them), and on any error
// that making a named file there would meet too.
int OpenUnnamed(const std::string& folder) {
  return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

bool WriteAll(int fd, const char* p, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes to the disk; devices and pipes that cannot be flushed are not a failure.
bool Sync(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP; }

// The bytes of `from` from its start written to `to` at its offset.
bool CopyContent(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) != 0) return false;
  std::vector<char> buffer(std::size_t(1) << 16);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    if (!WriteAll(to, buffer.data(), std::size_t(n))) return false;
  }
}

// Allocates the blocks the file needs to hold size bytes, without changing its length or content. Where the file
// system cannot allocate ahead, its free room is asked instead (another writer can still take it meanwhile).
bool Reserve(int fd, off_t size) {
  if (size <= 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  struct stat status {};
  struct statvfs room {};
  if (::fstat(fd, &status) != 0 || ::fstatvfs(fd, &room) != 0) return false;
  const unsigned long long needed = size > status.st_size ? static_cast<unsigned long long>(size - status.st_size) : 0;
  if (static_cast<unsigned long long>(room.f_bavail) * room.f_frsize >= needed) return true;
  errno = ENOSPC;
  return false;
}

} // namespace

FileReplacement::FileReplacement(const StringUtf8& path) : m_target(path.Bytes()) {
  if (m_target.empty()) {
    m_error = "no file name";
    return;
  }
  struct stat status {};
  if (::stat(m_target.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
    // Opened by the path as given: the system follows links that name no path (/dev/stdout on a pipe). Without
    // blocking, so that a pipe nobody reads fails at once instead of waiting for a reader for ever; the writes
    // then block as usual.
    m_mode = Mode::Direct;
    m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0 && errno == ENXIO && S_ISFIFO(status.st_mode)) {
      m_error = "no program reads from the pipe";
      return;
    }
    if (m_fd < 0 || ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0) FailWithErrno();
    return;
  }
  int linkError = 0;
  m_target = FollowLinks(m_target, linkError);
  if (linkError != 0) {
    m_error = std::strerror(linkError);
    return;
  }
  if (::stat(m_target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    m_existed = true;
    m_permissions = status.st_mode & 0777;
    m_uid = status.st_uid;
    m_gid = status.st_gid;
    if (status.st_nlink > 1) m_mode = Mode::InPlace;
  }
  m_fd = OpenUnnamed(FolderOf(m_target));
  if (m_fd >= 0) return;
  // A named one instead, which also tells the reason when the folder cannot hold either.
  m_temp = TemporaryBeside(m_target);
  m_fd = ::open(m_temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  if (!WriteAll(m_fd, static_cast<const char*>(data), size)) {
    FailWithErrno();
    return false;
  }
  return true;
}

void FileReplacement::Fail(const std::string& reason) {
  if (IsOk()) m_error = reason.empty() ? "the content could not be made" : reason;
}

bool FileReplacement::Commit() {
  if (IsOk() && !Sync(m_fd)) FailWithErrno();
  if (IsOk() && m_mode == Mode::Rename && m_existed) {
    // The owner first: changing it can clear permission bits that the mode then sets again. A process that may
    // not give the file away keeps its own ownership, as any new file it writes.
    if (::fchown(m_fd, m_uid, m_gid) != 0 && errno != EPERM) FailWithErrno();
    if (IsOk() && ::fchmod(m_fd, m_permissions) != 0) FailWithErrno();
  }
  if (IsOk() && m_mode == Mode::InPlace && !CopyTemporaryIntoTarget()) FailWithErrno();
  // An unnamed temporary gets its name only now, to be renamed over the target at once.
  if (IsOk() && m_mode == Mode::Rename && m_temp.empty() && !NameTemporary()) FailWithErrno();
  if (IsOk()) {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) FailWithErrno();
  }
  if (IsOk() && m_mode == Mode::Rename && std::rename(m_temp.c_str(), m_target.c_str()) != 0) FailWithErrno();
  if (!IsOk()) {
    Discard();
    return false;
  }
  if (m_mode == Mode::InPlace && !m_temp.empty()) ::unlink(m_temp.c_str());
  m_committed = true;
  return true;
}

// Links the finished unnamed temporary into the target's folder under a temporary name. Through /proc, as any
// process may; else by the descriptor, as a process with the right to may; else (no /proc, no right) its bytes
// are copied into a named temporary, which then takes its place.
bool FileReplacement::NameTemporary() {
  const std::string temp = TemporaryBeside(m_target);
  const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
      ::linkat(m_fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) {
    m_temp = temp;
    return true;
  }
  const int named = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (named < 0) return false;
  m_temp = temp;
  struct stat status {};
  // The owner before the permissions, as in Commit.
  const bool ok = ::fstat(m_fd, &status) == 0 && (!m_existed || ::fchown(named, m_uid, m_gid) == 0 || errno == EPERM) &&
                  ::fchmod(named, status.st_mode & 07777) == 0 && CopyContent(m_fd, named) && Sync(named);
  const int code = errno;
  ::close(m_fd);
  m_fd = named;
  errno = code;
  return ok;
}

// The finished temporary's bytes into the target itself. The room the new content needs beyond the target's own
// blocks is reserved first, while the target still holds its old content: a disk too full for it fails here and
// leaves every name as it was. Once reserved, the target is overwritten from its start and cut to the new length.
bool FileReplacement::CopyTemporaryIntoTarget() {
  struct stat temporary {};
  if (::fstat(m_fd, &temporary) != 0) return false;
  const int target = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (target < 0) return false;
  const bool ok = Reserve(target, temporary.st_size) && CopyContent(m_fd, target) &&
                  ::ftruncate(target, temporary.st_size) == 0 && Sync(target);
  const int code = errno;
  if (::close(target) != 0) return false;
  errno = code;
  return ok;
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
