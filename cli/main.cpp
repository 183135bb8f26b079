// gridtext: prints tab- or comma-separated records as a framed table.
#include <malloc.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/csv_reader.h"
#include "cli/input.h"
#include "cli/tsv_reader.h"
#include "cli/visible.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"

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

// Hands each record to the table, the first as its header unless told
// otherwise; cells are made visible unless --raw.
class Loader {
 public:
  Loader(gridtext::Table& table, const cli::Settings& s)
      : table_(table), header_(s.header), raw_(s.raw) {}

  void operator()(cli::Fields fields) {
    if (!raw_) fields = visible(fields);
    if (header_) {
      table_.SetHeader(fields);
      header_ = false;
    } else {
      table_.Append(fields);
    }
    any_ = true;
  }
  bool Any() const { return any_; }

 private:
  cli::Fields visible(cli::Fields fields) {
    size_t i = 0;
    while (i < fields.size() && !cli::NeedsVisible(fields[i])) ++i;
    if (i == fields.size()) return fields;
    shown_.assign(fields.begin(), fields.end());
    kept_.clear();
    kept_.reserve(fields.size());  // the views below must not move
    for (; i < fields.size(); ++i) {
      if (!cli::NeedsVisible(fields[i])) continue;
      kept_.push_back(cli::Visible(fields[i]));
      shown_[i] = kept_.back();
    }
    return shown_;
  }

  gridtext::Table& table_;
  bool header_;
  bool raw_;
  bool any_ = false;
  std::vector<std::string_view> shown_;
  std::vector<std::string> kept_;
};

int Run(int argc, char** argv) {
  cli::Parsed parsed = cli::ParseArgs(argc, argv);
  switch (parsed.kind) {
    case cli::Parsed::kHelp:
      return Print(cli::Usage());
    case cli::Parsed::kVersion:
      return Print("gridtext " GRIDTEXT_VERSION "\n");
    case cli::Parsed::kUsageError:
      Report(parsed.error, "\nTry 'gridtext --help'.");
      return 2;
    case cli::Parsed::kRun:
      break;
  }
  cli::Settings& s = parsed.settings;
  if (s.fit == cli::Fit::kTerminal) {
    s.layout.fitWidth = cli::TerminalWidth(STDOUT_FILENO, std::getenv("COLUMNS"));
  }
  if (s.files.empty()) s.files.emplace_back("-");

  gridtext::BufferedFdSink out(STDOUT_FILENO);
  gridtext::Table table = gridtext::NewWriter(out, s.layout);
  Loader loader(table, s);
  std::unique_ptr<cli::RecordReader> reader;
  if (s.format == cli::Format::kCsv) {
    reader = std::make_unique<cli::CsvReader>(s.delimiter);
  } else {
    reader = std::make_unique<cli::TsvReader>(s.delimiter);
  }
  // Everything is read before anything is written, so that an input that
  // fails prints no partial table.
  std::string error = cli::ReadFiles(s.files, *reader, std::ref(loader));
  if (!error.empty()) {
    Report(error);
    return 1;
  }
  if (loader.Any()) table.Render();
  out.Flush();
  if (out.Error() != 0) {
    Report("write error: ", std::strerror(out.Error()));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The table grows a few large arrays by doubling. Kept on the main heap,
  // and never trimmed, the blocks they leave are reused by the next ones
  // instead of each growth mapping and faulting in fresh pages: a fifth less
  // time and memory for a large table.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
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
