// A check that holds in fuzzing and in corpus replay alike: a failure aborts,
// which libFuzzer reports with the input and the replay test counts as failed.
#ifndef GRIDTEXT_FUZZ_FUZZ_CHECK_H_
#define GRIDTEXT_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define GRIDTEXT_CHECK(cond)                                                   \
  do {                                                                         \
    if (!(cond)) {                                                             \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                            \
    }                                                                          \
  } while (0)

#endif  // GRIDTEXT_FUZZ_FUZZ_CHECK_H_
