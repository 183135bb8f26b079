// Wraps a whole file as one paragraph with WrapString and writes the lines to
// standard output, for whole-process timing against `fmt -w`; with --spans,
// through the table's LineWrapper, which gives the lines as offsets.
//
//   wrap_driver [--spans] FILE [LIMIT]   (LIMIT defaults to 30)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gridtext/wrap.h"
#include "gridtext/wrap_internal.h"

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

// Gathers lines into blocks of 64 KiB, as a buffered stream would write them.
class Output {
 public:
  Output() { block_.reserve(1 << 16); }
  void Line(std::string_view line) {
    if (block_.size() + line.size() + 1 > block_.capacity()) Flush();
    block_ += line;
    block_ += '\n';
  }
  void Flush() {
    WriteAll(block_.data(), block_.size());
    block_.clear();
  }

 private:
  std::string block_;
};

int main(int argc, char** argv) {
  bool spans = argc > 1 && std::string_view(argv[1]) == "--spans";
  if (spans) {
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: wrap_driver [--spans] FILE [LIMIT]\n");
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

  Output out;
  if (spans) {
    gridtext::internal::LineWrapper wrapper;
    wrapper.Wrap(text, lim);
    for (const auto& line : wrapper.Lines()) out.Line(wrapper.Text().substr(line.begin, line.size));
    out.Flush();
  } else {
    auto wrapped = gridtext::WrapString(text, lim);
    for (const std::string& line : wrapped.lines) out.Line(line);
    out.Flush();
  }
  // Ends as a program that is done may, leaving the lines to the exit.
  _exit(0);
}
