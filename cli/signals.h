// SIGINT, SIGTERM and SIGHUP noted rather than obeyed at once, so that a
// streamed table can be closed with its bottom rule before the command dies
// by the signal. Rendering is not safe in a handler: the handler only notes
// the signal and makes a pipe readable, which the read loop polls beside the
// input; the loop ends the reading, the table is closed there, and then
// DieBy ends the process by the same signal, as a shell expects. A second
// signal, while that last write blocks (a paused pager), ends it at once.
//
//   cli::WatchSignals();          // before any thread is started
//   ... poll cli::SignalFd() with the input ...
//   if (int sig = cli::NotedSignal()) cli::DieBy(sig);
#ifndef GRIDTEXT_CLI_SIGNALS_H_
#define GRIDTEXT_CLI_SIGNALS_H_

namespace cli {

// Installs the handlers; a signal ignored when the command started stays
// ignored. The command starts no other thread: one that it started would
// block the three (pthread_sigmask) first, so that they reach the main
// thread. Returns false, changing nothing, when the pipe cannot be made.
bool WatchSignals();

// Readable once a signal has been noted; -1 before WatchSignals.
int SignalFd();

// The signal noted first, or 0.
int NotedSignal();

// Ends the process by `sig` with its default action; the exit status
// 128 + sig should that action not end it.
[[noreturn]] void DieBy(int sig);

}  // namespace cli

#endif  // GRIDTEXT_CLI_SIGNALS_H_
