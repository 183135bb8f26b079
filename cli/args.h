// The command line of `gridtext`: GNU-style options (short and long forms,
// "--opt=value" or "--opt value", "--" ends the options) parsed into the
// settings of one run.
//
//   char* argv[] = {"gridtext", "--csv", "-w", "20", "data.csv"};
//   cli::Parsed p = cli::ParseArgs(5, argv);
//   // p.kind == kRun, p.settings.format == kCsv, p.settings.width == 20
//   // cli::FormatOf(p.settings, "data.csv") == kCsv
#ifndef GRIDTEXT_CLI_ARGS_H_
#define GRIDTEXT_CLI_ARGS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/table.h"

namespace cli {

// kBlank: text aligned by blanks (--blank), which no file name says.
enum class Format { kTsv, kCsv, kJson, kBlank };

// How the table's widest width is chosen.
enum class Fit {
  kAuto,      // no --fit: the terminal's width when standard output is one
  kNone,      // --no-fit or --no-wrap: as wide as the cells make it
  kGiven,     // --fit=N: fitWidth holds N
  kTerminal,  // --fit alone: the terminal's width, found when the run starts
};

// One item of --columns: a 1-based range of columns, or a header name.
struct ColumnPick {
  int64_t first = 0, last = 0;  // last 0: to the table's last column
  std::string name;             // a name instead of a range, when not empty
  bool operator==(const ColumnPick&) const = default;
};

struct Settings {
  // The format an option gives every file; unset, each file is read as its
  // name says (FormatOf).
  std::optional<Format> format;
  std::optional<char> delimiter;  // -d: the delimiter of the format chosen
  size_t blankRun = 1;    // --blank=K: the fewest blanks that separate fields
  size_t maxFields = 0;   // --max-fields: the most a record is split into; 0: no limit
  bool header = true;     // each file's first record is its header
  bool raw = false;       // cells printed as read, controls included
  bool text = false;      // -a: a file read whatever its first bytes (NULs, UTF-16)
  std::optional<std::string> null;  // --null: the cell of a JSON null
  bool flatten = false;             // --flatten: nested JSON objects' members as columns
  bool title = false;     // header cells through gridtext::Title
  std::vector<std::string> files;  // in order; empty: standard input
  int64_t width = 0;      // -w: wrap cells at this width; 0: no wrapping
  Fit fit = Fit::kAuto;
  int64_t fitWidth = 0;   // with Fit::kGiven
  bool truncate = false;  // cells cut to one line at the limits above
  // --keep-columns: a fitted table that words broken cannot fit is never
  // shown as its first columns, the others named under it.
  bool keepColumns = false;
  // -x, --expanded: the record view as asked; unset, the command's default
  // (records on a terminal where the table cannot fit with whole words).
  std::optional<gridtext::Expanded> expanded;
  std::vector<ColumnPick> columns;  // which columns, in order; empty: all
  std::vector<int64_t> align;       // --align: the data alignment of the first columns
  std::optional<int64_t> headerAlign;  // --header-align: every header's alignment
  bool markdown = false;  // --style=markdown: never wrapped or fitted
  // --repeat-header: the header again every N lines; 0 for the terminal's
  // height; unset: never.
  std::optional<size_t> repeatHeader;
  // --threads: how many threads write a table's rows; unset: the cores
  // this process may use.
  std::optional<size_t> threads;
  // --stream: how many records a table's widths and alignments come from
  // before it is written as its records arrive; unset: whole tables.
  std::optional<size_t> stream;
  // --stream-wait: milliseconds of quiet on a pipe, terminal or socket after
  // which a streamed table starts with the records it has; 0: never.
  int streamWait = 200;
  // --strict: with --stream, a later record with more fields than the
  // table was made for, or a new key, is bad rather than new columns.
  bool strict = false;
  gridtext::Options layout;  // the frame (style, row lines); the rest is set per table
};

struct Parsed {
  enum Kind { kRun, kHelp, kVersion, kUsageError } kind = kRun;
  Settings settings;  // kRun
  std::string error;  // kUsageError: what is wrong, one line without the program's name
};

// Parses argv[1..argc-1]. Never prints or exits; getopt's own messages are
// turned off and its state is reset, so it may be called again. Values that
// a message repeats are shown as gridtext::SafeMessage shows them.
Parsed ParseArgs(int argc, char* const* argv);

// The format `file` is read in: the one an option gives, else the one its
// name says (.csv; .tsv and .tab; .json, .jsonl and .ndjson, in any case),
// else TSV. Standard input ("-") has no name to tell.
Format FormatOf(const Settings& s, std::string_view file);

// The delimiter that fields of `format` are split at: -d's, else the
// format's own (a tab, or ',' for CSV).
char DelimiterOf(const Settings& s, Format format);

// The text of --help, ending in a line break.
std::string_view Usage();

// A width given to --width or --fit: a positive decimal integer that fits
// 64 bits, nothing else; 0 when it is not one.
int64_t ParseWidth(std::string_view text);

// A row count given to --stream: a decimal integer, 0 included, that fits
// size_t; nothing when it is not one.
std::optional<size_t> ParseCount(std::string_view text);

}  // namespace cli

#endif  // GRIDTEXT_CLI_ARGS_H_
