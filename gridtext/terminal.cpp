/*
 * Tries each descriptor for a window width, then the COLUMNS text; the overload without arguments
 * supplies the process's own.
 */
#include "gridtext/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace gridtext {

std::optional<int64_t> TerminalWidth(std::span<const int> fds, const char* columns) {
  for (int fd : fds) {
    winsize ws{};
    // A terminal reporting 0 columns does not end the search.
    if (fd >= 0 && isatty(fd) && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  }
  if (columns == nullptr || *columns < '0' || *columns > '9') return std::nullopt;  // no sign, no space
  const char* end = columns + std::strlen(columns);
  int64_t value = 0;
  auto [stop, ec] = std::from_chars(columns, end, value);
  // "5 " stops before the end, twenty nines overflow int64_t, and "0" parses but is no width.
  if (ec != std::errc() || stop != end || value <= 0) return std::nullopt;
  return value;
}

std::optional<int64_t> TerminalWidth() {
  // A failed open gives -1, which the loop above skips.
  const int tty = open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  const int fds[] = {STDOUT_FILENO, STDERR_FILENO, tty};
  std::optional<int64_t> width = TerminalWidth(fds, std::getenv("COLUMNS"));
  if (tty >= 0) close(tty);
  return width;
}

}  // namespace gridtext
