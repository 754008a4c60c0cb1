#pragma once
// Writes a file whole or not at all. The bytes go to a temporary file in the target's folder; Commit checks that
// every write, the flush to disk and the close succeeded and only then puts the temporary in the target's place.
// On any failure (or when the object goes away uncommitted) the temporary is removed and the target is left as it
// was; Error() gives the system's reason ("No space left on device"). The temporary has no name (O_TMPFILE) where
// the file system can make such a file: it is given a hidden name beside the target only when complete, and is
// renamed over the target at once, so that a process killed while writing leaves nothing behind. Elsewhere it has
// that name from the start.
//
// What is at the path decides how the target is replaced:
// - a symbolic link is followed (also when it points nowhere yet): the file it names is written, the link stays;
// - an existing file keeps its permissions, and its owner where the process may keep it;
// - a file with more than one name (hard links) is rewritten in place from the finished temporary, so that every
//   name sees the new content; the room that needs is reserved before the old content is touched, so a full disk
//   leaves every name as it was;
// - a device, a pipe or a socket is not a file to replace: it is opened and written directly, so what was
//   written before a failure has gone out. A pipe that no program reads fails at once.

#include <cstddef>
#include <string>

#include "Kernel/String.h"

namespace Kernel {

class FileReplacement {
public:
  explicit FileReplacement(const StringUtf8& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once anything has failed; later writes then do nothing.
  bool Write(const void* data, std::size_t size);
  // Records a failure found by the caller (the producer of the bytes); the file is not replaced.
  void Fail(const std::string& reason);
  // Replaces the target with what was written; false (and Error()) when any step failed.
  bool Commit();

  bool IsOk() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

  // Why a replacement of path would fail at once, found before any content is made: a folder at the path, a
  // folder that does not exist or may not be written. Empty when nothing speaks against it (the write itself can
  // still fail: a full disk). Nothing at the path changes.
  static std::string CheckWritable(const StringUtf8& path);

private:
  enum class Mode { Rename, InPlace, Direct };

  void FailWithErrno();
  void Discard();
  bool CopyTemporaryIntoTarget();
  bool NameTemporary();

  std::string m_target;
  // The temporary's name; empty while it has none.
  std::string m_temp;
  int m_fd = -1;
  Mode m_mode = Mode::Rename;
  // The existing target's permissions and owner, given to the temporary before it takes the target's place.
  bool m_existed = false;
  unsigned m_permissions = 0;
  unsigned m_uid = 0, m_gid = 0;
  bool m_committed = false;
  std::string m_error;
};

} // namespace Kernel
