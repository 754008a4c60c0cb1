#include "Kernel/FontBound.h"

#include <algorithm>
#include <atomic>

namespace Kernel {
namespace {
std::atomic<std::uint64_t> g_held{0};
} // namespace

bool FontBound::Take(std::uint64_t bytes) {
  std::uint64_t held = g_held.load();
  do {
    if (bytes > kMaxBytes - std::min(held, kMaxBytes)) return false;
  } while (!g_held.compare_exchange_weak(held, held + bytes));
  return true;
}

void FontBound::Give(std::uint64_t bytes) {
  std::uint64_t held = g_held.load();
  while (!g_held.compare_exchange_weak(held, held - std::min(held, bytes))) {}
}

std::uint64_t FontBound::Held() { return g_held.load(); }

} // namespace Kernel
