#pragma once
// The report of a run (--report FILE): a line of JSON per drawing, appended to the file whole, so that the runs of
// a sharded job may share one file (on a network file system too) or have theirs concatenated.

#include <string>
#include <string_view>
#include <vector>

namespace CadOpen {

// What became of one drawing.
struct DrawingRecord {
  std::string input;
  std::vector<std::string> outputs; // the files written
  int exitCode = 0;
  double processorSeconds = 0;   // user and system time of the process that converted it
  long long peakMemoryBytes = 0; // the peak resident size of that process
  std::vector<std::string> warnings;
};

// The bytes as a JSON string, quotes included. Paths are bytes, not text: a byte that is not part of a well-formed
// UTF-8 sequence is written as the lone surrogate \udcXX (XX the byte), the escape Python's surrogateescape reads
// back to that byte, so that every name survives the trip and the line stays valid UTF-8.
std::string JsonString(std::string_view bytes);

// The record as one line of JSON, its line feed included:
// {"input":...,"outputs":[...],"exit_code":0,"processor_seconds":0.125,"peak_memory_bytes":123,"warnings":[...]}
std::string ReportLine(const DrawingRecord& record);

// The report file, open for appending.
class ReportFile {
public:
  ReportFile() = default;
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Opens (or makes) the file; false with the reason in `error`.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return m_fd >= 0; }
  // Appends the line whole: one write at the file's end, under a lock of the whole file, which network file
  // systems honour where their appends alone are not atomic. False with the reason in `error`.
  bool Append(const std::string& line, std::string& error);

private:
  int m_fd = -1;
};

} // namespace CadOpen
