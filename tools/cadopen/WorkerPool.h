#pragma once
// Pieces of work done side by side, each in a process of its own made by fork: one piece that crashes or runs out
// of memory takes no other with it, and the system measures each piece's processor time and peak memory exactly.
// The parent gathers what each child prints on standard error and what it sends back, and hands the pieces back
// in their order, whatever order they end in.
//
// A child made by fork holds a copy of every lock of the parent as it was, but none of the other threads that
// would release them: the parent must run no thread besides its own when it forks. Run checks that, and refuses
// rather than fork in a process whose threads could leave a child stuck.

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
  int exitCode = -1;           // the child's exit code; -1 when it was not started or a signal ended it
  std::string failure;         // why the child did not start or end, or empty
  std::string messages;        // what it printed on standard error
  std::string sent;            // what it sent back
  double processorSeconds = 0; // its user and system time
  long long peakMemoryBytes = 0;
};

struct WorkerLimits {
  unsigned workers = 1;                             // children at work at once
  long long memory = 0;                             // what the pieces at work may take together (one is always started)
  std::function<long long(std::size_t piece)> cost; // what a piece is counted to take
  // Whether a piece may start, given the pieces handed back so far (all when not set). One that may not holds up
  // those after it: the pieces start in their order.
  std::function<bool(std::size_t piece, std::size_t handedBack)> mayStart;
};

// Runs in the child: does the piece, writes what it sends back to `sendFd`, returns the child's exit code.
using PieceWork = std::function<int(std::size_t piece, int sendFd)>;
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
