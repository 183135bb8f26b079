// Wraps a whole file as one paragraph with WrapString and writes the lines to
// standard output, for whole-process timing against `fmt -w`.
//
//   wrap_driver FILE [LIMIT]   (LIMIT defaults to 30)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gridtext/wrap.h"

namespace {

// The file mapped whole and read in place, as a reader of large input would.
std::string_view MapFile(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return {};
  struct stat st {};
  void* p = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  }
  close(fd);
  if (st.st_size == 0) return std::string_view("", 0);
  if (p == MAP_FAILED) return {};
  return {static_cast<const char*>(p), static_cast<size_t>(st.st_size)};
}

void WriteAll(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: wrap_driver FILE [LIMIT]\n");
    return 2;
  }
  std::string_view text = MapFile(argv[1]);
  if (text.data() == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  // A trailing line break ends the paragraph; it is not a word of it.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const int64_t lim = argc > 2 ? std::atoll(argv[2]) : 30;

  auto wrapped = gridtext::WrapString(text, lim);
  // Out in blocks of 64 KiB, as a buffered stream would write them.
  std::string block;
  block.reserve(1 << 16);
  for (const std::string& line : wrapped.lines) {
    if (block.size() + line.size() + 1 > block.capacity()) {
      WriteAll(block.data(), block.size());
      block.clear();
    }
    block += line;
    block += '\n';
  }
  WriteAll(block.data(), block.size());
  // Ends as a program that is done may, leaving the lines to the exit.
  _exit(0);
}
