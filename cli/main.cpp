// gridtext: prints tab- or comma-separated records, or JSON, as a framed table.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/file_source.h"
#include "cli/input.h"
#include "cli/records.h"
#include "cli/signals.h"
#include "cli/tables.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gridtext/terminal.h"

#ifndef GRIDTEXT_VERSION
#define GRIDTEXT_VERSION "unknown"
#endif

namespace {

// One line on standard error, written without allocating, so that it works
// when memory has run out.
void Report(std::string_view what, std::string_view more = {}) {
  iovec parts[] = {{const_cast<char*>("gridtext: "), 10},
                   {const_cast<char*>(what.data()), what.size()},
                   {const_cast<char*>(more.data()), more.size()},
                   {const_cast<char*>("\n"), 1}};
  ssize_t ignored = writev(STDERR_FILENO, parts, 4);
  (void)ignored;
}

int Print(std::string_view text) {
  gridtext::BufferedFdSink out(STDOUT_FILENO);
  out.Write(text);
  out.Flush();
  if (out.Error() != 0) {
    Report("write error: ", std::strerror(out.Error()));
    return 1;
  }
  return 0;
}

// The widest the table may be: what --fit says, or the terminal's width.
int64_t FitWidth(const cli::Settings& s) {
  switch (s.fit) {
    case cli::Fit::kNone:
      return 0;
    case cli::Fit::kGiven:
      return s.fitWidth;
    case cli::Fit::kAuto: {
      const int fds[] = {STDOUT_FILENO};
      return gridtext::TerminalWidth(fds, nullptr).value_or(0);
    }
    case cli::Fit::kTerminal:
      break;
  }
  // Through a pipe (gridtext --fit f | less -R) the terminal is still there,
  // on standard error or as the controlling terminal.
  return gridtext::TerminalWidth().value_or(0);
}

// The height of the terminal that standard output is, or 0.
size_t OutputHeight() {
  winsize ws{};
  if (isatty(STDOUT_FILENO) == 1 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) return ws.ws_row;
  return 0;
}

// The cores this process may run on.
size_t UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<size_t>(std::max(CPU_COUNT(&set), 1));
}

// The record view as asked; by default wherever the table is fitted (the
// terminal's width or --fit's) and not truncated, where fewer than two
// columns would show, or where words broken cannot fit it and no column may
// be left out: a width given is kept.
gridtext::Expanded ExpandedFor(const cli::Settings& s, int64_t fitWidth) {
  if (s.expanded) return *s.expanded;
  return fitWidth > 0 && !s.truncate ? gridtext::Expanded::kAuto : gridtext::Expanded::kNever;
}

// Writes out what is left and reports `error` (with its status) and a failed
// write, each on a line of its own.
int End(gridtext::BufferedFdSink& out, std::string_view error, int status) {
  out.Flush();
  if (!error.empty()) Report(error);
  if (out.Error() != 0) {
    Report("write error: ", std::strerror(out.Error()));
    return error.empty() ? 1 : status;
  }
  return status;
}

int UsageError(std::string_view what) {
  Report(what, "\nTry 'gridtext --help'.");
  return 2;
}

// The frame and limits of every table, `fitWidth` the widest it may be.
gridtext::Options LayoutFor(const cli::Settings& s, int64_t fitWidth) {
  gridtext::Options layout = s.layout;
  layout.fitWidth = fitWidth;
  // Cells keep their own lines unless a width asks for wrapping; fitting
  // alone narrows only the columns it must.
  layout.autoWrap = s.width > 0 || fitWidth > 0;
  // No column is wider than the whole table may be: fitting starts there.
  layout.mW = s.width > 0   ? s.width
              : fitWidth > 0 ? fitWidth
                             : std::numeric_limits<int32_t>::max();
  layout.truncate = s.truncate;
  layout.expanded = ExpandedFor(s, fitWidth);
  layout.threads = s.threads ? *s.threads : UsableCores();
  // Too wide with words broken: the first columns that fit, the others
  // named under them.
  layout.leaveOut = fitWidth > 0 && !s.keepColumns;
  layout.leftOutHint = "-x shows every field, -k picks columns";
  layout.numberFields = true;  // -H: records name their fields 1, 2, 3
  if (s.repeatHeader) layout.repeatHeader = *s.repeatHeader > 0 ? *s.repeatHeader : OutputHeight();
  return layout;
}

