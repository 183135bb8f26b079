/*
 * Hands out indices from one shared atomic counter to a loop that the caller and the started
 * threads all run, until none are left or a piece of work has thrown.
 */
#include "gridtext/internal/on_threads.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace gridtext::internal {

void OnThreads(size_t n, size_t threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first;
  std::mutex m;
  auto run = [&] {
    for (size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < n;) {
      try {
        work(i);
      } catch (...) {
        std::lock_guard lock(m);
        if (!first) first = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::jthread> workers;
  {
    // A new thread inherits its creator's signal mask, so the block must be in place before the
    // first start.
    sigset_t all, was;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &was);
    try {
      for (size_t t = 1; t < std::min(threads, n); ++t) workers.emplace_back(run);
    } catch (const std::system_error&) {
      // Fewer threads to be had: those that started share the work.
    }
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
  }
  run();
  // Clearing joins the threads, so first is read with no writer left.
  workers.clear();
  if (first) std::rethrow_exception(first);
}

}  // namespace gridtext::internal
