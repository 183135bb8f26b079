#include "cli/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace cli {
namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t noted = 0;
int pipeEnds[2] = {-1, -1};

void OnSignal(int sig) {
  if (noted != 0) {
    // The first is being acted on and has not ended the process: its last
    // write waits. This one ends it on return, the three being blocked
    // while a handler runs.
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  noted = sig;
  const int saved = errno;
  const char byte = 0;
  ssize_t ignored = write(pipeEnds[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

}  // namespace

bool WatchSignals() {
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int sig : kWatched) sigaddset(&action.sa_mask, sig);
  for (int sig : kWatched) {
    struct sigaction old = {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
  return true;
}

int SignalFd() { return pipeEnds[0]; }

int NotedSignal() { return noted; }

void DieBy(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace cli
