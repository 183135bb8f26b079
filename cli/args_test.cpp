/*
 * Checks cli::ParseArgs by running it on command lines written as lists of words, then comparing
 * the resulting settings, or the exact text of the usage error, with the expected ones. A small
 * helper builds the argv array, and most tests walk a local table of cases through it, tracing the
 * words so that a failure shows which row broke. The last test passes the parsed settings on to
 * FormatOf and DelimiterOf along with a file name. The tests parse many command lines in one
 * process, so they rely on ParseArgs resetting getopt's state on each call. No file is opened:
 * names serve only as text.
 */
#include "cli/args.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// Builds an argv as main would get it and parses it. The vector is taken by value because the
// program name goes in front and argv needs writable char pointers. Those pointers lead into the
// strings of args, so they hold only until this function returns.
cli::Parsed Parse(std::vector<std::string> args) {
  // Must come before the pointers are collected: inserting moves the strings, and a short string
  // keeps its characters inside itself, so pointers taken earlier would dangle.
  args.insert(args.begin(), "gridtext");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // C promises that argv[argc] is null, and getopt code may count on it. The null is not part of
  // argc, which is why the count passed below is args.size() and not argv.size().
  argv.push_back(nullptr);
  return cli::ParseArgs(static_cast<int>(args.size()), argv.data());
}

// Pins what a bare command line means. A changed default in Settings, or a parser that sets a
// field without being asked, shows up here.
TEST(ParseArgs, NoOptionsGiveTheShellDefaults) {
  cli::Parsed p = Parse({});
  ASSERT_EQ(p.kind, cli::Parsed::kRun);
  const cli::Settings& s = p.settings;
  EXPECT_FALSE(s.format.has_value());  // each file as its name says
  EXPECT_FALSE(s.delimiter.has_value());
  EXPECT_TRUE(s.header);
  EXPECT_FALSE(s.raw);
  EXPECT_FALSE(s.title);
  EXPECT_TRUE(s.files.empty());
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.fit, cli::Fit::kAuto);
  EXPECT_FALSE(s.truncate);
  EXPECT_TRUE(s.columns.empty());
  EXPECT_TRUE(s.align.empty());
  EXPECT_FALSE(s.headerAlign.has_value());
  EXPECT_FALSE(s.layout.rowLine);
  EXPECT_FALSE(s.layout.style.has_value());
  EXPECT_FALSE(s.stream.has_value());
}