// Reads the records of `source` into `tables` and writes them to `out`;
// returns the exit status.
int ReadAndWrite(const cli::Settings& s, cli::RecordSource& source, cli::Tables& tables,
                 gridtext::BufferedFdSink& out) {
  // Without --stream everything is read before anything is written, so that
  // an input that fails prints no partial table. With it, a failed write
  // stops the reading.
  auto add = [&](const cli::Record& r) { return tables.Add(r.fields, r.line, r.plain) && out.Error() == 0; };
  // A streamed table is closed with the records before the fault, whether
  // the input was bad or memory ran out.
  auto closeStreamed = [&](std::string_view error) {
    tables.Finish();
    return End(out, error, 1);
  };
  try {
    for (std::string name; source.NextPart(&name);) {
      tables.StartFile(name);
      std::string error = source.ReadPart(add);
      if (!error.empty()) return s.stream ? closeStreamed(error) : End(out, error, 1);
      if (!tables.Error().empty() || out.Error() != 0 || cli::NotedSignal() != 0) break;
    }
  } catch (const std::bad_alloc&) {
    if (!s.stream) throw;
    return closeStreamed("out of memory");
  } catch (const std::length_error&) {
    if (!s.stream) throw;
    return closeStreamed("out of memory");
  }
  if (tables.Error().empty() && out.Error() == 0 && tables.Finish() && tables.NamesFound()) tables.Render();
  // A table left out says so, unless the picks themselves are wrong.
  if (tables.Status() != 2) {
    for (const std::string& note : tables.Notes()) Report(note);
  }
  return End(out, tables.Error(), tables.Status());
}

// A run that prints tables; returns the exit status.
int PrintTables(const cli::Settings& s) {
  const int64_t fitWidth = FitWidth(s);
  if (s.truncate && s.width == 0 && fitWidth == 0) {
    return UsageError("--truncate needs a width to cut at (--width, --fit or a terminal)");
  }
  gridtext::BufferedFdSink out(STDOUT_FILENO);
  const gridtext::Options layout = LayoutFor(s, fitWidth);
  cli::Tables tables(s, out, layout);
  cli::Waits waits;  // set below, before the first read
  cli::FileSource files(s, tables.Keyed(), waits);
  files.ReadInChunks(tables, layout.threads);
  if (const std::string unreadable = files.Unreadable(); !unreadable.empty()) {
    Report(unreadable);
    return 2;
  }
  // A streamed table is closed when a signal ends the run, and the signal
  // then obeyed; a whole table is never partly written, so the signal's
  // default action serves. What has been written is flushed before a read
  // waits, so that each row shows as its record arrives.
  if (s.stream) {
    cli::WatchSignals();
    waits.beforeWait = [&] { out.Flush(); };
    waits.interrupt = cli::SignalFd();
    waits.quietMs = s.streamWait;
    waits.onQuiet = [&] { return tables.Settle(); };
  }
  const int status = ReadAndWrite(s, files, tables, out);
  if (const int sig = cli::NotedSignal(); sig != 0) cli::DieBy(sig);
  return status;
}

int Run(int argc, char** argv) {
  cli::Parsed parsed = cli::ParseArgs(argc, argv);
  switch (parsed.kind) {
    case cli::Parsed::kHelp:
      return Print(cli::Usage());
    case cli::Parsed::kVersion:
      return Print("gridtext " GRIDTEXT_VERSION "\n");
    case cli::Parsed::kUsageError:
      return UsageError(parsed.error);
    case cli::Parsed::kRun:
      break;
  }
  // A width narrower than a column of 8 beside the "…" column is kept by nothing.
  const cli::Settings& s = parsed.settings;
  if (s.fit == cli::Fit::kGiven && !s.markdown && s.fitWidth < gridtext::LeastFitWidth(s.layout)) {
    return UsageError("--fit=" + std::to_string(s.fitWidth) + " is narrower than this frame allows: the least is " +
                      std::to_string(gridtext::LeastFitWidth(s.layout)));
  }
  return PrintTables(parsed.settings);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(M_MMAP_THRESHOLD)
  // glibc raises its threshold for mapping a block each time a mapped one
  // is freed, after which blocks as large stay in the heap when freed: the
  // field views of a line of a million fields, or the vectors a table
  // outgrows, would stay in memory beside the table. A fixed threshold
  // gives them back.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    Report("out of memory");
  } catch (const std::length_error&) {
    // A string or vector past its limit: memory by another name.
    Report("out of memory");
  }
  return 1;
}
