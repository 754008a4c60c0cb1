#pragma once
// Writes a file whole or not at all. The bytes go to a temporary file in the target's folder; Commit checks that
// every write, the flush to disk and the close succeeded and only then renames the temporary over the target. On
// any failure (or when the object goes away uncommitted) the temporary is removed and the target is left as it
// was; Error() gives the system's reason ("No space left on device").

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
  void FailWithErrno();
  void Discard();

  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  bool m_committed = false;
  std::string m_error;
};

} // namespace Kernel