// Three spellings of one command line must give equal settings: long options with "=", short or
// separate values with files mixed in between, and bundled or abbreviated forms. In the third,
// "-cd;" is -c followed by -d with the rest of the word, ";", as its value, and "--sty" works
// because no other long option starts that way.
TEST(ParseArgs, ReadsEveryOptionInItsForms) {
  using gridtext::ALIGN_DECIMAL, gridtext::ALIGN_LEFT, gridtext::ALIGN_RIGHT;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--csv", "--delimiter=;", "--width=12", "--style=light", "--align=l,r,d",
            "--header-align=c", "--row-lines", "--title", "--fit=70", "--truncate", "--raw",
            "--columns=2,name,3-4,5-", "x", "-", "y"},
           {"-c", "-d", ";", "-w", "12", "x", "--style", "light", "--align", "l,r,d",
            "--header-align", "c", "--row-lines", "-", "--title", "--fit=70", "--truncate", "--raw",
            "-k", "2,name,3-4,5-", "y"},
           {"-cd;", "-w12", "--sty=light", "--al=l,r,d", "--header-a=c", "--row", "--ti", "--fit=70",
            "--tr", "--raw", "-k2,name,3-4,5-", "--", "x", "-", "y"},
       }) {
    SCOPED_TRACE(testing::PrintToString(args));
    cli::Parsed p = Parse(args);
    // A fatal assertion inside the loop leaves the whole test, so a spelling that fails to parse
    // also keeps the later ones from running.
    ASSERT_EQ(p.kind, cli::Parsed::kRun) << p.error;
    const cli::Settings& s = p.settings;
    EXPECT_EQ(s.format, cli::Format::kCsv);
    EXPECT_EQ(s.delimiter, ';');
    EXPECT_TRUE(s.raw);
    EXPECT_TRUE(s.title);
    // The files keep their order although options stand between them in the second spelling, and a
    // lone "-" counts as a file, not as an option.
    EXPECT_EQ(s.files, (std::vector<std::string>{"x", "-", "y"}));
    EXPECT_EQ(s.fit, cli::Fit::kGiven);
    EXPECT_EQ(s.fitWidth, 70);
    EXPECT_EQ(s.width, 12);
    EXPECT_TRUE(s.truncate);
    EXPECT_TRUE(s.layout.rowLine);
    EXPECT_TRUE(s.layout.style.has_value());
    EXPECT_EQ(s.align, (std::vector<int64_t>{ALIGN_LEFT, ALIGN_RIGHT, ALIGN_DECIMAL}));
    EXPECT_EQ(s.headerAlign, gridtext::ALIGN_CENTER);
    // From "2,name,3-4,5-": a single number is a range of one column, so 2 gives {2, 2}; the open
    // range 5- has last 0; a name leaves both numbers at 0.
    EXPECT_EQ(s.columns, (std::vector<cli::ColumnPick>{{2, 2, ""}, {0, 0, "name"}, {3, 4, ""}, {5, 0, ""}}));
  }
  // These need a command line of their own: --no-wrap is refused together with the width, fit and
  // truncate options used above.
  cli::Parsed p = Parse({"--no-header", "--no-wrap", "--no-title"});
  ASSERT_EQ(p.kind, cli::Parsed::kRun) << p.error;
  EXPECT_FALSE(p.settings.header);
  EXPECT_EQ(p.settings.fit, cli::Fit::kNone);
  EXPECT_FALSE(p.settings.title);
}

