#include "gridtext/cut.h"

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/colour.h"
#include "gridtext/util.h"
#include "gtest/gtest.h"
#include "testing/legal_cuts.h"

namespace gridtext::internal {
namespace {


const std::vector<std::string_view> kPieces = {
    "a", " ", "\xe6\xbc\xa2", "\xcc\x81", "\xe2\x80\x8b", "\t", "\xc3\xa9", "\xff",
    "\x1b[31m", "\x1b[0m", "\x1b[K", "\x1b[1234m", "\x1b[?25l", "\x1b]8;;u\x1b\\", "\x1b]0;\xe6\xbc\xa2\x07",
    "\x1b", "\x1b]", "\x1b["};

std::string RandomText(std::mt19937& rng, const std::vector<std::string_view>& pieces) {
  std::uniform_int_distribution<size_t> len(0, 8), piece(0, pieces.size() - 1);
  std::string s;
  for (size_t n = len(rng); n > 0; --n) s += pieces[piece(rng)];
  return s;
}

TEST(CutAt, AgreesWithTheRulesAndDisplayWidth) {
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::string s = RandomText(rng, kPieces);
    auto cuts = testing_support::LegalCuts(s);
    for (int64_t width = -1; width <= gridtext::DisplayWidth(s) + 1; ++width) {
      size_t want = 0;
      for (size_t cut : cuts) {
        if (gridtext::DisplayWidth(s.substr(0, cut)) <= width) want = cut;
      }
      ASSERT_EQ(CutAt(s, width), want) << s << " at width " << width;
    }
  }
}

// The wrapper's measure: sequences whole, their bytes counted as StringWidth
// counts them.
TEST(Cutter, StringMeasureAgreesWithStringWidth) {
  std::mt19937 rng(12);
  for (int i = 0; i < 20000; ++i) {
    std::string s = RandomText(rng, kPieces);
    auto cuts = testing_support::LegalCuts(s);
    Cutter cutter(s, Cutter::Measure::kString);
    for (size_t k = 0; k < cuts.size(); ++k) {
      size_t from = cuts[k];
      for (int64_t width = 0; width <= StringWidth(s) + 1; ++width) {
        size_t want = from;
        for (size_t m = k; m < cuts.size(); ++m) {
          if (StringWidth(s.substr(from, cuts[m] - from)) <= width) want = cuts[m];
        }
        auto got = cutter.CutFrom(from, width);
        ASSERT_EQ(got.end, want) << s << " from " << from << " at width " << width;
        ASSERT_EQ(got.width, StringWidth(s.substr(from, want - from))) << s;
      }
      if (k + 1 < cuts.size()) {
        auto c = cutter.CharacterAt(from);
        ASSERT_EQ(c.end, cuts[k + 1]) << s << " from " << from;
        ASSERT_EQ(c.width, StringWidth(s.substr(from, c.end - from))) << s;
      }
    }
  }
}

// A sequence between the bytes of one code point joins them once removed:
// the prefix is measured as the text stands, and never comes out wider.
TEST(CutAt, NeverWiderThanAskedOnBrokenBytes) {
  const std::vector<std::string_view> pieces = {"\xe6", "\xbc", "\xa2", "\xcc", "\x81", "a",
                                                "\x1b[31m", "\x1b[m", "\xe6\xbc\xa2"};
  std::mt19937 rng(13);
  for (int i = 0; i < 50000; ++i) {
    std::string s = RandomText(rng, pieces);
    for (int64_t width = 0; width <= gridtext::DisplayWidth(s) + 1; ++width) {
      size_t cut = CutAt(s, width);
      ASSERT_LE(gridtext::DisplayWidth(s.substr(0, cut)), width) << s;
    }
  }
}

TEST(CutAt, CutsBetweenCharacters) {
  struct Case {
    std::string_view in;
    int64_t width;
    size_t want;
  } cases[] = {
      {"", 0, 0},
      {"abc", 2, 2},
      {"abc", -1, 0},
      {"\xe6\xbc\xa2\xe5\xad\x97", 3, 3},      // 漢字: the second ideograph would pass 3
      {"\xe6\xbc\xa2\xe5\xad\x97", 1, 0},      // not even the first
      {"e\xcc\x81x", 1, 3},                    // the accent stays with its e
      {"\xcc\x81" "ab", 0, 2},                 // a text may start with a mark
      {"ab\x1b[0mc", 2, 6},                    // the reset comes along
      {"\x1b[31mab", 0, 5},
      {"a\x1b]8;;http://x\x1b\\b", 14, 16},    // an OSC counts its bytes, as DisplayWidth does
      {"a\x1b]8;;http://x\x1b\\b", 13, 1},
      {"a\x1b]8;;no end", 3, 4},               // no sequence: ESC joins the 'a', ']' and '8' follow
  };
  for (const auto& c : cases) EXPECT_EQ(CutAt(c.in, c.width), c.want) << c.in << " at " << c.width;
}

// Whether a line walked alone, with nothing carried into it, ends with a
// colour set (ColourCarry's `closes`).
bool LeavesColourSet(std::string_view line) {
  ColourCarry carry;
  return carry.Next(line).closes;
}

// `s` as one line no wider than `limit`, cut where TruncationAt says: `s`
// itself when it fits; else the prefix kept, then "…", then ESC "[0m" when a
// colour (ColourCarry's) is still set at the cut. Built in `scratch`.
std::string_view Truncate(std::string_view s, int64_t limit, std::string& scratch) {
  const Truncation t = TruncationAt(s, limit);
  if (!t.cut) return s;
  scratch.assign(s.substr(0, t.keep));
  scratch += kEllipsis;
  if (LeavesColourSet(s.substr(0, t.keep))) scratch += kColourReset;
  return scratch;
}

TEST(Truncate, CutsWithAnEllipsis) {
  struct Case {
    std::string_view in;
    int64_t limit;
    std::string_view want;
  } cases[] = {
      {"abcdef", 6, "abcdef"},
      {"abcdef", 5, "abcd\xe2\x80\xa6"},
      {"abcdef", 1, "\xe2\x80\xa6"},
      {"abcdef", 0, "\xe2\x80\xa6"},
      {"", 0, ""},
      {"\xe6\xbc\xa2\xe5\xad\x97", 3, "\xe6\xbc\xa2\xe2\x80\xa6"},
      {"\xe6\xbc\xa2\xe5\xad\x97", 2, "\xe2\x80\xa6"},
      {"e\xcc\x81" "e\xcc\x81" "e", 2, "e\xcc\x81\xe2\x80\xa6"},
      {"\x1b[31mred text\x1b[0m", 4, "\x1b[31mred\xe2\x80\xa6\x1b[0m"},           // a cut colour is closed
      {"\x1b[31mr\x1b[0m plain text", 4, "\x1b[31mr\x1b[0m p\xe2\x80\xa6"},       // a closed one is not
      {"\x1b[31mred", 3, "\x1b[31mred"},  // fits: unchanged, ColourCarry closes it
  };
  std::string scratch;
  for (const auto& c : cases) {
    EXPECT_EQ(Truncate(c.in, c.limit, scratch), c.want) << c.in << " at " << c.limit;
  }
}

TEST(Truncate, FitsAndKeepsAPrefix) {
  std::mt19937 rng(14);
  std::string scratch;
  constexpr std::string_view kEllipsis = "\xe2\x80\xa6";
  for (int i = 0; i < 20000; ++i) {
    std::string s = RandomText(rng, kPieces);
    for (int64_t limit = 1; limit <= gridtext::DisplayWidth(s) + 1; ++limit) {
      std::string got(Truncate(s, limit, scratch));
      if (gridtext::DisplayWidth(s) <= limit) {
        ASSERT_EQ(got, s);
        continue;
      }
      ASSERT_LE(gridtext::DisplayWidth(got), limit) << s;
      size_t keep = CutAt(s, limit - gridtext::DisplayWidth(kEllipsis));
      std::string want = s.substr(0, keep) + std::string(kEllipsis);
      if (LeavesColourSet(s.substr(0, keep))) want += kColourReset;
      ASSERT_EQ(got, want) << s << " at " << limit;
      ColourCarry carry;
      ASSERT_FALSE(carry.Next(got).closes) << s;
    }
  }
}

}  // namespace
}  // namespace gridtext::internal
