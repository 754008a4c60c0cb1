#pragma once
// What a load function reports besides its document: a result code (0 for none), warnings for the user, whether
// it left content out to stay within its limits and, when no document came back, the reason in one line ("File
// not found", "layout Plan not found").

#include <vector>

#include "Kernel/String.h"

class OpenDocumentFailedNotification {
public:
  int GetResultCode() const { return m_resultCode; }
  void SetResultCode(int code) { m_resultCode = code; }
  // Appends the warning, shortened by TruncateVerboseWarning.
  void AddWarning(const Kernel::StringUtf8& text) { m_warnings.push_back(TruncateVerboseWarning(text)); }
  const std::vector<Kernel::StringUtf8>& GetWarnings() const { return m_warnings; }
  // The first reason given is kept: it is the one closest to the cause.
  void SetFailureReason(const Kernel::StringUtf8& reason) {
    if (m_failureReason.IsEmpty()) m_failureReason = reason;
  }
  const Kernel::StringUtf8& GetFailureReason() const { return m_failureReason; }
  // Set by a load function that left content of the file out to keep its work and memory within bounds; one of
  // the warnings says what was left out. A document that came back this way is not the whole file.
  void SetContentLeftOut() { m_contentLeftOut = true; }
  bool IsContentLeftOut() const { return m_contentLeftOut; }

  // Keeps at most kMaxWarningLines lines and kMaxWarningBytes bytes (cut at a character boundary), marking a
  // cut with a last line "…".
  static Kernel::StringUtf8 TruncateVerboseWarning(const Kernel::StringUtf8& text);
  static constexpr std::size_t kMaxWarningLines = 40;
  static constexpr std::size_t kMaxWarningBytes = 4096;

private:
  int m_resultCode = 0;
  std::vector<Kernel::StringUtf8> m_warnings;
  Kernel::StringUtf8 m_failureReason;
  bool m_contentLeftOut = false;
};