TEST(ParseArgs, SmallChoices) {
  // -d stands before --csv here, so the delimiter can only be judged against the format once all
  // the options are read.
  EXPECT_EQ(Parse({"-d", ",", "--csv"}).settings.delimiter, ',');
  EXPECT_EQ(Parse({"-d", "\""}).settings.delimiter, '"');  // no quoting in TSV
  // The argument is two characters, a backslash and a t, as a shell passes it on unquoted-looking
  // text such as '\t'; it becomes one tab. A lone backslash, below, stands for itself.
  EXPECT_EQ(Parse({"-d", "\\t", "--csv"}).settings.delimiter, '\t');
  EXPECT_EQ(Parse({"--delimiter=\\t"}).settings.delimiter, '\t');
  EXPECT_EQ(Parse({"-d", "\\"}).settings.delimiter, '\\');
  // The later of two opposites wins.
  EXPECT_EQ(Parse({"--fit"}).settings.fit, cli::Fit::kTerminal);
  EXPECT_EQ(Parse({"--fit", "--no-fit"}).settings.fit, cli::Fit::kNone);
  EXPECT_EQ(Parse({"--no-fit", "--fit=9"}).settings.fit, cli::Fit::kGiven);
  EXPECT_FALSE(Parse({"--title", "--no-title"}).settings.title);
  // The markdown style turns fitting off by itself, with no --no-fit given.
  EXPECT_EQ(Parse({"--style=markdown"}).settings.fit, cli::Fit::kNone);
  // After "--" even a word that looks like an option is a file.
  EXPECT_EQ(Parse({"--", "--csv", "-"}).settings.files, (std::vector<std::string>{"--csv", "-"}));
  // The letter a leaves a column at the default alignment, which keeps the place of the c after
  // it.
  EXPECT_EQ(Parse({"--align=a,c"}).settings.align,
            (std::vector<int64_t>{gridtext::ALIGN_DEFAULT, gridtext::ALIGN_CENTER}));
  // "-2" is a range open at the start, so it runs from 1 to 2. "a-b" and "-" hold a dash but no
  // numbers and are therefore names, and a name may contain a blank. The list is taken as the
  // value of -k although it begins with a dash.
  EXPECT_EQ(Parse({"-k", "-2,a-b,-,1-1,x y"}).settings.columns,
            (std::vector<cli::ColumnPick>{{1, 2, ""}, {0, 0, "a-b"}, {0, 0, "-"}, {1, 1, ""}, {0, 0, "x y"}}));
  // -H rules out picks by name only; numbers and ranges still work.
  EXPECT_EQ(Parse({"-H", "-k", "3-"}).kind, cli::Parsed::kRun);
  EXPECT_EQ(Parse({"--csv", "-j"}).settings.format, cli::Format::kJson);
  EXPECT_EQ(Parse({"-j", "--tsv"}).settings.format, cli::Format::kTsv);
  EXPECT_EQ(Parse({"--blank"}).settings.blankRun, 1u);
  EXPECT_EQ(Parse({"--blank=3", "a.csv"}).settings.blankRun, 3u);
  // The value of --blank is optional and so must be joined by "=": the separate 3 is a file, and
  // blankRun stays at 1.
  EXPECT_EQ(Parse({"--blank", "3"}).settings.files, (std::vector<std::string>{"3"}));
  EXPECT_EQ(Parse({"--blank", "-c"}).settings.format, cli::Format::kCsv);
  EXPECT_EQ(Parse({"--max-fields", "3", "-c"}).settings.maxFields, 3u);
  EXPECT_EQ(Parse({"-j", "--null=NULL"}).settings.null, "NULL");
  EXPECT_EQ(Parse({"--truncate", "-w", "5"}).kind, cli::Parsed::kRun);
  EXPECT_EQ(Parse({"--truncate"}).kind, cli::Parsed::kRun);  // a terminal may give the width
  // Parsing ends at --help, so the unknown option after it is never reported.
  EXPECT_EQ(Parse({"--help", "--bogus"}).kind, cli::Parsed::kHelp);
  EXPECT_EQ(Parse({"--version"}).kind, cli::Parsed::kVersion);
  // Takes the names from the library's own list, so a style added there is tried here without a
  // change to this test.
  for (std::string_view name : gridtext::StyleNames()) {
    EXPECT_EQ(Parse({"--style", std::string(name)}).kind, cli::Parsed::kRun) << name;
  }
}

