#pragma once
// Pieces of work done side by side in worker processes made by fork: one piece that crashes or runs out of memory
// takes no other with it. A worker lives for many pieces, taking one after another from the parent, so that a run
// pays for fork once a worker rather than once a piece; one that dies fails the piece it held and another takes
// its place. Each worker measures each of its pieces: the processor time it took, and its peak memory, the
// worker's high-water mark being set back to what it holds before each piece. The parent gathers what each piece
// prints on standard error and what it sends back, and hands the pieces back in their order, whatever order they
// end in.
//
// A child made by fork holds a copy of every lock of the parent as it was, but none of the other threads that
// would release them: the parent must run no thread besides its own when it forks. Run checks that, and refuses
// rather than fork in a process whose threads could leave a child stuck. Only the parent forks: a worker may run
// threads of its own.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace CadOpen {

// The processors this process may run on (its affinity), at least 1.
unsigned ProcessorsToRunOn();

// The memory that work started now may take: what the system has available, or what is left below the memory
// limit of the process's control group (and of those above it) when that is less.
long long MemoryForWork();

// What became of one piece.
struct PieceResult {
  int exitCode = -1;           // the piece's exit code; -1 when it was not started or did not end
  std::string failure;         // why the piece did not start or end, or empty
  std::string messages;        // what it printed on standard error
  std::string sent;            // what it sent back
  double processorSeconds = 0; // its user and system time
  long long peakMemoryBytes = 0;
};

struct WorkerLimits {
  unsigned workers = 1;                             // worker processes, and so pieces at work at once
  long long memory = 0;                             // what the pieces at work may take together (one is always started)
  std::function<long long(std::size_t piece)> cost; // what a piece is counted to take
  // Whether a piece may start, given the pieces handed back so far (all when not set). One that may not holds up
  // those after it: the pieces start in their order.
  std::function<bool(std::size_t piece, std::size_t handedBack)> mayStart;
  // What a worker about to take a piece must learn of the pieces handed back from `from` to `to` - 1, those
  // handed back since its last piece (since it started, for its first: it knows what the parent knew then).
  std::function<std::string(std::size_t from, std::size_t to)> news;
  // The memory a worker may keep after a piece beyond what it held when it started (0: any). One that keeps more
  // is replaced: the memory counted for the pieces at work leaves out what idle workers hold.
  long long keptMemory = 0;
  // Each piece in a worker of its own, for work whose output would depend on the pieces before it in one process.
  bool workerEach = false;
};

// Runs in a worker: does the piece, given the news, writes what it sends back to `sendFd`, returns the piece's
// exit code.
using PieceWork = std::function<int(std::size_t piece, const std::string& news, int sendFd)>;
// Runs in the parent, for each piece in its order.
using PieceDone = std::function<void(std::size_t piece, PieceResult&& result)>;
// Runs in the parent whenever a piece starts or is handed back, and every quarter of a second meanwhile: the
// pieces handed back, those at work, and the first at work with the time it started.
using PieceWatch = std::function<void(std::size_t handedBack, std::size_t atWork, std::size_t first,
                                      std::chrono::steady_clock::time_point started)>;

// Does pieces 0 to count-1. False, with nothing done and the reason in `error`, when this process runs other
// threads.
bool RunPieces(std::size_t count, const WorkerLimits& limits, const PieceWork& work, const PieceDone& done,
               const PieceWatch& watch, std::string& error);

} // namespace CadOpen
