#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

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
  const auto outcome = RunAll(kPieces, limits, [](std::size_t piece, int sendFd) {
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
    const auto outcome = RunAll(c.costs.size(), limits, [](std::size_t, int) {
      ::usleep(20000);
      return 0;
    });
    ASSERT_TRUE(outcome.ran) << outcome.error;
    EXPECT_EQ(outcome.order.size(), c.costs.size());
    EXPECT_EQ(outcome.mostAtWork, c.mostAtWork);
  }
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
  const auto outcome = RunAll(1, limits, [](std::size_t, int) { return 0; });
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
