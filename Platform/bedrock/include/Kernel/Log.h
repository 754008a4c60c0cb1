#pragma once
// The shared log. Lines are written with WriteLine, whose "%1", "%2", ... placeholders take the arguments in
// order. The process-wide log writes to the file named by the environment variable CAD_LOG_FILE, or to
// standard error when CAD_LOG is set, and otherwise keeps only the recent lines in memory (for tests).

#include <mutex>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "Kernel/String.h"

namespace Kernel {

class LogInterface {
public:
  virtual ~LogInterface() = default;
  virtual void WriteRawLine(std::string_view line) = 0;
  virtual void Flush() = 0;

  template <typename... Args>
  void WriteLine(std::string_view fmt, const Args&... args) {
    WriteRawLine(FormatString(fmt, {ToText(args)...}).Bytes());
  }

private:
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(std::string_view s) { return std::string(s); }
  static std::string ToText(const char* s) { return s ? s : ""; }
  static std::string ToText(const StringUtf8& s) { return s.Bytes(); }
  template <typename N>
  static std::string ToText(const N& n) requires std::is_arithmetic_v<N> {
    return std::to_string(n);
  }
};

// The process-wide log.
LogInterface& Log();

// Lines written to the process-wide log since the last call, for tests; the memory keeps the last 10,000 lines.
std::vector<std::string> TakeRecentLogLines();

} // namespace Kernel
