#pragma once
// Threads known to the kit. Every thread that reads drawings registers itself (increaseProc) while it works and
// unregisters when done; hasThreadProc tells whether a thread is registered. The count field is kept by the
// callers (they add and subtract one atomically around their registration).

#include <atomic>
#include <map>
#include <mutex>

#include "OdaCommon.h"

unsigned int odGetCurrentThreadId();

class ThreadsCounter {
public:
  enum ThreadAttributes { kNoAttributes = 0, kMtLoadingAttributes = 1, kMtRegenAttributes = 2, kStRegenAttributes = 4 };

  std::atomic<unsigned int> m_nThreads{0};

  bool hasThreadProc(unsigned int threadId, void* attributes = nullptr) const;
  void increaseProc(unsigned int nThreads, const unsigned int* aThreads, unsigned int attributes);
  void decreaseProc(unsigned int nThreads, const unsigned int* aThreads);
  void startThreadProc();
  void stopThreadProc();
  unsigned int numRegistered() const;
  unsigned int numRunning() const { return m_running.load(); }

private:
  mutable std::mutex m_mutex;
  std::map<unsigned int, unsigned int> m_registered; // thread id -> registrations
  std::atomic<unsigned int> m_running{0};
};

ThreadsCounter& odThreadsCounter();

class OdMutex {
public:
  void lock() { m_m.lock(); }
  void unlock() { m_m.unlock(); }

private:
  std::mutex m_m;
};
