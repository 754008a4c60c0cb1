#include "WorkerPool.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace CadOpen {

namespace {

// A number the file holds (a cgroup's limit or usage); none for "max", an empty or a missing file.
std::optional<long long> NumberIn(const std::string& path) {
  std::ifstream in(path);
  long long value = 0;
  if (in >> value) return value;
  return std::nullopt;
}

// The room below the memory limits of the process's control group and of those above it, in the hierarchy
// mounted at `mount` (the group's path is `group` there), read from the files named limit and usage.
std::optional<long long> RoomInGroups(const std::string& mount, std::string group, const char* limit,
                                      const char* usage) {
  std::optional<long long> room;
  for (;;) {
    const std::string folder = mount + group;
    if (const auto most = NumberIn(folder + "/" + limit)) {
      // A limit past the memory of any machine (cgroup v1 writes "no limit" as nearly 2^63) is none.
      if (*most < (1ll << 60)) {
        const long long left = std::max(0ll, *most - NumberIn(folder + "/" + usage).value_or(0));
        room = room ? std::min(*room, left) : left;
      }
    }
    if (group.empty() || group == "/") break;
    group.erase(group.find_last_of('/'));
  }
  return room;
}

// What the process's control groups leave it, cgroup v2 or v1.
std::optional<long long> RoomInControlGroups() {
  std::ifstream in("/proc/self/cgroup");
  std::optional<long long> room;
  const auto take = [&](std::optional<long long> r) {
    if (r) room = room ? std::min(*room, *r) : *r;
  };
  for (std::string line; std::getline(in, line);) {
    // hierarchy-ID:controllers:path
    const auto first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      for (const char* mount : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"})
        take(RoomInGroups(mount, group, "memory.max", "memory.current"));
    } else {
      std::stringstream list(controllers);
      for (std::string controller; std::getline(list, controller, ',');)
        if (controller == "memory")
          take(RoomInGroups("/sys/fs/cgroup/memory", group, "memory.limit_in_bytes", "memory.usage_in_bytes"));
    }
  }
  return room;
}

// Threads of this process, from the kernel's list of them; 1 when it cannot be read.
std::size_t ThreadsRunning() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return 1;
  std::size_t count = 0;
  while (const dirent* entry = ::readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(tasks);
  return std::max<std::size_t>(count, 1);
}

// A child at work and what it has sent so far.
struct Worker {
  std::size_t piece = 0;
  pid_t pid = -1;
  int errFd = -1;  // its standard error
  int sendFd = -1; // what it sends back
  long long cost = 0;
  std::chrono::steady_clock::time_point started;
  PieceResult result;
};

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Starts the piece in a child; false with the reason in the result when it cannot be started.
bool Start(Worker& worker, const PieceWork& work, std::vector<Worker>& others) {
  int err[2], send[2];
  if (::pipe2(err, O_CLOEXEC) != 0) {
    worker.result.failure = std::string("cannot start a worker: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(send, O_CLOEXEC) != 0) {
    worker.result.failure = std::string("cannot start a worker: ") + std::strerror(errno);
    ::close(err[0]);
    ::close(err[1]);
    return false;
  }
  // Whatever this process holds in its buffers would be written again by the child.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (Worker& other : others) {
      CloseFd(other.errFd);
      CloseFd(other.sendFd);
    }
    ::close(err[0]);
    ::close(send[0]);
    ::dup2(err[1], STDERR_FILENO);
    ::close(err[1]);
    const int code = work(worker.piece, send[1]);
    std::fflush(nullptr);
    // Not exit: the parent's exit handlers and static objects are the parent's to run.
    ::_exit(code);
  }
  const int error = errno;
  ::close(err[1]);
  ::close(send[1]);
  if (pid < 0) {
    ::close(err[0]);
    ::close(send[0]);
    worker.result.failure = std::string("cannot start a worker: ") + std::strerror(error);
    return false;
  }
  worker.pid = pid;
  worker.errFd = err[0];
  worker.sendFd = send[0];
  worker.started = std::chrono::steady_clock::now();
  return true;
}

// Reads what the fd has; closes it at its end.
void Drain(int& fd, std::string& into) {
  char buffer[1 << 16];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0)
    into.append(buffer, std::size_t(n));
  else if (n == 0 || errno != EINTR)
    CloseFd(fd);
}

