// Wraps a whole file as one paragraph with WrapString and writes the lines to
// standard output, for whole-process timing against `fmt -w`.
//
//   wrap_driver FILE [LIMIT]   (LIMIT defaults to 30)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gridtext/wrap.h"

namespace {

bool ReadFile(const char* path, std::string* text) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  text->resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < text->size()) {
    ssize_t r = read(fd, text->data() + got, text->size() - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  close(fd);
  text->resize(got);
  return true;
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
  std::string text;
  if (!ReadFile(argv[1], &text)) {
    std::perror(argv[1]);
    return 1;
  }
  // A trailing line break ends the paragraph; it is not a word of it.
  if (!text.empty() && text.back() == '\n') text.pop_back();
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
  return 0;
}
