#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "WorkerPool.h"

namespace CadOpen {
namespace {

void Write(int fd, const std::string& text) { ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size())); }

struct Outcome {
  std::vector<std::size_t> order;
  std::vector<PieceResult> results;
  std::size_t mostAtWork = 0;
  bool ran = false;
  std::string error;
};

Outcome RunAll(std::size_t count, const WorkerLimits& limits, const PieceWork& work) {
  Outcome outcome;
  outcome.ran = RunPieces(
      count, limits, work,
      [&](std::size_t piece, PieceResult&& result) {
        outcome.order.push_back(piece);
        outcome.results.push_back(std::move(result));
      },
      [&](std::size_t, std::size_t atWork, std::size_t, std::chrono::steady_clock::time_point) {
        outcome.mostAtWork = std::max(outcome.mostAtWork, atWork);
      },
      outcome.error);
  return outcome;
}

// The later pieces end first; each prints in two writes with a pause between, while the others print too. What
// each printed and sent comes back whole, in the order of the pieces, with its code and its costs; one that dies
// takes no other with it.
TEST(WorkerPool, PiecesComeBackWholeAndInTheirOrder) {
  constexpr std::size_t kPieces = 6;
  WorkerLimits limits;
  limits.workers = kPieces;
  limits.memory = 1ll << 40;
  const auto outcome = RunAll(kPieces, limits, [](std::size_t piece, const std::string&, int sendFd) {
    ::usleep(useconds_t(20000 * (kPieces - piece)));
    Write(STDERR_FILENO, "piece " + std::to_string(piece) + " begins, ");
    ::usleep(5000);
    Write(STDERR_FILENO, "piece " + std::to_string(piece) + " ends\n");
    Write(sendFd, std::string(100000 + piece, char('a' + piece))); // more than a pipe holds
    if (piece == 4) std::abort();
    return int(piece) + 10;
  });
  ASSERT_TRUE(outcome.ran) << outcome.error;
  ASSERT_EQ(outcome.order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  for (std::size_t piece = 0; piece < kPieces; ++piece) {
    SCOPED_TRACE(piece);
    const PieceResult& result = outcome.results[piece];
    const std::string n = std::to_string(piece);
    EXPECT_EQ(result.messages, "piece " + n + " begins, piece " + n + " ends\n");
    EXPECT_EQ(result.sent, std::string(100000 + piece, char('a' + piece)));
    EXPECT_GT(result.peakMemoryBytes, 0);
    EXPECT_GE(result.processorSeconds, 0);
    if (piece == 4) {
      EXPECT_EQ(result.exitCode, -1);
      EXPECT_EQ(result.failure, "the conversion ended on signal 6 (Aborted)");
    } else {
      EXPECT_EQ(result.exitCode, int(piece) + 10);
      EXPECT_EQ(result.failure, "");
    }
  }
  EXPECT_EQ(outcome.mostAtWork, kPieces);
}

// At most the workers asked for at once, and fewer when the pieces' memory does not fit; a piece larger than all
// the memory still runs, alone.
TEST(WorkerPool, WorkersAndMemoryLimitThePiecesAtWork) {
  struct Case {
    const char* name;
    unsigned workers;
    long long memory;
    std::vector<long long> costs;
    std::size_t mostAtWork;
  };
  const std::vector<Case> cases = {
      {"workers", 3, 1000, {1, 1, 1, 1, 1, 1, 1}, 3},
      {"one worker", 1, 1000, {1, 1, 1}, 1},
      {"memory", 8, 500, {200, 200, 200, 200, 200}, 2},
      {"memory for one", 8, 300, {200, 200, 200}, 1},
      {"a piece larger than the memory", 8, 100, {500, 500}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerLimits limits;
    limits.workers = c.workers;
    limits.memory = c.memory;
    limits.cost = [&](std::size_t piece) { return c.costs[piece]; };
    const auto outcome = RunAll(c.costs.size(), limits, [](std::size_t, const std::string&, int) {
      ::usleep(20000);
      return 0;
    });
    ASSERT_TRUE(outcome.ran) << outcome.error;
    EXPECT_EQ(outcome.order.size(), c.costs.size());
    EXPECT_EQ(outcome.mostAtWork, c.mostAtWork);
  }
}

// A worker takes piece after piece, with the news of the pieces handed back since its last one; one that dies,
// by a signal or by ending its process, fails the piece it held only, and another worker takes its place.
TEST(WorkerPool, WorkersTakePieceAfterPieceAndAreReplacedWhenTheyDie) {
  constexpr std::size_t kPieces = 12;
  WorkerLimits limits;
  limits.workers = 2;
  limits.memory = 1ll << 40;
  limits.news = [](std::size_t from, std::size_t to) { return std::to_string(from) + "-" + std::to_string(to); };
  const auto outcome = RunAll(kPieces, limits, [](std::size_t piece, const std::string& news, int sendFd) {
    Write(sendFd, std::to_string(::getpid()) + " " + news);
    Write(STDERR_FILENO, "piece " + std::to_string(piece) + "\n");
    ::usleep(5000);
    if (piece == 4) std::abort();
    if (piece == 7) ::_exit(0);
    return 0;
  });
  ASSERT_TRUE(outcome.ran) << outcome.error;
  ASSERT_EQ(outcome.order.size(), kPieces);
  std::map<std::string, std::size_t> heardUpTo; // by worker
  std::map<std::string, int> piecesOf;
  for (std::size_t piece = 0; piece < kPieces; ++piece) {
    SCOPED_TRACE(piece);
    const PieceResult& result = outcome.results[piece];
    EXPECT_EQ(result.messages, "piece " + std::to_string(piece) + "\n");
    const auto space = result.sent.find(' ');
    ASSERT_NE(space, std::string::npos) << result.sent;
    const std::string worker = result.sent.substr(0, space), news = result.sent.substr(space + 1);
    ++piecesOf[worker];
    // A worker hears of each piece handed back once, in order, and of none not yet handed back.
    if (!news.empty()) {
      const auto dash = news.find('-');
      const std::size_t from = std::stoul(news.substr(0, dash)), to = std::stoul(news.substr(dash + 1));
      if (heardUpTo.count(worker)) {
        EXPECT_EQ(from, heardUpTo[worker]);
      }
      EXPECT_LT(from, to);
      EXPECT_LE(to, piece);
      heardUpTo[worker] = to;
    }
    if (piece == 4) {
      EXPECT_EQ(result.failure, "the conversion ended on signal 6 (Aborted)");
    } else if (piece == 7) {
      EXPECT_EQ(result.failure, "the conversion ended its process with exit code 0");
    } else {
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.failure, "");
    }
    if (!result.failure.empty()) {
      EXPECT_EQ(result.exitCode, -1);
    }
  }
  // Two workers, and one in place of each that died.
  EXPECT_LE(piecesOf.size(), 4u);
  EXPECT_GE(piecesOf.size(), 3u);
  EXPECT_EQ(outcome.mostAtWork, 2u);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryIsHeldBack = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryIsHeldBack = true;
#else
constexpr bool kFreedMemoryIsHeldBack = false;
#endif
#else
constexpr bool kFreedMemoryIsHeldBack = false;
#endif

// Each piece's costs are its own, not those of the pieces its worker did before: its processor time, and its peak
// memory. A worker that keeps much more memory than it started with is replaced.
TEST(WorkerPool, EachPieceIsMeasuredOnItsOwn) {
  constexpr std::size_t kMegabyte = 1 << 20;
  WorkerLimits limits;
  limits.workers = 1;
  limits.memory = 1ll << 40;
  limits.keptMemory = 32 * kMegabyte;
  const auto outcome = RunAll(4, limits, [](std::size_t piece, const std::string&, int sendFd) {
    Write(sendFd, std::to_string(::getpid()));
    if (piece == 0) {
      // 96 MB touched and given back; a fifth of a second of processor time.
      std::vector<char> large(96 * kMegabyte, 1);
      Write(sendFd, std::string(large[kMegabyte] == 1 ? "" : "?"));
      rusage start{}, now{};
      ::getrusage(RUSAGE_SELF, &start);
      for (;;) {
        ::getrusage(RUSAGE_SELF, &now);
        if ((now.ru_utime.tv_sec - start.ru_utime.tv_sec) * 1000000 + now.ru_utime.tv_usec - start.ru_utime.tv_usec >
            200000)
          break;
      }
    }
    if (piece == 2) {
      // 64 MB kept.
      static char* kept = new char[64 * kMegabyte];
      std::memset(kept, 1, 64 * kMegabyte);
    }
    return 0;
  });
  ASSERT_TRUE(outcome.ran) << outcome.error;
  ASSERT_EQ(outcome.results.size(), 4u);
  const auto& r = outcome.results;
  EXPECT_GE(r[0].processorSeconds, 0.2);
  EXPECT_LT(r[1].processorSeconds, 0.1);
  EXPECT_GE(r[0].peakMemoryBytes, r[1].peakMemoryBytes + 64ll * kMegabyte);
  EXPECT_GE(r[2].peakMemoryBytes, r[1].peakMemoryBytes + 48ll * kMegabyte);
  // The address sanitizer's allocator holds freed memory back in its quarantine, so there the worker of the
  // first piece still holds its 96 MB and is rightly replaced.
  if (!kFreedMemoryIsHeldBack) {
    EXPECT_EQ(r[0].sent, r[1].sent) << "one worker for the pieces that keep nothing";
    EXPECT_EQ(r[1].sent, r[2].sent);
  }
  EXPECT_NE(r[2].sent, r[3].sent) << "the worker that kept 64 MB is replaced";
}

// A child made by fork while another thread holds a lock would wait for it for ever.
TEST(WorkerPool, RefusesToForkBesideOtherThreads) {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread other([&] {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return stop; });
  });
  WorkerLimits limits;
  limits.memory = 1;
  const auto outcome = RunAll(1, limits, [](std::size_t, const std::string&, int) { return 0; });
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  wake.notify_all();
  other.join();
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.error, "cannot start workers: 2 threads run in this process");
  EXPECT_TRUE(outcome.order.empty());
}

} // namespace
} // namespace CadOpen
