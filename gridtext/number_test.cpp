/*
 * Checks NumberPoint against a table of chosen strings, then against ByRegex, which reads the same
 * grammar through std::regex. One comparison walks every string of up to six characters over a
 * small alphabet; the other draws longer ones from a fixed seed, so a failure comes back on the
 * next run.
 */
#include "gridtext/number.h"

#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <string_view>

#include "gtest/gtest.h"

namespace gridtext::internal {
namespace {

TEST(NumberPoint, FindsThePoint) {
  struct Case {
    std::string_view in;
    int64_t want;
  } cases[] = {
      {"0", 1},          {"-15", 3},          {"+7.125", 2},   {".5", 0},       {"-.5", 1},
      {"1,234", 5},      {"1,234.5", 5},      {"12,345,678", 10}, {"1e5", 1},   {"2.5E-3", 1},
      {"1,234e+10", 5},  {".5e5", 0},         {"1234567", 7},  {"007.10", 3},
      {"", -1},          {"-", -1},           {"+", -1},       {"1.", -1},      {"1,23", -1},
      {"1,2345", -1},    {"1234,567", -1},    {"1,,234", -1},  {",123", -1},    {"e5", -1},
      {".e5", -1},       {"1e", -1},          {"1e+", -1},     {"1.2.3", -1},   {"--1", -1},
      {"+-1", -1},       {" 1", -1},          {"1 ", -1},      {"1e5.0", -1},   {"1,234,5", -1},
      {"0x10", -1},      {"1E5e5", -1},       {"١٢", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberPoint(c.in), c.want) << c.in;
}

// The pattern as written, its point taken from the groups: the fraction's
// start, else the end of the integer part.
int64_t ByRegex(const std::string& s) {
  // Only the integer part and the fraction capture; the inner groups must stay non-capturing, or
  // m[2] would no longer be the fraction.
  static const std::regex number(R"([+-]?(\d{1,3}(?:,\d{3})+|\d+)?(\.\d+)?(?:[eE][+-]?\d+)?)");
  std::smatch m;
  if (!std::regex_match(s, m, number)) return -1;
  if (m[2].matched) return m.position(2);
  if (m[1].matched) return m.position(1) + m.length(1);
  // Every part of the pattern is optional, so "" and "e5" match it with neither group set and end
  // here.
  return -1;
}

TEST(NumberPoint, AgreesWithRegexOnEveryShortString) {
  constexpr std::string_view kAlphabet = "1,.e+-";
  std::string s;
  // Six characters are enough for a whole group of three, "1,111", and its near miss "1,1111".
  for (size_t len = 0; len <= 6; ++len) {
    size_t total = 1;
    for (size_t i = 0; i < len; ++i) total *= kAlphabet.size();
    s.assign(len, ' ');
    for (size_t n = 0; n < total; ++n) {
      // Spells n in base 6, lowest digit first, so each n gives a different string: at length 2, n
      // = 8 gives ".,".
      for (size_t i = 0, k = n; i < len; ++i, k /= kAlphabet.size()) s[i] = kAlphabet[k % kAlphabet.size()];
      ASSERT_EQ(NumberPoint(s), ByRegex(s)) << s;
    }
  }
}

// Longer strings: runs of digits of every length between the separators, so
// that groups of three and their near misses turn up often.
TEST(NumberPoint, AgreesWithRegexOnRandomStrings) {
  std::mt19937 rng(16);
  // Commas and points stand twice so that they are drawn twice as often as the others.
  constexpr std::string_view kOther = ",,..eE+-x ";
  std::uniform_int_distribution<int> pieces(0, 7), run(0, 5), other(0, int(kOther.size()) - 1), coin(0, 1);
  for (int i = 0; i < 200000; ++i) {
    std::string s;
    for (int k = pieces(rng); k > 0; --k) {
      if (coin(rng)) {
        // k is at most 7, so this stays a digit; the run may be empty.
        s.append(static_cast<size_t>(run(rng)), static_cast<char>('0' + k));
      } else {
        s += kOther[static_cast<size_t>(other(rng))];
      }
    }
    ASSERT_EQ(NumberPoint(s), ByRegex(s)) << s;
  }
}

}  // namespace
}  // namespace gridtext::internal
