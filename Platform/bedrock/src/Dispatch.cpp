#include "Kernel/Dispatch.h"

#include <tbb/parallel_for.h>

namespace Kernel::Dispatch {

void DispatchParallelFor(void (*fn)(void*, unsigned long), unsigned long count, void* context, DispatchPriority,
                         ThreadPurpose, int) {
  if (count == 0) return;
  if (count == 1) {
    fn(context, 0);
    return;
  }
  // oneTBB cancels the remaining work and re-throws the first exception on this thread.
  tbb::parallel_for(0ul, count, [fn, context](unsigned long i) { fn(context, i); });
}

} // namespace Kernel::Dispatch
