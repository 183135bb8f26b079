// Work shared among threads the library starts when asked to
// (Options::threads): work(0) ... work(n - 1), each once, on up to
// `threads` threads, the calling one among them. The threads it starts hold
// every signal blocked, so that signals reach the caller's threads only,
// and have ended when it returns or throws; the first exception a piece of
// work throws passes through, the pieces not yet begun left undone. Where
// no thread can be started, the calling thread does it all. Internal to
// gridtext.
#ifndef GRIDTEXT_INTERNAL_ON_THREADS_H_
#define GRIDTEXT_INTERNAL_ON_THREADS_H_

#include <cstddef>
#include <functional>

namespace gridtext::internal {

void OnThreads(size_t n, size_t threads, const std::function<void(size_t)>& work);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_ON_THREADS_H_
