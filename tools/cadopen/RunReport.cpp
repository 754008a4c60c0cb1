#include "RunReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace CadOpen {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there begins none (overlong forms,
// surrogates and code points past U+10FFFF are not well formed).
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  const auto tail = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  const unsigned lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return tail(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned second = byte(1);
    const bool ok = lead == 0xE0   ? second >= 0xA0 && second <= 0xBF
                    : lead == 0xED ? second >= 0x80 && second <= 0x9F
                                   : tail(1);
    return ok && tail(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned second = byte(1);
    const bool ok = lead == 0xF0   ? second >= 0x90 && second <= 0xBF
                    : lead == 0xF4 ? second >= 0x80 && second <= 0x8F
                                   : tail(1);
    return ok && tail(2) && tail(3) ? 4 : 0;
  }
  return 0;
}

void AppendHex4(std::string& out, unsigned value) {
  static const char digits[] = "0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 15];
}

std::string JsonArray(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += ',';
    text += JsonString(items[i]);
  }
  return text + "]";
}

} // namespace

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      if (const std::size_t n = Utf8Length(bytes, i)) {
        out.append(bytes.substr(i, n));
        i += n;
      } else {
        out += "\\u";
        AppendHex4(out, 0xDC00 + c);
        ++i;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u";
          AppendHex4(out, c);
        } else {
          out += char(c);
        }
    }
    ++i;
  }
  return out + "\"";
}

std::string ReportLine(const DrawingRecord& record) {
  // The seconds to the millisecond, in the C locale's form whatever the process's locale.
  char seconds[32];
  const auto written =
      std::to_chars(seconds, seconds + sizeof seconds, record.processorSeconds, std::chars_format::fixed, 3);
  return "{\"input\":" + JsonString(record.input) + ",\"outputs\":" + JsonArray(record.outputs) +
         ",\"exit_code\":" + std::to_string(record.exitCode) +
         ",\"processor_seconds\":" + std::string(seconds, written.ptr) +
         ",\"peak_memory_bytes\":" + std::to_string(record.peakMemoryBytes) +
         ",\"warnings\":" + JsonArray(record.warnings) + "}\n";
}

ReportFile::~ReportFile() {
  if (m_fd >= 0) ::close(m_fd);
}

bool ReportFile::Open(const std::string& path, std::string& error) {
  m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (m_fd < 0) error = std::strerror(errno);
  return m_fd >= 0;
}

bool ReportFile::Append(const std::string& line, std::string& error) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // A file system without locks still takes the append: the write below is one call.
  int locked;
  while ((locked = ::fcntl(m_fd, F_SETLKW, &lock)) != 0 && errno == EINTR) {}
  struct stat before {};
  const bool measured = ::fstat(m_fd, &before) == 0;
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      break;
    }
    done += std::size_t(n);
  }
  // A line cut short (the disk full) would run into the next one: it is taken away again, which only the holder
  // of the lock may do. Should that fail too, the error above already says the line is not whole.
  if (done != line.size() && done > 0 && locked == 0 && measured && ::ftruncate(m_fd, before.st_size) != 0 &&
      error.empty())
    error = std::strerror(errno);
  if (locked == 0) {
    lock.l_type = F_UNLCK;
    ::fcntl(m_fd, F_SETLK, &lock);
  }
  return done == line.size();
}

} // namespace CadOpen
