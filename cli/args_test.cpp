#include "cli/args.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

cli::Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "gridtext");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return cli::ParseArgs(static_cast<int>(args.size()), argv.data());
}

TEST(ParseArgs, NoOptionsLeaveTheModuleDefaults) {
  cli::Parsed p = Parse({});
  ASSERT_EQ(p.kind, cli::Parsed::kRun);
  const cli::Settings& s = p.settings;
  EXPECT_EQ(s.format, cli::Format::kTsv);
  EXPECT_EQ(s.delimiter, '\t');
  EXPECT_TRUE(s.header);
  EXPECT_FALSE(s.raw);
  EXPECT_TRUE(s.files.empty());
  EXPECT_EQ(s.fit, cli::Fit::kNone);
  const gridtext::Options defaults;
  EXPECT_EQ(s.layout.mW, defaults.mW);
  EXPECT_EQ(s.layout.autoWrap, defaults.autoWrap);
  EXPECT_EQ(s.layout.autoFmt, defaults.autoFmt);
  EXPECT_EQ(s.layout.rowLine, defaults.rowLine);
  EXPECT_FALSE(s.layout.style.has_value());
  EXPECT_TRUE(s.layout.columnAlign.empty());
  EXPECT_EQ(s.layout.fitWidth, 0);
}

TEST(ParseArgs, ReadsEveryOptionInItsForms) {
  using gridtext::ALIGN_DECIMAL, gridtext::ALIGN_LEFT, gridtext::ALIGN_RIGHT;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--csv", "--delimiter=;", "--no-header", "--width=12", "--no-wrap", "--style=light",
            "--align=l,r,d", "--row-lines", "--no-title", "--fit=70", "--raw", "x", "-", "y"},
           {"-c", "-d", ";", "-H", "-w", "12", "x", "--no-wrap", "--style", "light", "--align",
            "l,r,d", "--row-lines", "-", "--no-title", "--fit=70", "--raw", "y"},
           {"-cHd;", "-w12", "--no-w", "--sty=light", "--al=l,r,d", "--row", "--no-t", "--fit=70",
            "--raw", "--", "x", "-", "y"},
       }) {
    SCOPED_TRACE(testing::PrintToString(args));
    cli::Parsed p = Parse(args);
    ASSERT_EQ(p.kind, cli::Parsed::kRun) << p.error;
    const cli::Settings& s = p.settings;
    EXPECT_EQ(s.format, cli::Format::kCsv);
    EXPECT_EQ(s.delimiter, ';');
    EXPECT_FALSE(s.header);
    EXPECT_TRUE(s.raw);
    EXPECT_EQ(s.files, (std::vector<std::string>{"x", "-", "y"}));
    EXPECT_EQ(s.fit, cli::Fit::kGiven);
    EXPECT_EQ(s.layout.fitWidth, 70);
    EXPECT_EQ(s.layout.mW, 12);
    EXPECT_FALSE(s.layout.autoWrap);
    EXPECT_FALSE(s.layout.autoFmt);
    EXPECT_TRUE(s.layout.rowLine);
    EXPECT_TRUE(s.layout.style.has_value());
    EXPECT_EQ(s.layout.columnAlign, (std::vector<int64_t>{ALIGN_LEFT, ALIGN_RIGHT, ALIGN_DECIMAL}));
  }
}

TEST(ParseArgs, SmallChoices) {
  EXPECT_EQ(Parse({"--csv"}).settings.delimiter, ',');
  EXPECT_EQ(Parse({"-d", ",", "--csv"}).settings.delimiter, ',');
  EXPECT_EQ(Parse({"-d", "\""}).settings.delimiter, '"');  // no quoting in TSV
  EXPECT_EQ(Parse({"--fit"}).settings.fit, cli::Fit::kTerminal);
  EXPECT_EQ(Parse({"--", "--csv", "-"}).settings.files, (std::vector<std::string>{"--csv", "-"}));
  EXPECT_EQ(Parse({"--align=a,c"}).settings.layout.columnAlign,
            (std::vector<int64_t>{gridtext::ALIGN_DEFAULT, gridtext::ALIGN_CENTER}));
  EXPECT_EQ(Parse({"--help", "--bogus"}).kind, cli::Parsed::kHelp);
  EXPECT_EQ(Parse({"--version"}).kind, cli::Parsed::kVersion);
  for (std::string_view name : gridtext::StyleNames()) {
    EXPECT_EQ(Parse({"--style", std::string(name)}).kind, cli::Parsed::kRun) << name;
  }
}

TEST(ParseArgs, SaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-cx"}, "invalid option -- 'x'"},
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
      {{"--fit=0"}, "invalid width: '0'"},
      {{"--fit=wide"}, "invalid width: 'wide'"},
      {{"--style=fancy"},
       "unknown style 'fancy' (choose ascii, light, heavy, double, rounded, markdown or plain)"},
      {{"--align=l,x"}, "invalid alignment: 'l,x' (a comma-separated list of l, r, c, d, a)"},
      {{"--align=l,,r"}, "invalid alignment: 'l,,r' (a comma-separated list of l, r, c, d, a)"},
      {{"--align="}, "invalid alignment: '' (a comma-separated list of l, r, c, d, a)"},
      {{"-d", "ab"}, "the delimiter must be one byte: 'ab'"},
      {{"-d", ""}, "the delimiter must be one byte: ''"},
      {{"-d", "\n"}, "the delimiter cannot be a line break"},
      {{"-d", "\r", "--csv"}, "the delimiter cannot be a line break"},
      {{"-d", "\"", "--csv"}, "the delimiter cannot be '\"' with --csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    cli::Parsed p = Parse(c.args);
    EXPECT_EQ(p.kind, cli::Parsed::kUsageError);
    EXPECT_EQ(p.error, c.error);
  }
}

TEST(TerminalWidth, FallsBackToColumnsThenNothing) {
  // A pipe is never a terminal, whatever the test runs under.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(cli::TerminalWidth(fds[1], "77"), 77);
  EXPECT_EQ(cli::TerminalWidth(fds[1], "0"), 0);
  EXPECT_EQ(cli::TerminalWidth(fds[1], "wide"), 0);
  EXPECT_EQ(cli::TerminalWidth(fds[1], nullptr), 0);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
