#include "gridtext/cell_store.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gridtext/number.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"
#include "gtest/gtest.h"

namespace gridtext {
namespace {

// What a column cannot narrow below, against a plain reading of its words:
// short printable text takes a path of its own, longer or other text the
// general one.
TEST(CellStore, LeastWidthsReadWordsAndValues) {
  // `widest`: the widest character the texts hold.
  auto reference = [](const std::vector<std::string>& texts, int64_t widest) {
    CellStore::Least least;
    least.character = widest;
    for (const std::string& t : texts) {
      size_t from = 0;
      for (;;) {
        const size_t end = std::min(t.find(' ', from), t.size());
        const std::string word = t.substr(from, end - from);
        const int64_t width = DisplayWidth(word);
        least.word = std::max(least.word, width);
        // A value, or what the value rule keeps whole inside a word ("a1.5").
        least.character = std::max(least.character, internal::WidestUnbroken(word));
        if (end == t.size()) break;
        from = end + 1;
      }
    }
    return least;
  };
  std::mt19937 random(22);
  const std::vector<std::string> pieces = {"a", "b", "1", "9", " ", " ", ".", "-", "%", ":", "x", "\u00e9", "\u65e5"};
  for (int round = 0; round < 2000; ++round) {
    Measuring m;
    m.refit = true;
    CellStore store(m);
    std::vector<std::string> texts(1 + random() % 3);
    int64_t widest = 0;
    for (std::string& t : texts) {
      const size_t n = random() % 40;  // across the short path's limit
      for (size_t k = 0; k < n; ++k) {
        const std::string& piece = pieces[random() % pieces.size()];
        if (piece != " ") widest = std::max(widest, DisplayWidth(piece));
        t += piece;
      }
      store.append(std::vector<std::string>{t});
    }
    const CellStore::Least want = reference(texts, widest), got = store.leastWidths(0);
    EXPECT_EQ(got.word, want.word) << texts[0];
    EXPECT_EQ(got.character, want.character) << texts[0];
  }
}

}  // namespace
// A cell's own lines, split at its '\n' bytes and at the spaces reflowing
// made of others, against a plain split of the text as it was given; the
// search for '\n' reads each byte once, however many lines the text has
// (lines x bytes when it started again from each line).
TEST(CellStore, OwnLinesSplitInOneReading) {
  std::mt19937 rng(29);
  for (int round = 0; round < 300; ++round) {
    std::string given;
    const int lines = static_cast<int>(rng() % 40) + 1;
    for (int l = 0; l < lines; ++l) {
      if (l > 0) given += '\n';
      given.append(rng() % 5, static_cast<char>('a' + l % 26));
    }
    // As stored: some breaks reflowed into spaces, their offsets kept.
    const uint64_t start = rng() % 100;
    std::string stored = given;
    std::vector<uint64_t> breaks;
    for (size_t at = 0; at < stored.size(); ++at) {
      if (stored[at] == '\n' && rng() % 2 == 0) {
        stored[at] = ' ';
        breaks.push_back(start + at);
      }
    }
    std::vector<std::string_view> got;
    const size_t read = SplitOwnLines(stored, start, breaks, got);
    std::vector<std::string> want;
    for (size_t from = 0;;) {
      const size_t end = given.find('\n', from);
      want.push_back(given.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    ASSERT_EQ(std::vector<std::string>(got.begin(), got.end()), want) << given;
    EXPECT_LE(read, stored.size());
  }
  // 100,000 lines, every break reflowed.
  std::string stored;
  std::vector<uint64_t> breaks;
  for (int l = 0; l < 100000; ++l) {
    if (l > 0) {
      breaks.push_back(stored.size());
      stored += ' ';
    }
    stored += "ab";
  }
  std::vector<std::string_view> got;
  EXPECT_EQ(SplitOwnLines(stored, 0, breaks, got), stored.size());
  EXPECT_EQ(got.size(), 100000u);
}

}  // namespace gridtext
