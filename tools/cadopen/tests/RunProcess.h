#pragma once
// Runs a program as a child process for end-to-end tests of cadopen: its exit code, what it printed, how long it
// took and its peak memory. A child that outlives its time limit is killed and reported as such.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace CadOpenTest {

struct ProcessResult {
  int exitCode = -1; // -1 when killed by a signal
  int signal = 0;    // the signal that ended it, if any
  bool timedOut = false;
  double seconds = 0;
  double cpuSeconds = 0; // user and system time of the child
  long peakRssKb = 0;
  std::string out;
  std::string err;
};

struct ProcessLimits {
  double seconds = 60;                 // killed after this long
  unsigned long long addressBytes = 0; // RLIMIT_AS when non-zero (a safety net, not the measurement)
  unsigned long long fileBytes = 0;    // RLIMIT_FSIZE when non-zero; writes past it fail with EFBIG
  // With fileBytes: the write past the limit kills the process instead (SIGXFSZ), as a kill while writing would.
  bool killedAtFileLimit = false;
  // Standard output a pipe whose reader has gone: every write to it fails (out is then empty).
  bool outputReaderGone = false;
  // What the child reads on standard input (else nothing: it is at its end at once).
  std::string input;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const ProcessLimits& limits = {}) {
  ProcessResult result;
  char outName[] = "/tmp/cadopen-run-out-XXXXXX";
  char errName[] = "/tmp/cadopen-run-err-XXXXXX";
  char inName[] = "/tmp/cadopen-run-in-XXXXXX";
  const int outFd = ::mkstemp(outName), errFd = ::mkstemp(errName), inFd = ::mkstemp(inName);
  ::unlink(inName);
  for (std::size_t done = 0; done < limits.input.size();) {
    const ssize_t n = ::write(inFd, limits.input.data() + done, limits.input.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::lseek(inFd, 0, SEEK_SET);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(inFd, 0);
    ::dup2(outFd, 1);
    if (limits.outputReaderGone) {
      int ends[2];
      if (::pipe(ends) != 0) ::_exit(127);
      ::close(ends[0]);
      ::dup2(ends[1], 1);
      ::close(ends[1]);
    }
    ::dup2(errFd, 2);
    if (limits.addressBytes) {
      rlimit r{limits.addressBytes, limits.addressBytes};
      ::setrlimit(RLIMIT_AS, &r);
    }
    if (limits.fileBytes) {
      rlimit r{limits.fileBytes, limits.fileBytes};
      ::setrlimit(RLIMIT_FSIZE, &r);
      // Ignored, a write past the limit fails with EFBIG instead of ending the process.
      std::signal(SIGXFSZ, limits.killedAtFileLimit ? SIG_DFL : SIG_IGN);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > limits.seconds && !result.timedOut) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
    }
    ::usleep(10000);
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peakRssKb = usage.ru_maxrss;
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  ::close(inFd);
  ::close(outFd);
  ::close(errFd);
  result.out = Slurp(outName);
  result.err = Slurp(errName);
  ::unlink(outName);
  ::unlink(errName);
  return result;
}

} // namespace CadOpenTest
