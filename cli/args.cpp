/*
 * Turns the command line into a Parsed: the settings to run with, a request for help or the
 * version, or the text of a usage error. ParseArgs loops over getopt_long and offers each option
 * code to the group functions in turn, stopping at the first error. What depends on several
 * options waits in Settings and Deferred until the loop is over, then passes through the checks in
 * a fixed order, as some of them fill in settings that later ones read. FormatOf and DelimiterOf
 * then settle how a given file is read. Parsing goes through getopt's global variables, so two
 * parses must not run at once.
 */
#include "cli/args.h"

#include <getopt.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "gridtext/text.h"

namespace cli {
namespace {

// Values of the options that have no short form.
enum : int {
  // Starts above the largest value a byte can have, so that no long option's code can be taken for
  // a short option's letter or for the ':' and '?' that getopt_long returns on errors.
  kNoWrap = 256,
  kTsv,
  kBlank,
  kMaxFields,
  kStyle,
  kAlign,
  kHeaderAlign,
  kRowLines,
  kTitle,
  kNoTitle,
  kFit,
  kNoFit,
  kKeepColumns,
  kTruncate,
  kExpanded,
  kRaw,
  kStream,
  kStreamWait,
  kStrict,
  kRepeatHeader,
  kThreads,
  kNull,
  kFlatten,
  kHelp,
  kVersion,
};

// What --stream measures a table from when not told.
constexpr size_t kStreamRows = 1000;

// The leading colon makes getopt_long return ':' for a missing argument and '?' for its other
// errors, which Rejection needs to tell them apart. The letters followed by a colon (d, k, w) take
// an argument.
constexpr char kShort[] = ":acd:Hjk:w:x";

// With a null flag pointer in each entry, getopt_long returns the last field, so an entry that
// ends in a letter shares that short option's case. An optional argument is read only when joined
// by '=': in "--fit 80" the 80 is a file name. The entry of zeros ends the table for getopt_long
// and for the loop in Rejection.
const option kLong[] = {
    {"csv", no_argument, nullptr, 'c'},
    {"tsv", no_argument, nullptr, kTsv},
    {"blank", optional_argument, nullptr, kBlank},
    {"delimiter", required_argument, nullptr, 'd'},
    {"max-fields", required_argument, nullptr, kMaxFields},
    {"json", no_argument, nullptr, 'j'},
    {"null", required_argument, nullptr, kNull},
    {"flatten", no_argument, nullptr, kFlatten},
    {"no-header", no_argument, nullptr, 'H'},
    {"columns", required_argument, nullptr, 'k'},
    {"width", required_argument, nullptr, 'w'},
    {"no-wrap", no_argument, nullptr, kNoWrap},
    {"fit", optional_argument, nullptr, kFit},
    {"no-fit", no_argument, nullptr, kNoFit},
    {"keep-columns", no_argument, nullptr, kKeepColumns},
    {"truncate", no_argument, nullptr, kTruncate},
    {"expanded", optional_argument, nullptr, kExpanded},
    {"style", required_argument, nullptr, kStyle},
    {"align", required_argument, nullptr, kAlign},
    {"header-align", required_argument, nullptr, kHeaderAlign},
    {"row-lines", no_argument, nullptr, kRowLines},
    {"repeat-header", optional_argument, nullptr, kRepeatHeader},
    {"title", no_argument, nullptr, kTitle},
    {"no-title", no_argument, nullptr, kNoTitle},
    {"raw", no_argument, nullptr, kRaw},
    {"text", no_argument, nullptr, 'a'},
    {"stream", optional_argument, nullptr, kStream},
    {"stream-wait", required_argument, nullptr, kStreamWait},
    {"strict", no_argument, nullptr, kStrict},
    {"threads", required_argument, nullptr, kThreads},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// A value from the command line, in quotes and in the form that keeps a
// message one line and the terminal unsteered.
std::string Quoted(std::string_view s) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + s.
  std::string shown = gridtext::SafeMessage(s);
  std::string q;
  q.reserve(shown.size() + 2);
  q += '\'';
  q += shown;
  q += '\'';
  return q;
}

// getopt_long's own words for what it rejected, which it prints only with
// opterr on, and then to standard error under argv[0].
std::string Rejection(int ret, char* const* argv) {
  std::string_view arg = argv[optind - 1];
  bool isLong = arg.starts_with("--");
  // Cut at the '=' so that the message names the option without its value: --csv=1 is reported as
  // '--csv'.
  std::string_view name = isLong ? arg.substr(0, arg.find('=')) : arg;
  if (ret == ':') {
    if (isLong) return "option " + Quoted(name) + " requires an argument";
    return "option requires an argument -- " + Quoted(std::string(1, static_cast<char>(optopt)));
  }
  if (optopt != 0 && isLong) return "option " + Quoted(name) + " doesn't allow an argument";
  if (optopt != 0) return "invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt)));
  // glibc leaves optopt at 0 for a long name that it does not know or that could be several.
  // Counting the names that begin with what was typed tells these apart: --st begins style,
  // stream, stream-wait and strict, so it is ambiguous, while --zz begins none and is
  // unrecognized. A full name never gets here for being the start of a longer one, since
  // getopt_long takes an exact match first.
  int matches = 0;
  for (const option* o = kLong; o->name != nullptr; ++o) {
    if (std::string_view(o->name).starts_with(name.substr(2))) ++matches;
  }
  if (matches > 1) return "option " + Quoted(name) + " is ambiguous";
  return "unrecognized option " + Quoted(name);
}

// Appends one alignment for each comma-separated letter: "l,r,d" gives left, right, decimal. An
// empty item matches no letter, so "l,,r" and "l," are refused. On false the items before the bad
// one are already in `out`, so the caller must not use the list.
bool ParseAlign(std::string_view letters, std::vector<int64_t>* out) {
  if (letters.empty()) return false;
  for (;;) {
    size_t comma = letters.find(',');
    std::string_view item = letters.substr(0, comma);
    if (item == "l") out->push_back(gridtext::ALIGN_LEFT);
    else if (item == "r") out->push_back(gridtext::ALIGN_RIGHT);
    else if (item == "c") out->push_back(gridtext::ALIGN_CENTER);
    else if (item == "d") out->push_back(gridtext::ALIGN_DECIMAL);
    else if (item == "a") out->push_back(gridtext::ALIGN_DEFAULT);
    else return false;
    if (comma == std::string_view::npos) return true;
    letters.remove_prefix(comma + 1);
  }
}

// Reads "2", "2-4", "5-", "-3" or a name; numbers count from 1.
bool ParseColumns(std::string_view list, std::vector<ColumnPick>* out) {
  if (list.empty()) return false;
  // ParseWidth's 0 means "not a positive number", and it is stored in *v even then. A failed try
  // can thus overwrite a field of the pick, which the branches below allow for.
  auto number = [](std::string_view t, int64_t* v) {
    *v = ParseWidth(t);
    return *v > 0;
  };
  for (;;) {
    size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    if (item.empty()) return false;
    ColumnPick pick;
    size_t dash = item.find('-');
    std::string_view lo = item.substr(0, dash);
    // A plain number is tried first, then a range, then a name. A column whose header looks like a
    // number or a range, such as 2024 or 2-4, is therefore taken by position and cannot be picked
    // by that name. For "-3" lo is empty and the range becomes 1 to 3; "5-" leaves last at 0,
    // which stands for an open end. The size test keeps a lone "-" from meaning all columns: it
    // ends up as a name.
    if (int64_t v; number(item, &v)) {
      pick.first = pick.last = v;
    } else if (dash != std::string_view::npos && (lo.empty() || number(lo, &pick.first)) &&
               (dash + 1 == item.size() || number(item.substr(dash + 1), &pick.last)) &&
               item.size() > 1) {
      if (lo.empty()) pick.first = 1;
      // A range with both ends given but running backwards, such as 4-2, makes the whole list
      // invalid; it is not tried as a name.
      if (pick.last != 0 && pick.last < pick.first) return false;
    } else if (item.find_first_not_of("0123456789") == std::string_view::npos) {
      return false;  // 0, or past 64 bits
    } else {
      // The pick is replaced whole because a half-read range may have left a number in it: "2-x"
      // sets first to 2, fails on "x" and arrives here as the name "2-x".
      pick = ColumnPick{0, 0, std::string(item)};
    }
    out->push_back(std::move(pick));
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

// Joins the style names for a sentence: three names a, b, c give "a, b or c", and a single name
// stands alone. The same text serves the error for an unknown style and the help.
std::string StyleList() {
  std::string list;
  auto names = gridtext::StyleNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

// What an option says that is checked against the others only once all
// of them are read.
struct Deferred {
  // Kept as a string because neither its length nor whether the format takes a delimiter is
  // checked while options are still being read. Unset means no -d at all, which differs from -d
  // with an empty argument: that one is refused later.
  std::optional<std::string> delimiter;  // -d as typed
  // Kept apart from the fit setting, which a later --fit would overwrite: CheckWidths can then see
  // both options whatever their order.
  bool noWrap = false;
};

// The options of each group, in the order --help lists them. Each returns
// false for an option of another group, and leaves in `error` what is wrong
// with a value it cannot take.

bool InputOption(int c, const char* arg, Settings& s, Deferred& d, std::string& error) {
  switch (c) {
    case 'c':
      // The format options overwrite one another, so the last one given wins: --csv --json reads
      // JSON.
      s.format = Format::kCsv;
      return true;
    case kTsv:
      s.format = Format::kTsv;
      return true;
    case kBlank: {
      s.format = Format::kBlank;
      // Without a value one blank is enough to separate fields. The run is then 1, so the error
      // branch below, which quotes arg, is not reached with a null pointer.
      const int64_t run = arg == nullptr ? 1 : ParseWidth(arg);
      s.blankRun = static_cast<size_t>(run);
      if (run == 0) error = "invalid number of blanks: " + Quoted(arg);
      return true;
    }
    case kMaxFields: {
      const int64_t most = ParseWidth(arg);
      // Zero is refused here, which lets CheckFormat and CheckFiles read a maxFields other than 0
      // as "the option was given".
      s.maxFields = static_cast<size_t>(most);
      if (most == 0) error = "invalid number of fields: " + Quoted(arg);
      return true;
    }
    case 'd':
      d.delimiter = arg;
      return true;
    case 'j':
      s.format = Format::kJson;
      return true;
    case kNull:
      s.null = arg;
      return true;
    case kFlatten:
      s.flatten = true;
      return true;
    case 'H':
      s.header = false;
      return true;
    case 'k':
      // ParseColumns appends, so without the clear a second -k would add to the first list; as it
      // is, the last list replaces the earlier ones.
      s.columns.clear();
      if (!ParseColumns(arg, &s.columns)) {
        error = "invalid column list: " + Quoted(arg) +
                " (comma-separated numbers, ranges such as 2-4 or 5-, or names)";
      }
      return true;
    case kRaw:
      s.raw = true;
      return true;
    case 'a':
      s.text = true;
      return true;
  }
  return false;
}

// Takes the options that decide how wide cells and table may be. Conflicts between them are left
// to CheckWidths, since the other option may still follow; here a value is only checked by itself.
bool WidthOption(int c, const char* arg, Settings& s, Deferred& d, std::string& error) {
  switch (c) {
    case 'w':
      // A width of 0 also stands for "no width asked" in CheckWidths, so a typed 0 has to be an
      // error and not a setting.
      s.width = ParseWidth(arg);
      if (s.width == 0) error = "invalid width: " + Quoted(arg);
      return true;
    case kFit:
      if (arg == nullptr) {
        s.fit = Fit::kTerminal;
      } else {
        s.fit = Fit::kGiven;
        s.fitWidth = ParseWidth(arg);
        if (s.fitWidth == 0) error = "invalid width: " + Quoted(arg);
      }
      return true;
    case kNoFit:
      // Shares one field with --fit, so of --fit and --no-fit the later one holds and the pair is
      // no error.
      s.fit = Fit::kNone;
      return true;
    case kKeepColumns:
      s.keepColumns = true;
      return true;
    case kNoWrap:
      d.noWrap = true;
      return true;
    case kTruncate:
      s.truncate = true;
      return true;
    case 'x':
      s.expanded = gridtext::Expanded::kAlways;
      return true;
    case kExpanded: {
      // A bare --expanded means the same as -x. The short form has a case of its own because it
      // takes no value.
      const std::string_view v = arg == nullptr ? "always" : arg;
      if (v == "always") s.expanded = gridtext::Expanded::kAlways;
      else if (v == "auto") s.expanded = gridtext::Expanded::kAuto;
      else if (v == "never") s.expanded = gridtext::Expanded::kNever;
      else error = "invalid --expanded value: " + Quoted(v) + " (auto, always or never)";
      return true;
    }
  }
  return false;
}

// Takes the options for the frame, the alignments, the header and the thread count. It needs no
// Deferred: what must be compared with other options, such as markdown and repeatHeader, is read
// from Settings by CheckWidths.
bool LookOption(int c, const char* arg, Settings& s, std::string& error) {
  switch (c) {
    case kStyle:
      s.layout.style = gridtext::StyleNamed(arg);
      // Set again at each --style, so that --style=markdown followed by another style drops the
      // restrictions CheckWidths puts on Markdown.
      s.markdown = std::string_view(arg) == "markdown";
      if (!s.layout.style) error = "unknown style " + Quoted(arg) + " (choose " + StyleList() + ")";
      return true;
    case kAlign:
      // As with -k, a second --align replaces the first list instead of lengthening it.
      s.align.clear();
      if (!ParseAlign(arg, &s.align)) {
        error = "invalid alignment: " + Quoted(arg) + " (a comma-separated list of l, r, c, d, a)";
      }
      return true;
    case kHeaderAlign: {
      const std::string_view v = arg;
      if (v == "l") s.headerAlign = gridtext::ALIGN_LEFT;
      else if (v == "c") s.headerAlign = gridtext::ALIGN_CENTER;
      else if (v == "r") s.headerAlign = gridtext::ALIGN_RIGHT;
      else error = "invalid header alignment: " + Quoted(v) + " (l, c or r)";
      return true;
    }
    case kRowLines:
      s.layout.rowLine = true;
      return true;
    case kRepeatHeader:
      s.repeatHeader = arg == nullptr ? std::optional<size_t>(0) : ParseCount(arg);
      // A bare --repeat-header is stored as 0, to mean the terminal's height. A typed 0 would look
      // the same afterwards, so it is refused here, where arg still tells the two apart.
      if (!s.repeatHeader || (arg != nullptr && *s.repeatHeader == 0)) {
        error = "invalid number of lines: " + Quoted(arg);
      }
      return true;
    case kThreads:
      s.threads = ParseCount(arg);
      // ParseCount accepts 0, so the test for no threads at all has to be made separately.
      if (!s.threads || *s.threads == 0) error = "invalid number of threads: " + Quoted(arg);
      return true;
    case kTitle:
      s.title = true;
      return true;
    case kNoTitle:
      s.title = false;
      return true;
  }
  return false;
}

bool StreamOption(int c, const char* arg, Settings& s, std::string& error) {
  switch (c) {
    case kStream:
      // Here 0 is a real value, unlike for --threads: --stream=0 is kept as 0, and only text that
      // is not a number gives an unset result and an error.
      s.stream = arg == nullptr ? std::optional<size_t>(kStreamRows) : ParseCount(arg);
      if (!s.stream) error = "invalid number of rows: " + Quoted(arg);
      return true;
    case kStrict:
      s.strict = true;
      return true;
    case kStreamWait: {
      const std::optional<size_t> ms = ParseCount(arg);
      // Past a day is no pause a stream waits out.
      if (!ms || *ms > 86400000) {
        error = "invalid --stream-wait: " + Quoted(arg) + " (milliseconds, 0 to 86400000)";
      } else {
        // The upper bound above also makes this cast exact: 86400000 is well below 2147483647, the
        // largest 32-bit int.
        s.streamWait = static_cast<int>(*ms);
      }
      return true;
    }
  }
  return false;
}

// --no-wrap and --style=markdown against the options that ask for a width,
// and --truncate against their absence.
std::string CheckWidths(Settings& s, const Deferred& d) {
  // Counts only a fit that was asked for by option. Fitting that would come by default on a
  // terminal is no conflict and is simply switched off below.
  const bool fitAsked = s.fit == Fit::kGiven || s.fit == Fit::kTerminal;
  if (d.noWrap) {
    if (s.width > 0) return "--no-wrap cannot be used with --width";
    if (fitAsked) return "--no-wrap cannot be used with --fit";
    if (s.truncate) return "--no-wrap cannot be used with --truncate";
    // Done after the conflict tests, which would no longer see a --fit once the field is
    // overwritten. It also stops the fitting that a terminal would otherwise bring.
    s.fit = Fit::kNone;
  }
  if (s.markdown) {
    // A Markdown table is read back by its reader, not on a terminal: its
    // cells keep their own lines.
    if (s.width > 0) return "--style=markdown cannot be used with --width";
    if (fitAsked) return "--style=markdown cannot be used with --fit";
    if (s.truncate) return "--style=markdown cannot be used with --truncate";
    // --expanded=never passes, as it asks for the table form that Markdown has anyway.
    if (s.expanded && *s.expanded != gridtext::Expanded::kNever) {
      return "--style=markdown cannot be used with --expanded";
    }
    // Read back, a header again would be a row.
    if (s.repeatHeader) return "--style=markdown cannot be used with --repeat-header";
    s.fit = Fit::kNone;
  }
  // Both blocks above have already returned if --truncate was given, so a fit of kNone here does
  // not come from them. "--truncate --no-fit" fails, while "--truncate --no-fit -w 20" has a width
  // to cut at and passes. Whether there is a terminal is not looked at here.
  if (s.truncate && s.width == 0 && s.fit == Fit::kNone) {
    return "--truncate needs a width to cut at (--width, --fit or a terminal)";
  }
  // Each of the record view's lines carries its name.
  if (s.repeatHeader && s.expanded == gridtext::Expanded::kAlways) {
    return "--repeat-header cannot be used with --expanded=always";
  }
  return {};
}

// Columns picked by name where -H leaves them none.
std::string CheckNames(const Settings& s) {
  if (s.header) return {};
  // Picks made by number or range have an empty name and pass: with -H, "-k 2-4" is accepted and
  // "-k 2,name" is refused at "name".
  for (const ColumnPick& pick : s.columns) {
    if (!pick.name.empty()) {
      return "column " + Quoted(pick.name) + " named, but -H gives columns no names";
    }
  }
  return {};
}

// The options that belong to one input format only, against the format an
// option gives.
std::string CheckFormat(const Settings& s, const Deferred& d) {
  // Without a format option s.format is unset and these tests let the settings through; CheckFiles
  // then judges by the names of the files. CSV and TSV both accept a delimiter, so neither is
  // tested for one.
  if (s.format == Format::kJson) {
    if (d.delimiter) return "--json cannot be used with --delimiter";
    if (s.maxFields != 0) return "--json cannot be used with --max-fields";
  } else if (s.format == Format::kBlank && d.delimiter) {
    return "--blank cannot be used with --delimiter";
  }
  if (s.null && s.format && s.format != Format::kJson) {
    return "--null is for JSON input (--json)";
  }
  if (s.flatten && s.format && s.format != Format::kJson) {
    return "--flatten is for JSON input (--json)";
  }
  return {};
}

// The delimiter that -d gives, if it gives one.
std::string SetDelimiter(Settings& s, const Deferred& d) {
  if (!d.delimiter) return {};
  // A tab is hard to type in a shell; the two characters \t are how most
  // people write one.
  const std::string delimiter = *d.delimiter == "\\t" ? "\t" : *d.delimiter;
  // The size is in bytes, not characters: an accented letter such as é takes two bytes in UTF-8
  // and is refused, as is an empty argument.
  if (delimiter.size() != 1) return "the delimiter must be one byte: " + Quoted(delimiter);
  if (delimiter[0] == '\n' || delimiter[0] == '\r') return "the delimiter cannot be a line break";
  // A double quote is let through, since it clashes with CSV alone and the format may depend on
  // the file. CheckFiles makes that test on the value stored here, so it must run afterwards.
  s.delimiter = delimiter[0];
  return {};
}

// The options that belong to one input format only, against the formats the
// files' names give.
std::string CheckFiles(const Settings& s) {
  // A copy, so that the "-" added for standard input is seen by this check alone and s.files stays
  // empty.
  std::vector<std::string> files = s.files;
  if (files.empty()) files.emplace_back("-");
  bool json = false;
  for (const std::string& file : files) {
    const Format format = FormatOf(s, file);
    json = json || format == Format::kJson;
    // One JSON file among several is enough to refuse --max-fields, whereas --null and --flatten
    // need just one JSON file to be accepted: "--null=x a.csv b.json" passes.
    if (format == Format::kJson && s.maxFields != 0) {
      return "--max-fields is not for JSON input: " + Quoted(file);
    }
    // A double quote would be both the separator and the mark that encloses a field. An unset
    // delimiter compares unequal, so the default never triggers this.
    if (format == Format::kCsv && s.delimiter == '"') {
      return s.format ? "the delimiter cannot be '\"' with --csv"
                      : "the delimiter cannot be '\"' for CSV: " + Quoted(file);
    }
  }
  if (s.null && !json) return "--null is for JSON input (--json, or a .json file)";
  if (s.flatten && !json) return "--flatten is for JSON input (--json, or a .json file)";
  return {};
}

// Starts from a new Parsed, so the settings read before the error are dropped and the caller gets
// only the kind and the message.
Parsed UsageError(std::string what) {
  Parsed p;
  p.kind = Parsed::kUsageError;
  p.error = std::move(what);
  return p;
}

}  // namespace

// Returns 0 for whatever is not a whole positive decimal number, so callers test for 0 instead of
// a separate flag. from_chars skips no spaces and stops at the first character it cannot use,
// hence the comparison with the end: "80" gives 80, "80x" and " 80" give 0. 9223372036854775808,
// one past the largest int64_t, is reported as out of range and gives 0 too.
int64_t ParseWidth(std::string_view text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() ||
      end != text.data() + text.size() || value <= 0) {
    return 0;
  }
  return value;
}

// Like ParseWidth, but 0 is a valid result and failure is an unset optional, so callers that
// cannot use 0 must test for it. For an unsigned type from_chars accepts no minus sign: "-1" fails
// and does not wrap round to a huge count.
std::optional<size_t> ParseCount(std::string_view text) {
  size_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The first error ends the parse. Help and version also return at once, before the later options
// and the combinations are looked at: "--help --bogus" shows the help, "--bogus --help" is a usage
// error.
Parsed ParseArgs(int argc, char* const* argv) {
  Parsed parsed;
  Settings& s = parsed.settings;
  Deferred d;
  optind = 0;  // glibc: start afresh, with the permutation state reset too
  // Keeps getopt_long from printing its own message; ParseArgs returns the one that Rejection
  // words.
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, kShort, kLong, nullptr);
    if (c == -1) break;
    if (c == kHelp || c == kVersion) {
      parsed.kind = c == kHelp ? Parsed::kHelp : Parsed::kVersion;
      return parsed;
    }
    std::string error;
    // The chain stops at the first group that knows the code. The '?' and ':' of a failed option
    // belong to no group and so reach Rejection. A new entry in kLong or kShort needs a case in
    // one of the groups, or a correctly typed option would be reported as rejected.
    if (!InputOption(c, optarg, s, d, error) && !WidthOption(c, optarg, s, d, error) &&
        !LookOption(c, optarg, s, error) && !StreamOption(c, optarg, s, error)) {
      error = Rejection(c, argv);
    }
    if (!error.empty()) return UsageError(std::move(error));
  }
  // The options' combinations, checked in this order once all are read.
  std::string error = CheckWidths(s, d);
  if (error.empty()) error = CheckNames(s);
  // Runs before SetDelimiter so that "--json -d ab" is told that the two options do not go
  // together, and not that the delimiter is too long.
  if (error.empty()) error = CheckFormat(s, d);
  if (error.empty()) error = SetDelimiter(s, d);
  // By default getopt_long has moved the arguments that are no options to the end of argv, so in
  // "a.csv --json b.csv" both files are found from optind on, in their order. CheckFiles needs
  // this list and therefore comes after it.
  for (int i = optind; i < argc; ++i) s.files.emplace_back(argv[i]);
  if (error.empty()) error = CheckFiles(s);
  if (!error.empty()) return UsageError(std::move(error));
  return parsed;
}

// A format option overrides the name of each file. Otherwise the extension decides, in either case
// of letters, and a name without a known one is TSV, which covers .tsv and .tab as well as "-".
Format FormatOf(const Settings& s, std::string_view file) {
  if (s.format) return *s.format;
  const size_t dot = file.rfind('.');
  // A slash after the last dot means that the dot belongs to a directory: in "data.v2/list" the
  // file itself has no extension, so it is TSV.
  if (file == "-" || dot == std::string_view::npos || file.find('/', dot) != std::string_view::npos) {
    return Format::kTsv;
  }
  std::string ext(file.substr(dot + 1));
  // tolower is undefined for negative values other than EOF, and a plain char may be negative for
  // bytes above 127; hence the cast to unsigned char first.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "csv") return Format::kCsv;
  if (ext == "json" || ext == "jsonl" || ext == "ndjson") return Format::kJson;
  return Format::kTsv;
}

// The delimiter given with -d holds for each format alike. Without one the answer depends on the
// file's format, so it is worked out here for each file and not stored in the settings.
char DelimiterOf(const Settings& s, Format format) {
  if (s.delimiter) return *s.delimiter;
  return format == Format::kCsv ? ',' : '\t';
}

// The text is put together once, on the first call, because the style names are spliced in at run
// time. The string is static so that the returned view stays valid after the function returns.
std::string_view Usage() {
  static const std::string text =
      "Usage: gridtext [OPTION]... [FILE]...\n"
      "Print delimited text or JSON as a framed table. The files are read in order,\n"
      "standard input when there is none or for -. Each file's first record is its\n"
      "header (JSON objects: their keys): a file whose header is the same as the\n"
      "table's adds its rows to it, any other starts a new table after a blank line.\n"
      "Short records are filled out with empty cells. Each file is read as its name\n"
      "says (.csv as CSV; .tsv, .tab as TSV; .json, .jsonl, .ndjson as JSON), other\n"
      "files and standard input as TSV, unless a format option says otherwise.\n"
      "\n"
      "Input:\n"
      "  -c, --csv              read CSV (RFC 4180: fields in double quotes may hold\n"
      "                         delimiters, line breaks and \"\" for a quote)\n"
      "      --tsv              read tab-separated values: a record a line, no\n"
      "                         quoting\n"
      "  -d, --delimiter=CHAR   fields are separated by the one byte CHAR, or a tab\n"
      "                         for '\\t' (default: a tab, or ',' for CSV)\n"
      "      --blank[=K]        fields are separated by runs of K or more spaces\n"
      "                         and tabs (default 1), blanks at a line's ends\n"
      "                         ignored: text aligned by blanks, as ps and df\n"
      "                         print it (docker ps, kubectl: --blank=2)\n"
      "      --max-fields=N     split a record into N fields at most: the last\n"
      "                         holds the rest of the line, separators and all\n"
      "                         (CSV: the rest of the fields joined by the\n"
      "                         delimiter)\n"
      "  -j, --json             read JSON: one array, or one value a line (JSON\n"
      "                         lines). Objects' keys are the header, in the order\n"
      "                         first seen, other values in a column named value;\n"
      "                         of arrays, the first is. Numbers are kept as\n"
      "                         written, nested values shown as compact JSON\n"
      "      --null=TEXT        show a JSON null as TEXT (default: an empty cell)\n"
      "      --flatten          JSON: each nested object's members as columns\n"
      "                         named by their paths (metadata.labels.app)\n"
      "  -H, --no-header        the first records are data, not headers (JSON: no\n"
      "                         header of keys); all files make one table\n"
      "  -k, --columns=LIST     print these columns in this order: comma-separated\n"
      "                         numbers from 1, ranges (2-4, 5-) or header names\n"
      "                         (or titles); in JSON, paths into objects\n"
      "                         (metadata.name)\n"
      "      --raw              print cells as read; without it control characters\n"
      "                         are shown as ^X and M-^X, invalid UTF-8 as \\xhh and\n"
      "                         invisible format characters as <U+XXXX>\n"
      "  -a, --text             read a file whatever its first bytes; without it a\n"
      "                         file with a NUL byte in its first 32 KiB (binary\n"
      "                         data) or in UTF-16 is refused\n"
      "\n"
      "Width (cells keep their own lines unless one of these, or a terminal, asks):\n"
      "  -w, --width=N          wrap cells at N columns\n"
      "      --fit[=N]          narrow the table to N columns, or without N to the\n"
      "                         width of the terminal (standard output, standard\n"
      "                         error or /dev/tty, then COLUMNS), words broken\n"
      "                         where they bend, values (numbers, dates, versions,\n"
      "                         addresses) never; records where fewer than two\n"
      "                         columns would show\n"
      "      --no-fit           do not fit the table to the terminal\n"
      "      --keep-columns     where words broken cannot fit the table, print\n"
      "                         records rather than the first columns that fit\n"
      "                         with the others named under them\n"
      "      --no-wrap          neither wrap nor fit: a cell's lines are its own\n"
      "      --truncate         cut each cell to one line, ending in …, at the\n"
      "                         width that --width, --fit or the terminal gives\n"
      "  -x, --expanded[=WHEN]  print each record as a block, a line for each\n"
      "                         field: its header, then its value; WHEN is always\n"
      "                         (as -x), auto (when the table cannot fit with\n"
      "                         words broken, nor as two columns or more with the\n"
      "                         others named under it; the default with a width\n"
      "                         to keep, unless --truncate) or never\n"
      "On a terminal, unless --no-fit or --no-wrap, the table is fitted to it as\n"
      "with --fit: every line within the width, words broken where they bend, then\n"
      "its first columns with the others named under it, or records where fewer\n"
      "than two columns would show; a value wider than the room is broken at it.\n"
      "\n"
      "Look:\n"
      "      --style=NAME       the frame (default ascii), one of\n"
      "                         " + StyleList() + "\n"
      "      --align=LIST       data alignment of each column, comma-separated:\n"
      "                         l left, r right, c centre, d on the decimal point,\n"
      "                         a each line by its content; columns not listed are\n"
      "                         aligned on the decimal point when all their cells are\n"
      "                         numbers, else left\n"
      "      --header-align=A   every header l (left), c (centre) or r (right);\n"
      "                         by default each takes its column's alignment\n"
      "      --row-lines        draw a rule between data rows\n"
      "      --repeat-header[=N]\n"
      "                         print the header and its rule again before a row\n"
      "                         that would start N lines or more below the top or\n"
      "                         the last header; without N, the terminal's height\n"
      "                         (none when standard output is not a terminal)\n"
      "      --title            print headers as upper-case titles (first_name is\n"
      "                         FIRST NAME)\n"
      "      --no-title         print headers as written (the default)\n"
      "\n"
      "Streaming (without it, everything is read before anything is written):\n"
      "      --stream[=N]       write each table as its records arrive: its column\n"
      "                         widths and alignments come from its header and\n"
      "                         first N records (default 1000; with 0, the first);\n"
      "                         a later record that needs wider columns, or has\n"
      "                         more fields or a new key (new columns at the end),\n"
      "                         starts a new block of the table, header again,\n"
      "                         within the width limit (as records, where a table\n"
      "                         cannot hold its values whole); a bad record, or\n"
      "                         SIGINT, SIGTERM or SIGHUP (Ctrl-C), ends the table\n"
      "                         written so far with its bottom rule\n"
      "      --stream-wait=MS   start a table before its N records have come once\n"
      "                         a pipe, terminal or socket has had nothing for MS\n"
      "                         milliseconds (default 200; 0: only on N records)\n"
      "      --strict           with --stream, a later record with more fields or\n"
      "                         a new key is bad, not new columns\n"
      "\n"
      "Speed:\n"
      "      --threads=N        read a large file, and write a whole table's rows,\n"
      "                         on N threads (default: the cores this process may\n"
      "                         use; 1: one thread); the output is the same\n"
      "\n"
      "      --help             display this help and exit\n"
      "      --version          output version information and exit\n"
      "\n"
      "Exit status: 0 on success, 1 on bad input or a failed read or write,\n"
      "2 on a usage error or a column that --columns names and no table has.\n";
  return text;
}

}  // namespace cli
