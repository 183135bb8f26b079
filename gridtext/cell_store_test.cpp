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

// Every data cell reads back as it was given, in rows over 64 KiB, in blocks
// of cells whose text is past what a cell's offset counts from its block's
// base, and in cells longer than a stored cell's fields: such cells are kept
// whole, apart.
TEST(CellStore, CellsReadBackPastTheirShortFields) {
  Measuring m;
  m.autoWrap = false;
  CellStore store(m);
  std::mt19937 rng(41);
  std::vector<std::string> given;
  const size_t lengths[] = {0, 1, 5, 31, 32, 33, 2047, 2048, 70000, (size_t{1} << 20) + 5};
  for (int r = 0; r < 60; ++r) {
    std::vector<std::string> row(1 + rng() % 90);
    for (std::string& cell : row) {
      // Mostly short, now and then as long as a block's base reaches.
      const size_t len = rng() % 8 == 0 ? lengths[rng() % std::size(lengths)] : rng() % 12;
      for (size_t i = 0; i < len; ++i) cell += static_cast<char>(rng() % 4 == 0 ? ' ' : 'a' + rng() % 26);
      if (rng() % 5 == 0) cell = std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100);
      if (rng() % 9 == 0) cell = "\u00e9t\u00e9 \u65e5\u672c";
      given.push_back(cell);
    }
    store.append(row);
  }
  size_t i = 0;
  for (const Row& row : store.rows()) {
    for (size_t c = 0; c < row.count; ++c, ++i) {
      ASSERT_EQ(store.countOf(*(store.cellsFrom(0) + i)), 1u) << i;
      const Line l = store.lineAt(i, 0);
      ASSERT_EQ(store.textOf(l), given[i]) << i;
      ASSERT_EQ(l.width, DisplayWidth(given[i])) << i;
      ASSERT_EQ(l.isNumber(), internal::NumberOf(given[i]).point >= 0) << i;
      if (l.isNumber()) {
        EXPECT_EQ(NumberParts(store.textOf(l), l).first, NumberParts(given[i], Line{0, 0, l.width, kPointUnread, 0, 0, 0}).first);
      }
    }
  }
  EXPECT_EQ(i, given.size());
}

// Cells laid out again and again, of one line and of several in turn, read
// back as they were given once laid out as at first: the cells kept apart
// that no cell holds any more are let go.
TEST(CellStore, CellsLaidOutAgainAndAgainReadBack) {
  Measuring m;
  m.refit = true;
  m.mW = 40;
  CellStore store(m);
  std::vector<std::string> given;
  for (int r = 0; r < 6000; ++r) {
    std::string cell = "word " + std::to_string(r) + " more words";
    if (r % 10 == 0) {  // of several lines however laid out, so always kept apart
      for (int w = 0; w < 300; ++w) cell += " word" + std::to_string(w);
    }
    given.push_back(cell);
    store.append(std::vector<std::string>{cell});
  }
  for (int round = 0; round < 4; ++round) {
    store.layOutColumn(0, {.limit = 4, .breakWords = true, .fitting = true});
    store.keepLaidOut();
    ASSERT_GT(store.countOf(*(store.cellsFrom(0) + 1)), 1u);
    store.restore();
    for (size_t i = 0; i < given.size(); ++i) {
      ASSERT_EQ(store.dataText(i), given[i]) << round << " " << i;
      if (i % 10 == 0) continue;
      ASSERT_EQ(store.countOf(*(store.cellsFrom(0) + i)), 1u) << round << " " << i;
      ASSERT_EQ(store.textOf(store.lineAt(i, 0)), given[i]) << round << " " << i;
    }
  }
}

}  // namespace gridtext