// Collects the child, whose pipes are closed: its exit and what it cost.
void Finish(Worker& worker) {
  int status = 0;
  rusage usage{};
  while (::wait4(worker.pid, &status, 0, &usage) < 0 && errno == EINTR) {}
  worker.result.processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  worker.result.peakMemoryBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
  if (WIFEXITED(status)) {
    worker.result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    worker.result.failure = "the conversion ended on signal " + std::to_string(WTERMSIG(status)) + " (" +
                            ::strsignal(WTERMSIG(status)) + ")";
  }
}

} // namespace

unsigned ProcessorsToRunOn() {
  // A set as large as the kernel's: sched_getaffinity refuses one smaller than its own.
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 8) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    const bool known = ::sched_getaffinity(0, size, set) == 0;
    const int count = known ? CPU_COUNT_S(size, set) : 0;
    const int error = errno;
    CPU_FREE(set);
    if (known) return unsigned(std::max(count, 1));
    if (error != EINVAL) break;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? unsigned(online) : 1u;
}

long long MemoryForWork() {
  long long memory = LLONG_MAX / 4;
  std::ifstream meminfo("/proc/meminfo");
  for (std::string key; meminfo >> key;) {
    long long kilobytes = 0;
    if (key == "MemAvailable:" && meminfo >> kilobytes) {
      memory = kilobytes * 1024;
      break;
    }
    meminfo.ignore(LLONG_MAX, '\n');
  }
  if (const auto room = RoomInControlGroups()) memory = std::min(memory, *room);
  return memory;
}

bool RunPieces(std::size_t count, const WorkerLimits& limits, const PieceWork& work, const PieceDone& done,
               const PieceWatch& watch, std::string& error) {
  if (const std::size_t threads = ThreadsRunning(); threads > 1) {
    error = "cannot start workers: " + std::to_string(threads) + " threads run in this process";
    return false;
  }
  std::vector<Worker> atWork;
  std::map<std::size_t, PieceResult> ended; // pieces that ended before those ahead of them
  std::size_t next = 0, handedBack = 0;
  long long taken = 0;
  const auto tell = [&] {
    if (!watch) return;
    if (atWork.empty())
      watch(handedBack, 0, next, std::chrono::steady_clock::now());
    else
      watch(handedBack, atWork.size(), atWork.front().piece, atWork.front().started);
  };
  while (handedBack < count) {
    bool changed = false;
    while (next < count && atWork.size() < std::max(limits.workers, 1u)) {
      const long long cost = limits.cost ? limits.cost(next) : 0;
      if (!atWork.empty() && taken + cost > limits.memory) break;
      if (limits.mayStart && !limits.mayStart(next, handedBack)) break;
      Worker worker;
      worker.piece = next;
      worker.cost = cost;
      if (!Start(worker, work, atWork)) {
        // Another try when a worker has ended and given back what it held; with none at work, the piece fails.
        if (!atWork.empty()) break;
        ended.emplace(next++, std::move(worker.result));
        continue;
      }
      taken += cost;
      atWork.push_back(std::move(worker));
      ++next;
      changed = true;
    }
    for (auto first = ended.begin(); first != ended.end() && first->first == handedBack; first = ended.begin()) {
      done(handedBack++, std::move(first->second));
      ended.erase(first);
      changed = true;
    }
    if (changed) tell();
    if (atWork.empty()) continue;

    std::vector<pollfd> fds;
    for (const Worker& worker : atWork)
      for (int fd : {worker.errFd, worker.sendFd})
        if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), watch ? 250 : -1) == 0) tell();
    for (auto worker = atWork.begin(); worker != atWork.end();) {
      for (const pollfd& fd : fds) {
        if (!fd.revents) continue;
        if (fd.fd == worker->errFd) Drain(worker->errFd, worker->result.messages);
        if (fd.fd == worker->sendFd) Drain(worker->sendFd, worker->result.sent);
      }
      if (worker->errFd >= 0 || worker->sendFd >= 0) {
        ++worker;
        continue;
      }
      Finish(*worker);
      taken -= worker->cost;
      ended.emplace(worker->piece, std::move(worker->result));
      worker = atWork.erase(worker);
    }
  }
  return true;
}

} // namespace CadOpen
