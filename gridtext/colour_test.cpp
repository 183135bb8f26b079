#include "gridtext/colour.h"

#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace gridtext::internal {
namespace {

TEST(ColourCarry, CarriesColoursToTheNextLines) {
  struct Step {
    std::string_view line, prefix;
    bool closes;
  };
  struct Case {
    std::string_view name;
    std::vector<Step> steps;
  } cases[] = {
      {"plain", {{"a", "", false}, {"b", "", false}}},
      {"opened and closed on one line", {{"\x1b[31ma\x1b[0m", "", false}, {"b", "", false}}},
      {"opened, never closed", {{"\x1b[31ma", "", true}}},
      {"carried over lines",
       {{"\x1b[1ma\x1b[31m", "", true}, {"b", "\x1b[1m\x1b[31m", true}, {"c\x1b[m", "\x1b[1m\x1b[31m", false},
        {"d", "", false}}},
      {"reset then reopened",
       {{"\x1b[31ma\x1b[0mb\x1b[32m", "", true}, {"c", "\x1b[32m", true}}},
      {"reset on a carried line",
       {{"\x1b[31ma", "", true}, {"\x1b[0m\x1b[4mb", "\x1b[31m", true}, {"c", "\x1b[4m", true}}},
      {"0;31 and 00 are no resets",
       {{"\x1b[31m\x1b[0;31m\x1b[00m", "", true}, {"x", "\x1b[31m\x1b[0;31m\x1b[00m", true}}},
      {"erase-line and '|' are no colours", {{"\x1b[K\x1b[|a", "", false}, {"b", "", false}}},
      {"broken sequences are text", {{"\x1b[1234m\x1b[31\x1b[", "", false}}},
      {"a sequence inside a broken one", {{"\x1b[\x1b[31m", "", true}, {"", "\x1b[31m", true}}},
      {"empty lines carry too", {{"\x1b[31m", "", true}, {"", "\x1b[31m", true}, {"", "\x1b[31m", true}}},
  };
  ColourCarry carry;
  for (const auto& c : cases) {
    carry.Clear();
    for (const auto& step : c.steps) {
      auto got = carry.Next(step.line);
      EXPECT_EQ(got.prefix, step.prefix) << c.name << ": " << step.line;
      EXPECT_EQ(got.closes, step.closes) << c.name << ": " << step.line;
      EXPECT_EQ(carry.Open(), step.closes) << c.name << ": " << step.line;
    }
  }
}

// Against a plain model: the list of colour sequences since the last reset,
// found with the `ansi` pattern.
TEST(ColourCarry, AgreesWithAPlainModel) {
  const std::regex ansi("\x1b\\[(?:[0-9]{1,3}(?:;[0-9]{1,3})*)?[m|K]");
  const std::vector<std::string_view> pieces = {
      "a", "bc", "\x1b[31m", "\x1b[0m", "\x1b[m", "\x1b[0;31m", "\x1b[1m", "\x1b[K", "\x1b[", "\x1b", "3", "m", ";"};
  std::mt19937 rng(3);
  std::uniform_int_distribution<size_t> lines(1, 5), len(0, 5), piece(0, pieces.size() - 1);
  ColourCarry carry;
  for (int i = 0; i < 30000; ++i) {
    carry.Clear();
    std::vector<std::string> kept;
    for (size_t k = lines(rng); k > 0; --k) {
      std::string line;
      for (size_t n = len(rng); n > 0; --n) line += pieces[piece(rng)];
      std::string want;
      for (const auto& s : kept) want += s;
      auto got = carry.Next(line);
      ASSERT_EQ(got.prefix, want) << line;
      for (std::sregex_iterator it(line.begin(), line.end(), ansi), end; it != end; ++it) {
        std::string s = it->str();
        if (s.back() != 'm') continue;
        if (s == "\x1b[0m" || s == "\x1b[m") {
          kept.clear();
        } else {
          kept.push_back(s);
        }
      }
      ASSERT_EQ(got.closes, !kept.empty()) << line;
    }
  }
}

}  // namespace
}  // namespace gridtext::internal
