#include "gridtext/terminal.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>

#include "gtest/gtest.h"

namespace {

// The first terminal among the descriptors gives the width; a pipe never does.
TEST(TerminalWidth, TakesTheFirstTerminalThenColumnsThenNothing) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int leader = -1, follower = -1;
  ASSERT_EQ(openpty(&leader, &follower, nullptr, nullptr, nullptr), 0);
  winsize ws{};
  ws.ws_col = 57;
  ws.ws_row = 20;
  ASSERT_EQ(ioctl(follower, TIOCSWINSZ, &ws), 0);
  const int pipeOnly[] = {fds[1]};
  const int pipeThenTerminal[] = {fds[1], -1, follower};
  EXPECT_EQ(gridtext::TerminalWidth(pipeThenTerminal, "77"), 57);
  EXPECT_EQ(gridtext::TerminalWidth(pipeOnly, "77"), 77);
  for (const char* notAWidth : {"0", "-5", "+5", " 5", "5 ", "wide", "", "99999999999999999999"}) {
    EXPECT_EQ(gridtext::TerminalWidth(pipeOnly, notAWidth), std::nullopt) << notAWidth;
  }
  EXPECT_EQ(gridtext::TerminalWidth(pipeOnly, nullptr), std::nullopt);
  // A terminal that tells no width (0 columns) gives none either.
  ws.ws_col = 0;
  ASSERT_EQ(ioctl(follower, TIOCSWINSZ, &ws), 0);
  EXPECT_EQ(gridtext::TerminalWidth(pipeThenTerminal, "77"), 77);
  for (int fd : {fds[0], fds[1], leader, follower}) close(fd);
}

}  // namespace
