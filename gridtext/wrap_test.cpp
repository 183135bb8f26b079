#include "gridtext/wrap.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "gridtext/internal/int128.h"
#include "gridtext/internal/width.h"
#include "gridtext/wrap_internal.h"
#include "gtest/gtest.h"
#include "testing/legal_cuts.h"

namespace gridtext {
namespace {

using Lines = std::vector<std::string>;

TEST(WrapString, BreaksAtLeastRaggedness) {
  struct Case {
    std::string in;
    int64_t lim;
    Lines want;
    int64_t used;
  } cases[] = {
      {"", 0, {""}, 0},
      {"", 5, {""}, 5},
      {"ab cd ef", 5, {"ab cd", "ef"}, 5},  // not "ab" / "cd ef", which costs 9
      {"abc def", 3, {"abc", "def"}, 3},
      {"abc def", 7, {"abc def"}, 7},
      {"a\nb", 10, {"a b"}, 10},
      {"a  b", 10, {"a  b"}, 10},             // runs of spaces are kept
      {"a  b", 1, {"a", "", "b"}, 1},          // ... as empty words
      {" a ", 1, {"", "a", ""}, 1},
      {"abcdefgh ij", 4, {"abcdefgh", "ij"}, 8},   // the limit rises to the widest word
      {"ij abcdefgh kl", 4, {"ij", "abcdefgh", "kl"}, 8},
      {"漢字 漢字 漢字", 9, {"漢字 漢字", "漢字"}, 9},
      {"x", -3, {"x"}, 1},
      // Escapes count as they stand: ESC 0, "[31m" four columns.
      {"\x1b[31mab cd\x1b[0m", 5, {"\x1b[31mab", "cd\x1b[0m"}, 6},
  };
  for (const auto& c : cases) {
    auto [lines, used] = WrapString(c.in, c.lim);
    EXPECT_EQ(lines, c.want) << c.in << " @" << c.lim;
    EXPECT_EQ(used, c.used) << c.in << " @" << c.lim;
  }
}

TEST(WrapWords, NoWordsGiveNoLines) { EXPECT_TRUE(WrapWords({}, 1, 10, 100000).empty()); }

using Wide = internal::Int128;

// The plain quadratic definition with a full table of line widths, plus the
// rule for positions where nothing beats the starting cost.
std::vector<std::vector<std::string>> Reference(const std::vector<std::string>& words, int64_t spc,
                                                int64_t lim, int64_t pen) {
  const size_t n = words.size();
  std::vector<std::vector<Wide>> length(n, std::vector<Wide>(n));
  for (size_t i = 0; i < n; ++i) {
    length[i][i] = internal::StringWidth(words[i]);
    for (size_t j = i + 1; j < n; ++j) {
      length[i][j] = length[i][j - 1] + spc + internal::StringWidth(words[j]);
    }
  }
  std::vector<Wide> cost(n, 2147483647);
  std::vector<size_t> nbrk(n, n);
  for (size_t i = n; i-- > 0;) {
    if (length[i][n - 1] <= lim) {
      cost[i] = 0;
      nbrk[i] = n;
      continue;
    }
    Wide least = 0;
    size_t leastAt = n;
    bool updated = false;
    for (size_t j = i + 1; j < n; ++j) {
      Wide d = lim - length[i][j - 1];
      Wide c = d * d + cost[j];
      if (length[i][j - 1] > lim) c += pen;
      if (c < cost[i]) {
        cost[i] = c;
        nbrk[i] = j;
        updated = true;
      }
      if (leastAt == n || c < least) {
        least = c;
        leastAt = j;
      }
    }
    if (!updated) nbrk[i] = leastAt;
  }
  std::vector<std::vector<std::string>> lines;
  for (size_t i = 0; i < n; i = nbrk[i]) lines.emplace_back(words.begin() + i, words.begin() + nbrk[i]);
  return lines;
}

struct Params {
  int64_t spcLo, spcHi, limLo, limHi, penLo, penHi;
  int wideOneIn;  // one word in this many is 46,000 to 47,000 columns (0: none)
  int maxWords = 24;
  int maxLetters = 9;
};

void CompareWithReference(const Params& p, uint32_t seed, int trials) {
  std::mt19937_64 rng(seed);
  auto in = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  for (int t = 0; t < trials; ++t) {
    std::vector<std::string> words(static_cast<size_t>(in(1, p.maxWords)));
    for (auto& w : words) {
      if (p.wideOneIn > 0 && in(1, p.wideOneIn) == 1) {
        w.assign(static_cast<size_t>(in(46000, 47000)), 'w');
      } else {
        size_t len = static_cast<size_t>(in(0, p.maxLetters));
        for (size_t k = 0; k < len; ++k) w += in(0, 5) == 0 ? "漢" : "a";
      }
    }
    int64_t spc = in(p.spcLo, p.spcHi);
    int64_t lim = in(p.limLo, p.limHi);
    int64_t pen = in(p.penLo, p.penHi);
    ASSERT_EQ(WrapWords(words, spc, lim, pen), Reference(words, spc, lim, pen))
        << "trial " << t << " spc " << spc << " lim " << lim << " pen " << pen;
  }
}

TEST(WrapWords, MatchesQuadraticDefinition) {
  CompareWithReference({0, 2, -3, 40, 0, 200000, 0}, 11, 20000);
}

TEST(WrapWords, MatchesQuadraticDefinitionWithManyLinesInReach) {
  // Dozens of short words fit a line, so the breaker keeps the least cost of
  // those in reach rather than trying them all.
  CompareWithReference({0, 2, 0, 150, 0, 200000, 0, 90, 3}, 18, 3000);
}

TEST(WrapWords, MatchesQuadraticDefinitionWithNegativeSpacingAndPenalty) {
  CompareWithReference({-4, 3, -10, 30, -300, 300, 0}, 12, 20000);
}

TEST(WrapWords, MatchesQuadraticDefinitionWhenNothingBeatsTheStartingCost) {
  CompareWithReference({0, 2, 0, 47000, 0, 100000, 4}, 13, 400);
}

TEST(WrapWords, MatchesQuadraticDefinitionWithLargePenalties) {
  // Lines over a limit of 0, then penalties past the starting cost, with and
  // without words that alone are past it.
  CompareWithReference({0, 2, 0, 0, 0, 100000, 0}, 14, 5000);
  // Long lines over the limit win.
  CompareWithReference({0, 2, 0, 4, 0, 3000, 0, 60, 3}, 19, 3000);
  CompareWithReference({1, 1, 0, 0, 100, 100000, 0, 80, 1}, 20, 3000);
  CompareWithReference({0, 2, -3, 40, 1000000000, 4000000000, 0}, 15, 5000);
  CompareWithReference({0, 2, 0, 0, 1000000000, int64_t(1) << 40, 6}, 16, 300);
  CompareWithReference({0, 2, 0, 50000, 1000000, 3000000000, 3}, 17, 300);
}

TEST(WrapWords, MatchesQuadraticDefinitionAcrossTheSwitchTo128Bits) {
  // 64-bit arithmetic serves while no line is 2^31 columns off the limit and
  // the largest square, the penalty and the starting cost stay below 2^63 - 1; one
  // column or one unit of penalty more and it would overflow. Every line here
  // is over the limit, and the longest, "ab c", is the one that overflows.
  const std::vector<std::string> words = {"ab", "c", "g"};
  const int64_t reach = int64_t(1) << 31;
  const int64_t maxPen = INT64_MAX - (reach - 1) * (reach - 1) - 2147483647 - 1;
  const int64_t lims[] = {-(reach - 5), -(reach - 4), -(reach + 1000), -(int64_t(1) << 40)};
  const int64_t pens[] = {0, maxPen - 1, maxPen, maxPen + 1, INT64_MAX};
  for (int64_t lim : lims) {
    for (int64_t pen : pens) {
      EXPECT_EQ(WrapWords(words, 1, lim, pen), Reference(words, 1, lim, pen)) << lim << " " << pen;
    }
  }
}

TEST(WrapString, MatchesWrapWordsOnItsWords) {
  // Texts long enough to cross the splitter's 16-byte blocks, with bytes that
  // are not one column each.
  const std::vector<std::string> pieces = {"a",  "bc", " ",  " ",  " ",    "\n", "\xc3\xa9",
                                           "漢", "\t", "\x7f", "\xff", "\x1b[1m", "defghijklmnop"};
  std::mt19937 rng(21);
  internal::LineWrapper wrapper;  // one for all texts, as a table uses it
  for (int t = 0; t < 20000; ++t) {
    std::string text;
    for (size_t k = rng() % 40; k > 0; --k) text += pieces[rng() % pieces.size()];
    int64_t lim = static_cast<int64_t>(rng() % 25);

    std::string flat = text;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    std::vector<std::string> words;
    for (size_t from = 0;;) {
      size_t end = std::min(flat.find(' ', from), flat.size());
      words.push_back(flat.substr(from, end - from));
      if (end == flat.size()) break;
      from = end + 1;
    }
    int64_t used = lim;
    for (const auto& w : words) used = std::max(used, internal::StringWidth(w));
    Lines want;
    for (const auto& line : Reference(words, 1, used, 100000)) {
      std::string joined;
      for (size_t k = 0; k < line.size(); ++k) joined += (k ? " " : "") + line[k];
      want.push_back(joined);
    }

    auto got = WrapString(text, lim);
    ASSERT_EQ(got.lines, want) << text << " @" << lim;
    ASSERT_EQ(got.lim, used) << text << " @" << lim;

    ASSERT_EQ(wrapper.Wrap(text, lim), used);
    // The text is read in place unless it has line breaks to turn into spaces.
    ASSERT_EQ(wrapper.Text().data() == text.data(), flat == text) << text;
    Lines spans;
    for (const auto& line : wrapper.Lines()) {
      spans.emplace_back(wrapper.Text().substr(line.begin, line.size));
    }
    ASSERT_EQ(spans, want) << text << " @" << lim;
  }
}

using internal::LongWords;

Lines BrokenLines(internal::LineWrapper& wrapper, std::string_view text, int64_t lim, int64_t* used) {
  *used = wrapper.Wrap(text, lim, LongWords::kBreak);
  Lines lines;
  for (const auto& line : wrapper.Lines()) lines.emplace_back(wrapper.Text().substr(line.begin, line.size));
  return lines;
}

TEST(LineWrapper, BreaksWordsWiderThanTheLimit) {
  struct Case {
    std::string in;
    int64_t lim;
    Lines want;
    int64_t used;
  } cases[] = {
      {"abcdefgh ij", 4, {"abcd", "efgh", "ij"}, 4},
      {"abcdefg hi", 5, {"abcde", "fg hi"}, 5},  // a word's last piece shares a line
      {"ab cdefgh", 4, {"ab", "cdef", "gh"}, 4},
      {"漢字かな", 5, {"漢字", "かな"}, 5},
      {"漢字", 1, {"漢", "字"}, 2},                      // a character wider than the limit stands alone
      {"abe\xcc\x81" "cd", 3, {"abe\xcc\x81", "cd"}, 3},  // the accent stays with its e
      {"\x1b[31mabcdef\x1b[0m", 5, {"\x1b[31ma", "bcdef", "\x1b[0m"}, 5},  // escapes whole, four columns here
      {"a\nbcdef", 2, {"a", "bc", "de", "f"}, 2},
      {"abc", 0, {"a", "b", "c"}, 1},
      {"abc", -5, {"a", "b", "c"}, 1},
      {"漢字 ab", 1, {"漢", "字", "ab"}, 2},  // "ab" fits the raised limit whole
      {"ab cd", 2, {"ab", "cd"}, 2},       // no word too wide: the ordinary wrap
      {"", 3, {""}, 3},
  };
  internal::LineWrapper wrapper;
  for (const auto& c : cases) {
    int64_t used;
    EXPECT_EQ(BrokenLines(wrapper, c.in, c.lim, &used), c.want) << c.in << " @" << c.lim;
    EXPECT_EQ(used, c.used) << c.in << " @" << c.lim;
  }
}

// The broken wrap by its definition: words wider than lim cut greedily at
// legal cuts, then the quadratic breaker with no space before a piece.
Lines BrokenReference(const std::string& text, int64_t lim, int64_t* used) {
  std::string flat = text;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  struct Token {
    size_t start, size;
    int64_t width, sep;
  };
  std::vector<Token> tokens;
  // The widest character of a word wider than the limit raises it.
  *used = lim;
  for (size_t from = 0;;) {
    size_t end = std::min(flat.find(' ', from), flat.size());
    std::string word = flat.substr(from, end - from);
    if (internal::StringWidth(word) > lim) {
      auto cuts = testing_support::LegalCuts(word);
      for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        *used = std::max(*used, internal::StringWidth(word.substr(cuts[k], cuts[k + 1] - cuts[k])));
      }
    }
    if (end == flat.size()) break;
    from = end + 1;
  }
  lim = *used;
  for (size_t from = 0;;) {
    size_t end = std::min(flat.find(' ', from), flat.size());
    std::string word = flat.substr(from, end - from);
    int64_t width = internal::StringWidth(word);
    if (width <= lim) {
      tokens.push_back({from, word.size(), width, 1});
    } else {
      auto cuts = testing_support::LegalCuts(word);
      for (size_t k = 0; k + 1 < cuts.size();) {
        size_t m = k + 1;
        while (m + 1 < cuts.size() && internal::StringWidth(word.substr(cuts[k], cuts[m + 1] - cuts[k])) <= lim) ++m;
        int64_t w = internal::StringWidth(word.substr(cuts[k], cuts[m] - cuts[k]));
        tokens.push_back({from + cuts[k], cuts[m] - cuts[k], w, k == 0 ? 1 : 0});
        k = m;
      }
    }
    if (end == flat.size()) break;
    from = end + 1;
  }
  const size_t n = tokens.size();
  std::vector<std::vector<Wide>> length(n, std::vector<Wide>(n));
  for (size_t i = 0; i < n; ++i) {
    length[i][i] = tokens[i].width;
    for (size_t j = i + 1; j < n; ++j) length[i][j] = length[i][j - 1] + tokens[j].sep + tokens[j].width;
  }
  std::vector<Wide> cost(n, 2147483647);
  std::vector<size_t> nbrk(n, n);
  for (size_t i = n; i-- > 0;) {
    if (length[i][n - 1] <= lim) {
      cost[i] = 0;
      continue;
    }
    Wide least = 0;
    size_t leastAt = n;
    bool updated = false;
    for (size_t j = i + 1; j < n; ++j) {
      Wide d = lim - length[i][j - 1];
      Wide c = d * d + cost[j] + (length[i][j - 1] > lim ? 100000 : 0);
      if (c < cost[i]) {
        cost[i] = c;
        nbrk[i] = j;
        updated = true;
      }
      if (leastAt == n || c < least) {
        least = c;
        leastAt = j;
      }
    }
    if (!updated) nbrk[i] = leastAt;
  }
  Lines lines;
  for (size_t i = 0; i < n; i = nbrk[i]) {
    const Token& last = tokens[nbrk[i] - 1];
    lines.push_back(flat.substr(tokens[i].start, last.start + last.size - tokens[i].start));
  }
  return lines;
}

void CompareBrokenWithReference(size_t maxPieces, int64_t minLim, int64_t maxLim, uint32_t seed,
                                int trials, std::vector<std::string> pieces = {}) {
  // Up to here the penalty for a line over the limit outweighs any saving.
  const bool fits = maxLim <= 100;
  for (std::string p : {"a", "bc", " ", " ", "\n", "\xc3\xa9", "漢", "\xcc\x81", "\t", "\xff", "\x1b[1m",
                        "\x1b]8;;u\x07", "\x1b]", "defghijklmnop", "漢字かな漢字"}) {
    pieces.push_back(p);
  }
  std::mt19937 rng(seed);
  internal::LineWrapper wrapper;
  internal::LineWrapper plain;
  for (int t = 0; t < trials; ++t) {
    std::string text;
    for (size_t k = rng() % maxPieces; k > 0; --k) text += pieces[rng() % pieces.size()];
    const auto lim = minLim + static_cast<int64_t>(rng() % static_cast<uint32_t>(maxLim - minLim + 1));
    int64_t used, wantUsed;
    Lines got = BrokenLines(wrapper, text, lim, &used);
    Lines want = BrokenReference(text, lim, &wantUsed);
    ASSERT_EQ(got, want) << text << " @" << lim;
    ASSERT_EQ(used, wantUsed) << text << " @" << lim;

    // The lines, each at most the limit used, give the text back with the
    // separators that stood between them: a space, or nothing inside a word.
    std::string_view flat = wrapper.Text();
    size_t pos = 0;
    bool longLine = false;
    for (const auto& line : wrapper.Lines()) {
      if (&line != wrapper.Lines().data()) {
        if (line.begin == pos + 1) {
          ASSERT_EQ(flat[pos], ' ') << text;
        } else {
          ASSERT_EQ(line.begin, pos) << text;
          ASSERT_TRUE(pos > 0 && flat[pos - 1] != ' ' && flat[pos] != ' ') << text;
        }
      }
      pos = line.begin + line.size;
      longLine = longLine || internal::StringWidth(flat.substr(line.begin, line.size)) > used;
    }
    ASSERT_EQ(pos, flat.size()) << text;
    ASSERT_FALSE(fits && longLine) << text << " @" << lim;

    // Without words wider than the limit it is the ordinary wrap.
    int64_t plainUsed = plain.Wrap(text, lim);
    if (plainUsed == lim) {
      Lines ordinary;
      for (const auto& line : plain.Lines()) ordinary.emplace_back(plain.Text().substr(line.begin, line.size));
      ASSERT_EQ(got, ordinary) << text << " @" << lim;
    }
  }
}

TEST(LineWrapper, BreakingMatchesItsDefinition) { CompareBrokenWithReference(30, 0, 14, 31, 20000); }

TEST(LineWrapper, BreakingMatchesItsDefinitionWithManyPiecesInReach) {
  // Long limits over many short words and pieces: the breaker's window of
  // least costs sees pieces without spaces.
  CompareBrokenWithReference(150, 0, 70, 32, 600);
}

TEST(LineWrapper, BreakingMatchesItsDefinitionWhereLongLinesPay) {
  // Limits of hundreds of columns, where a line over the limit can cost less
  // than the emptiness it saves (as in the ordinary wrap): the breaker's
  // bound on longer lines from its best break then prunes, with pieces of
  // long words among them.
  CompareBrokenWithReference(150, 250, 600, 33, 400,
                             {std::string(200, 'x'), std::string(390, 'y'), std::string(700, 'z')});
}

TEST(WrapWords, KeepsEveryWordOnExtremeInput) {
  const std::vector<std::string> words = {"a", "", "bbbb", "cc", "漢字", "d", "", "eeeeeee"};
  const int64_t extremes[] = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, 3, INT64_MAX - 1, INT64_MAX};
  for (int64_t spc : extremes) {
    for (int64_t lim : extremes) {
      for (int64_t pen : extremes) {
        auto lines = WrapWords(words, spc, lim, pen);
        std::vector<std::string> flat;
        for (const auto& line : lines) {
          ASSERT_FALSE(line.empty());
          flat.insert(flat.end(), line.begin(), line.end());
        }
        ASSERT_EQ(flat, words) << spc << " " << lim << " " << pen;
      }
    }
  }
}

}  // namespace
}  // namespace gridtext
