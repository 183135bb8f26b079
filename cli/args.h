// The command line of `gridtext`: GNU-style options (short and long forms,
// "--opt=value" or "--opt value", "--" ends the options) parsed into the
// settings of one run.
//
//   char* argv[] = {"gridtext", "--csv", "-w", "20", "data.csv"};
//   cli::Parsed p = cli::ParseArgs(5, argv);
//   // p.kind == kRun, p.settings.format == kCsv, p.settings.layout.mW == 20
#ifndef GRIDTEXT_CLI_ARGS_H_
#define GRIDTEXT_CLI_ARGS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/table.h"

namespace cli {

enum class Format { kTsv, kCsv };

// How --fit chose the table's widest width.
enum class Fit {
  kNone,      // no --fit: the table is as wide as its cells make it
  kGiven,     // --fit=N: layout.fitWidth holds N
  kTerminal,  // --fit alone: the terminal's width, found when the run starts
};

struct Settings {
  Format format = Format::kTsv;
  char delimiter = '\t';  // ',' with --csv unless -d says otherwise
  bool header = true;     // the first record is the header
  bool raw = false;       // cells printed as read, controls included
  std::vector<std::string> files;  // in order; empty: standard input
  Fit fit = Fit::kNone;
  gridtext::Options layout;  // the table's settings; no option leaves the defaults
};

struct Parsed {
  enum Kind { kRun, kHelp, kVersion, kUsageError } kind = kRun;
  Settings settings;  // kRun
  std::string error;  // kUsageError: what is wrong, one line without the program's name
};

// Parses argv[1..argc-1]. Never prints or exits; getopt's own messages are
// turned off and its state is reset, so it may be called again.
Parsed ParseArgs(int argc, char* const* argv);

// The text of --help, ending in a line break.
std::string_view Usage();

// A width given to --width or --fit: a positive decimal integer that fits
// 64 bits, nothing else; 0 when it is not one.
int64_t ParseWidth(std::string_view text);

// The terminal's width for --fit alone: standard output's window size when it
// is a terminal, else a positive COLUMNS, else 0 (no fitting).
int64_t TerminalWidth(int fd, const char* columnsVariable);

}  // namespace cli

#endif  // GRIDTEXT_CLI_ARGS_H_
