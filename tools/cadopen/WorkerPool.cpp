#include "WorkerPool.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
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

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool WriteWhole(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::send(fd, bytes + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

bool ReadWhole(int fd, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::read(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// The whole content of a file the parent shares with a worker.
std::string Content(int fd) {
  std::string content;
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return content;
  content.resize(std::size_t(info.st_size));
  std::size_t got = 0;
  while (got < content.size()) {
    const ssize_t n = ::pread(fd, content.data() + got, content.size() - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += std::size_t(n);
  }
  content.resize(got);
  return content;
}

double Seconds(const rusage& usage) {
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A figure of this process's status in bytes ("VmHWM:", "VmRSS:"); -1 when it cannot be read.
long long StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string word; status >> word;) {
    long long kilobytes = 0;
    if (word == key) return status >> kilobytes ? kilobytes * 1024 : -1;
    status.ignore(LLONG_MAX, '\n');
  }
  return -1;
}

// Sets this process's high-water mark of resident memory back to what it holds now; false when the kernel
// does not let it.
bool ResetPeakMemory() {
  const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool done = ::write(fd, "5", 1) == 1;
  ::close(fd);
  return done;
}

// What the parent sends a worker for a piece, followed by the news.
struct Request {
  std::uint64_t piece = 0;
  std::uint64_t newsBytes = 0;
};

// What a worker sends back when a piece is done.
struct Reply {
  std::int32_t exitCode = 0;
  std::uint8_t retiring = 0;   // the worker ends after this piece
  double processorSeconds = 0; // the piece's
  double workerSeconds = 0;    // the worker's since it started
  std::int64_t peakMemoryBytes = 0;
};

// A worker's life: pieces one after another until the parent closes the channel, or until the worker must not
// take another.
[[noreturn]] void Serve(int channel, int sendFd, const PieceWork& work, const WorkerLimits& limits) {
  const long long startMemory = StatusBytes("VmRSS:");
  for (;;) {
    Request request;
    if (!ReadWhole(channel, &request, sizeof request)) ::_exit(0);
    std::string news(request.newsBytes, '\0');
    if (!ReadWhole(channel, news.data(), news.size())) ::_exit(0);
    // Standard error and what is sent back hold this piece's bytes only.
    for (int fd : {int(STDERR_FILENO), sendFd}) {
      if (::ftruncate(fd, 0) != 0) {}
      ::lseek(fd, 0, SEEK_SET);
    }
    // Where the mark cannot be set back, the piece's peak is known only in a worker that did nothing before:
    // the worker then takes no other.
    const bool peakKnown = ResetPeakMemory();
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    Reply reply;
    reply.exitCode = work(std::size_t(request.piece), news, sendFd);
    std::fflush(nullptr);
    ::getrusage(RUSAGE_SELF, &after);
    reply.processorSeconds = Seconds(after) - Seconds(before);
    reply.workerSeconds = Seconds(after);
    const long long peak = StatusBytes("VmHWM:");
    reply.peakMemoryBytes = peak >= 0 ? peak : static_cast<long long>(after.ru_maxrss) * 1024;
    bool retiring = !peakKnown || limits.workerEach;
    const long long kept = limits.keptMemory;
    if (!retiring && kept > 0 && startMemory >= 0 && StatusBytes("VmRSS:") > startMemory + kept) {
      // Freed memory the allocator still holds is given back first.
      ::malloc_trim(0);
      retiring = StatusBytes("VmRSS:") > startMemory + kept;
    }
    reply.retiring = retiring;
    if (!WriteWhole(channel, &reply, sizeof reply) || retiring) ::_exit(0);
  }
}

// A worker process as the parent sees it.
struct Worker {
  pid_t pid = -1;
  int channel = -1;          // requests go and replies come over it
  int errFd = -1;            // what the worker's pieces print on standard error
  int sendFd = -1;           // what its pieces send back
  std::size_t heardUpTo = 0; // the pieces handed back it knows of
  double seconds = 0;        // its processor time as of its last reply
  std::string inbox;         // the part of a reply read so far
  bool busy = false;
  std::size_t piece = 0;
  long long cost = 0;
  std::chrono::steady_clock::time_point started;
};

// Starts a worker that knows of the pieces handed back so far; the reason in `failure` when it cannot.
bool Spawn(Worker& worker, std::size_t handedBack, const WorkerLimits& limits, const PieceWork& work,
           std::vector<Worker>& others, std::string& failure) {
  int channel[2] = {-1, -1};
  worker.errFd = ::memfd_create("cadopen-worker-stderr", MFD_CLOEXEC);
  worker.sendFd = ::memfd_create("cadopen-worker-sent", MFD_CLOEXEC);
  if (worker.errFd < 0 || worker.sendFd < 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
    failure = std::string("cannot start a worker: ") + std::strerror(errno);
    CloseFd(worker.errFd);
    CloseFd(worker.sendFd);
    return false;
  }
  // Whatever this process holds in its buffers would be written again by the child.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The other workers' channels stay theirs: each sees its end when the parent closes it.
    for (Worker& other : others) {
      CloseFd(other.channel);
      CloseFd(other.errFd);
      CloseFd(other.sendFd);
    }
    ::close(channel[0]);
    ::dup2(worker.errFd, STDERR_FILENO);
    CloseFd(worker.errFd);
    // Not exit: the parent's exit handlers and static objects are the parent's to run.
    Serve(channel[1], worker.sendFd, work, limits);
  }
  const int error = errno;
  ::close(channel[1]);
  if (pid < 0) {
    ::close(channel[0]);
    CloseFd(worker.errFd);
    CloseFd(worker.sendFd);
    failure = std::string("cannot start a worker: ") + std::strerror(error);
    return false;
  }
  worker.pid = pid;
  worker.channel = channel[0];
  worker.heardUpTo = handedBack;
  return true;
}

// Hands the worker a piece with the news it has not heard; false when the worker is gone.
bool Give(Worker& worker, std::size_t piece, std::size_t handedBack, const WorkerLimits& limits) {
  const std::string news =
      limits.news && worker.heardUpTo < handedBack ? limits.news(worker.heardUpTo, handedBack) : std::string();
  Request request;
  request.piece = piece;
  request.newsBytes = news.size();
  if (!WriteWhole(worker.channel, &request, sizeof request) || !WriteWhole(worker.channel, news.data(), news.size()))
    return false;
  worker.heardUpTo = handedBack;
  worker.busy = true;
  worker.piece = piece;
  worker.started = std::chrono::steady_clock::now();
  return true;
}

// Ends the worker and collects it: what became of the piece it held when it ended without a reply.
PieceResult Reap(Worker& worker) {
  CloseFd(worker.channel);
  PieceResult result;
  int status = 0;
  rusage usage{};
  // A worker whose channel closed is ending; one still at work is stopped, as it could only hang.
  if (worker.busy) ::kill(worker.pid, SIGKILL);
  while (::wait4(worker.pid, &status, 0, &usage) < 0 && errno == EINTR) {}
  if (worker.busy) {
    result.messages = Content(worker.errFd);
    result.sent = Content(worker.sendFd);
    result.processorSeconds = std::max(0.0, Seconds(usage) - worker.seconds);
    result.peakMemoryBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
    if (WIFSIGNALED(status))
      result.failure = "the conversion ended on signal " + std::to_string(WTERMSIG(status)) + " (" +
                       ::strsignal(WTERMSIG(status)) + ")";
    else
      result.failure = "the conversion ended its process with exit code " + std::to_string(WEXITSTATUS(status));
  }
  CloseFd(worker.errFd);
  CloseFd(worker.sendFd);
  return result;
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
  const std::size_t most = std::max(limits.workers, 1u);
  std::vector<Worker> workers;
  workers.reserve(most);
  std::map<std::size_t, PieceResult> ended; // pieces that ended before those ahead of them
  std::size_t next = 0, handedBack = 0, atWork = 0;
  long long taken = 0;
  const auto tell = [&] {
    if (!watch) return;
    const Worker* first = nullptr;
    for (const Worker& worker : workers)
      if (worker.busy && (!first || worker.piece < first->piece)) first = &worker;
    if (first)
      watch(handedBack, atWork, first->piece, first->started);
    else
      watch(handedBack, 0, next, std::chrono::steady_clock::now());
  };
  const auto endPiece = [&](Worker& worker, PieceResult&& result) {
    worker.busy = false;
    --atWork;
    taken -= worker.cost;
    ended.emplace(worker.piece, std::move(result));
  };
  // A worker ended (or to be ended): the piece it held fails, and it leaves the pool.
  const auto drop = [&](std::vector<Worker>::iterator worker) {
    const bool held = worker->busy;
    PieceResult result = Reap(*worker);
    if (held) endPiece(*worker, std::move(result));
    return workers.erase(worker);
  };
  while (handedBack < count) {
    bool changed = false;
    while (next < count && atWork < most) {
      const long long cost = limits.cost ? limits.cost(next) : 0;
      if (atWork > 0 && taken + cost > limits.memory) break;
      if (limits.mayStart && !limits.mayStart(next, handedBack)) break;
      auto idle = std::find_if(workers.begin(), workers.end(), [](const Worker& w) { return !w.busy; });
      const bool fresh = idle == workers.end();
      if (fresh) {
        Worker worker;
        std::string failure;
        if (!Spawn(worker, handedBack, limits, work, workers, failure)) {
          // Another try when a worker has ended and given back what it held; with none at work, the piece fails.
          if (atWork > 0) break;
          PieceResult result;
          result.failure = failure;
          ended.emplace(next++, std::move(result));
          continue;
        }
        workers.push_back(std::move(worker));
        idle = workers.end() - 1;
      }
      if (!Give(*idle, next, handedBack, limits)) {
        // An idle worker that ended gives its place to a new one; a new one that cannot take a piece fails it.
        drop(idle);
        if (!fresh) continue;
        PieceResult result;
        result.failure = "cannot start a worker: it ended before its first drawing";
        ended.emplace(next++, std::move(result));
        continue;
      }
      idle->cost = cost;
      taken += cost;
      ++atWork;
      ++next;
      changed = true;
    }
    for (auto first = ended.begin(); first != ended.end() && first->first == handedBack; first = ended.begin()) {
      done(handedBack++, std::move(first->second));
      ended.erase(first);
      changed = true;
    }
    if (changed) tell();
    if (atWork == 0) continue;

    std::vector<pollfd> fds;
    for (const Worker& worker : workers) fds.push_back({worker.channel, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), watch ? 250 : -1) == 0) tell();
    for (std::size_t i = 0, w = 0; i < fds.size(); ++i) {
      auto worker = workers.begin() + std::ptrdiff_t(w);
      if (!fds[i].revents) {
        ++w;
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::read(worker->channel, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        ++w;
        continue;
      }
      if (n <= 0) {
        drop(worker);
        continue;
      }
      worker->inbox.append(buffer, std::size_t(n));
      if (worker->inbox.size() < sizeof(Reply)) {
        ++w;
        continue;
      }
      Reply reply;
      std::memcpy(&reply, worker->inbox.data(), sizeof reply);
      // Replies come one a piece: more, or one from an idle worker, is a worker gone wrong.
      if (!worker->busy || worker->inbox.size() > sizeof reply) {
        drop(worker);
        continue;
      }
      worker->inbox.clear();
      PieceResult result;
      result.exitCode = reply.exitCode;
      result.messages = Content(worker->errFd);
      result.sent = Content(worker->sendFd);
      result.processorSeconds = std::max(0.0, reply.processorSeconds);
      result.peakMemoryBytes = reply.peakMemoryBytes;
      worker->seconds = reply.workerSeconds;
      endPiece(*worker, std::move(result));
      if (reply.retiring)
        drop(worker);
      else
        ++w;
    }
  }
  // Idle workers end when their channel closes: all are told before any is waited for.
  for (Worker& worker : workers) CloseFd(worker.channel);
  for (auto worker = workers.begin(); worker != workers.end();) worker = drop(worker);
  return true;
}

} // namespace CadOpen
