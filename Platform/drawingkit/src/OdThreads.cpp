#include "OdThreads.h"

#include <functional>
#include <thread>

unsigned int odGetCurrentThreadId() {
  // A small stable number per thread; std::thread::id has no portable numeric form.
  static std::atomic<unsigned int> next{1};
  thread_local unsigned int id = next.fetch_add(1);
  return id;
}

bool ThreadsCounter::hasThreadProc(unsigned int threadId, void*) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_registered.find(threadId) != m_registered.end();
}

void ThreadsCounter::increaseProc(unsigned int nThreads, const unsigned int* aThreads, unsigned int) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (unsigned int i = 0; aThreads && i < nThreads; ++i) ++m_registered[aThreads[i]];
}

void ThreadsCounter::decreaseProc(unsigned int nThreads, const unsigned int* aThreads) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (unsigned int i = 0; aThreads && i < nThreads; ++i) {
    auto it = m_registered.find(aThreads[i]);
    if (it != m_registered.end() && --it->second == 0) m_registered.erase(it);
  }
}

void ThreadsCounter::startThreadProc() { m_running.fetch_add(1); }

void ThreadsCounter::stopThreadProc() {
  unsigned int r = m_running.load();
  while (r > 0 && !m_running.compare_exchange_weak(r, r - 1)) {}
}

unsigned int ThreadsCounter::numRegistered() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<unsigned int>(m_registered.size());
}

ThreadsCounter& odThreadsCounter() {
  static ThreadsCounter counter;
  return counter;
}