// --expanded's value is optional, and -x takes none: a word after either is
// a file. Unset, the command chooses.
TEST(ParseArgs, ExpandedTakesAnOptionalWhen) {
  using gridtext::Expanded;
  struct Case {
    std::vector<std::string> args;
    // Empty differs from kAuto: the first means that nothing was asked, the second that
    // --expanded=auto was given.
    std::optional<Expanded> expanded;
    std::vector<std::string> files;
  } cases[] = {
      {{}, std::nullopt, {}},
      {{"-x"}, Expanded::kAlways, {}},
      {{"-x", "auto"}, Expanded::kAlways, {"auto"}},
      {{"-cx", "f"}, Expanded::kAlways, {"f"}},
      {{"--expanded"}, Expanded::kAlways, {}},
      {{"--expanded=auto"}, Expanded::kAuto, {}},
      {{"--exp=never", "-x"}, Expanded::kAlways, {}},
      {{"-x", "--expanded=never"}, Expanded::kNever, {}},
      {{"--style=markdown", "--expanded=never"}, Expanded::kNever, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    cli::Parsed p = Parse(c.args);
    ASSERT_EQ(p.kind, cli::Parsed::kRun) << p.error;
    EXPECT_EQ(p.settings.expanded, c.expanded);
    EXPECT_EQ(p.settings.files, c.files);
  }
}

// --stream's count is optional and, being so, only given after "=": a word
// after it is a file.
TEST(ParseArgs, StreamTakesAnOptionalRowCount) {
  // A bare --stream means 1000 rows, and it replaces an earlier count, as the last row shows.
  // Leading zeros don't make a number octal. The largest count, 18446744073709551615, is 2^64 - 1
  // and equals SIZE_MAX where size_t has 64 bits; one more is refused in SaysWhatIsWrong.
  struct Case {
    std::vector<std::string> args;
    std::optional<size_t> stream;
    std::vector<std::string> files;
  } cases[] = {
      {{"--stream"}, 1000, {}},
      {{"--stream=0"}, 0, {}},
      {{"--stream=25", "x"}, 25, {"x"}},
      {{"--stream", "25"}, 1000, {"25"}},
      {{"--stream=007"}, 7, {}},
      {{"--stream=18446744073709551615"}, SIZE_MAX, {}},
      {{"--stream=5", "--stream"}, 1000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    cli::Parsed p = Parse(c.args);
    ASSERT_EQ(p.kind, cli::Parsed::kRun) << p.error;
    EXPECT_EQ(p.settings.stream, c.stream);
    EXPECT_EQ(p.settings.files, c.files);
  }
  EXPECT_EQ(Parse({}).settings.streamWait, 200);
  // "--stream-w" is long enough to tell this option from --stream, while "--strea" fits both and
  // is refused as ambiguous.
  EXPECT_EQ(Parse({"--stream-w=0"}).settings.streamWait, 0);
  // The largest wait accepted: 24 * 60 * 60 * 1000 milliseconds, one day. Its value is required,
  // so it may also be a separate word.
  EXPECT_EQ(Parse({"--stream-wait", "86400000"}).settings.streamWait, 86400000);
}

TEST(ParseArgs, SaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    // The whole message, compared byte for byte. Control characters from the command line must
    // appear in visible form: a line break as ^J, an escape as ^[, and the byte 0xff as the four
    // characters \xff.
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bo\ngus\x1b]0;x\a"}, "unrecognized option '--bo^Jgus^[]0;x^G'"},
      {{"-y"}, "invalid option -- 'y'"},
      {{"-cy"}, "invalid option -- 'y'"},
      {{"--no"}, "option '--no' is ambiguous"},
      {{"--width"}, "option '--width' requires an argument"},
      {{"-w"}, "option requires an argument -- 'w'"},
      {{"--csv=yes"}, "option '--csv' doesn't allow an argument"},
      {{"-w", "0"}, "invalid width: '0'"},
      {{"-w", "-3"}, "invalid width: '-3'"},
      {{"-w", "+3"}, "invalid width: '+3'"},
      {{"-w", "12x"}, "invalid width: '12x'"},
      {{"-w", ""}, "invalid width: ''"},
      {{"-w", "99999999999999999999"}, "invalid width: '99999999999999999999'"},
      {{"-w", "1\n\xff"}, "invalid width: '1^J\\xff'"},
      {{"--fit=0"}, "invalid width: '0'"},
      {{"--fit=wide"}, "invalid width: 'wide'"},
      {{"--stream="}, "invalid number of rows: ''"},
      {{"--stream=-1"}, "invalid number of rows: '-1'"},
      {{"--stream=+1"}, "invalid number of rows: '+1'"},
      {{"--stream=1.5"}, "invalid number of rows: '1.5'"},
      {{"--stream=18446744073709551616"}, "invalid number of rows: '18446744073709551616'"},
      {{"--stream=\x1b[2J"}, "invalid number of rows: '^[[2J'"},
      {{"--strea=1"}, "option '--strea' is ambiguous"},
      {{"--repeat-header=0"}, "invalid number of lines: '0'"},
      {{"--repeat-header=x"}, "invalid number of lines: 'x'"},
      {{"--repeat-header", "--style=markdown"}, "--style=markdown cannot be used with --repeat-header"},
      {{"--repeat-header=9", "-x"}, "--repeat-header cannot be used with --expanded=always"},
      {{"--stream-wait=86400001"}, "invalid --stream-wait: '86400001' (milliseconds, 0 to 86400000)"},
      {{"--stream-wait=-1"}, "invalid --stream-wait: '-1' (milliseconds, 0 to 86400000)"},
      {{"--style=fancy"},
       "unknown style 'fancy' (choose ascii, light, heavy, double, rounded, markdown or plain)"},
      {{"--align=l,x"}, "invalid alignment: 'l,x' (a comma-separated list of l, r, c, d, a)"},
      {{"--align=l,,r"}, "invalid alignment: 'l,,r' (a comma-separated list of l, r, c, d, a)"},
      {{"--align="}, "invalid alignment: '' (a comma-separated list of l, r, c, d, a)"},
      {{"--header-align=d"}, "invalid header alignment: 'd' (l, c or r)"},
      {{"-k", ""}, "invalid column list: '' (comma-separated numbers, ranges such as 2-4 or 5-, or names)"},
      {{"-k", "1,,2"}, "invalid column list: '1,,2' (comma-separated numbers, ranges such as 2-4 or 5-, or names)"},
      {{"-k", "0"}, "invalid column list: '0' (comma-separated numbers, ranges such as 2-4 or 5-, or names)"},
      {{"-k", "4-2"}, "invalid column list: '4-2' (comma-separated numbers, ranges such as 2-4 or 5-, or names)"},
      {{"-H", "-k", "1,name"}, "column 'name' named, but -H gives columns no names"},
      {{"--no-wrap", "-w", "5"}, "--no-wrap cannot be used with --width"},
      {{"--fit", "--no-wrap"}, "--no-wrap cannot be used with --fit"},
      {{"--no-wrap", "--fit=5"}, "--no-wrap cannot be used with --fit"},
      {{"--no-wrap", "--truncate"}, "--no-wrap cannot be used with --truncate"},
      {{"--style=markdown", "-w", "5"}, "--style=markdown cannot be used with --width"},
      {{"--style=markdown", "--fit"}, "--style=markdown cannot be used with --fit"},
      {{"-x", "--style=markdown"}, "--style=markdown cannot be used with --expanded"},
      {{"--style=markdown", "--expanded=auto"}, "--style=markdown cannot be used with --expanded"},
      {{"--expanded=sometimes"}, "invalid --expanded value: 'sometimes' (auto, always or never)"},
      {{"--expanded="}, "invalid --expanded value: '' (auto, always or never)"},
      {{"--truncate", "--no-fit"}, "--truncate needs a width to cut at (--width, --fit or a terminal)"},
      {{"-d", "ab"}, "the delimiter must be one byte: 'ab'"},
      {{"-d", "\\n"}, "the delimiter must be one byte: '\\n'"},
      {{"-d", ""}, "the delimiter must be one byte: ''"},
      {{"-d", "\n"}, "the delimiter cannot be a line break"},
      {{"-d", "\r", "--csv"}, "the delimiter cannot be a line break"},
      {{"-d", "\"", "--csv"}, "the delimiter cannot be '\"' with --csv"},
      {{"--json", "-d", ","}, "--json cannot be used with --delimiter"},
      {{"--null=x", "--csv"}, "--null is for JSON input (--json)"},
      {{"--null=x"}, "--null is for JSON input (--json, or a .json file)"},
      {{"--null=x", "a.csv", "b"}, "--null is for JSON input (--json, or a .json file)"},
      {{"-d", "\"", "a.tsv", "b.CSV"}, "the delimiter cannot be '\"' for CSV: 'b.CSV'"},
      {{"--blank=0"}, "invalid number of blanks: '0'"},
      {{"--blank="}, "invalid number of blanks: ''"},
      {{"--max-fields=-1"}, "invalid number of fields: '-1'"},
      {{"--blank", "-d", ":"}, "--blank cannot be used with --delimiter"},
      {{"-j", "--max-fields=2"}, "--json cannot be used with --max-fields"},
      {{"--max-fields=2", "a.csv", "b.ndjson"}, "--max-fields is not for JSON input: 'b.ndjson'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    cli::Parsed p = Parse(c.args);
    // Not fatal, unlike in the tests of good command lines: error can be read whatever the kind
    // is, and the remaining rows still run.
    EXPECT_EQ(p.kind, cli::Parsed::kUsageError);
    EXPECT_EQ(p.error, c.error);
  }
}

// A bad value is told as it is read; the combinations only after all options,
// width before names before format before delimiter.
TEST(ParseArgs, SaysTheFirstOfSeveralFaults) {
  // Each row holds at least two faults, and the message shows which check came first. In the
  // second row --no-wrap already clashes with -w 5, yet the bad alignment is told, since values
  // are checked while reading. In the third, --width is named before --fit although --fit was
  // given first. With --tsv the --null fault precedes the bad delimiter; without a format option
  // the delimiter comes first.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-w", "0", "--style=fancy", "--help"}, "invalid width: '0'"},
      {{"--no-wrap", "-w", "5", "--align=x"}, "invalid alignment: 'x' (a comma-separated list of l, r, c, d, a)"},
      {{"--no-wrap", "--fit", "-w", "5"}, "--no-wrap cannot be used with --width"},
      {{"--style=markdown", "--no-wrap", "--truncate"}, "--no-wrap cannot be used with --truncate"},
      {{"--style=markdown", "--truncate"}, "--style=markdown cannot be used with --truncate"},
      {{"-H", "-k", "a", "--truncate", "--no-fit"}, "--truncate needs a width to cut at (--width, --fit or a terminal)"},
      {{"--null=x", "-H", "-k", "a"}, "column 'a' named, but -H gives columns no names"},
      {{"-d", "ab", "--tsv", "--null=x"}, "--null is for JSON input (--json)"},
      {{"-d", "ab", "--null=x"}, "the delimiter must be one byte: 'ab'"},
      {{"-d", "ab", "--json"}, "--json cannot be used with --delimiter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    cli::Parsed p = Parse(c.args);
    EXPECT_EQ(p.kind, cli::Parsed::kUsageError);
    EXPECT_EQ(p.error, c.error);
  }
}

// A format option wins over the name; -d sets the delimiter of the format
// chosen, and nothing else.
TEST(FormatOf, TheOptionThenTheNameThenTsv) {
  using cli::Format;
  // The file is handed to FormatOf separately and not put among the args. Only the end of the name
  // after its last dot counts, in any case: "csv" has no dot, "a.csv.gz" ends in something else,
  // and the dots of ".csv.d/data" belong to its directory.
  struct Case {
    std::vector<std::string> args;
    std::string file;
    Format format;
    char delimiter;
  } cases[] = {
      {{}, "a.csv", Format::kCsv, ','},
      {{}, "dir/A.CSV", Format::kCsv, ','},
      {{}, "a.tsv", Format::kTsv, '\t'},
      {{}, "a.tab", Format::kTsv, '\t'},
      {{}, "a.json", Format::kJson, '\t'},
      {{}, "a.jsonl", Format::kJson, '\t'},
      {{}, "a.NDJSON", Format::kJson, '\t'},
      {{}, "-", Format::kTsv, '\t'},
      {{}, "csv", Format::kTsv, '\t'},
      {{}, ".csv.d/data", Format::kTsv, '\t'},
      {{}, "a.csv.gz", Format::kTsv, '\t'},
      {{"-d", ";"}, "a.csv", Format::kCsv, ';'},
      {{"-d", ";"}, "a.txt", Format::kTsv, ';'},
      {{"--tsv"}, "a.csv", Format::kTsv, '\t'},
      {{"--tsv", "-d", ","}, "a.csv", Format::kTsv, ','},
      {{"-c"}, "a.json", Format::kCsv, ','},
      {{"-c"}, "-", Format::kCsv, ','},
      {{"-j"}, "a.csv", Format::kJson, '\t'},
      {{"--blank=2"}, "a.csv", Format::kBlank, '\t'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " " + c.file);
    cli::Parsed p = Parse(c.args);
    ASSERT_EQ(p.kind, cli::Parsed::kRun) << p.error;
    const Format format = cli::FormatOf(p.settings, c.file);
    EXPECT_EQ(format, c.format);
    // JSON has no delimiter to split at, so the tab written in those rows is never compared.
    if (format != Format::kJson) {
      EXPECT_EQ(cli::DelimiterOf(p.settings, format), c.delimiter);
    }
  }
}

}  // namespace
