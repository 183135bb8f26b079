#include "gridtext/markdown.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "testing/gfm_rows.h"

namespace gridtext::internal {
namespace {

TEST(MarkdownCell, EscapesAndJoinsLines) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a|b", "a\\|b"},
      {"a\\b", "a\\b"},      // a '\' before a letter is text
      {"a\\*", "a\\\\*"},  // before punctuation it would escape it
      {"\\|", "\\\\\\|"},
      {"one\ntwo\n", "one<br>two<br>"},
      {"a\r\nb\rc\n\rd", "a<br>b<br>c<br><br>d"},
      // Markup where GFM reads it, and the same characters where it reads none.
      {"*em* `c|d` &amp;", "\\*em\\* \\`c\\|d\\` \\&amp;"},
      {"orbit_years AT&T a*b it`s", "orbit_years AT&T a*b it`s"},
      {"[l](u) <b> x<3 [", "\\[l\\](u) \\<b> x<3 ["},
      {"~~s~~ www.a http://b", "\\~\\~s\\~\\~ www\\.a http\\://b"},
      {"a\\\nb", "a\\\\<br>b"},  // a '\' before a line break's <br>
      // A '|' ends a cell wherever it stands, a sequence's final byte too.
      {"\x1b[|b", "\x1b[\\|b"},
      {"\x1b]8;;http://x/a|b\x1b\\l\x1b]8;;\x1b\\", "\x1b]8;;http://x/a\\|b\x1b\\l\x1b]8;;\x1b\\"},
  };
  for (const auto& c : cases) {
    // Appends, keeping what the output held.
    std::string out = "x", want = "x";
    MarkdownCell(c.in, out);
    want += c.want;
    EXPECT_EQ(out, want) << c.in;
  }
}

// Every random cell comes back from a row a GFM reader reads (the reader is
// checked against cmark-gfm in its own test): its text with line breaks as
// "<br>", trimmed as a reader trims each cell.
TEST(MarkdownCell, RowsReadBack) {
  const std::vector<std::string_view> pieces = {"a", " ", "\\", "|", "\\|", "\n", "\r\n", "\r",
                                                "\xe6\xbc\xa2", "-", ":", "!"};
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> cells(1, 4), len(0, 6), piece(0, pieces.size() - 1);
  for (int i = 0; i < 50000; ++i) {
    std::vector<std::string> want;
    std::string row = "|";
    for (size_t k = cells(rng); k > 0; --k) {
      std::string cell;
      for (size_t n = len(rng); n > 0; --n) cell += pieces[piece(rng)];
      row += ' ';
      MarkdownCell(cell, row);
      row += " |";
      std::string expect;
      for (size_t at = 0; at < cell.size(); ++at) {
        if (cell[at] == '\n' || cell[at] == '\r') {
          if (cell[at] == '\r' && at + 1 < cell.size() && cell[at + 1] == '\n') ++at;
          expect += "<br>";
        } else {
          expect += cell[at];
        }
      }
      size_t from = expect.find_first_not_of(' ');
      expect = from == std::string::npos ? "" : expect.substr(from, expect.find_last_not_of(' ') + 1 - from);
      want.push_back(std::move(expect));
    }
    auto got = testing_support::GfmRowCells(row);
    ASSERT_TRUE(got) << row;
    ASSERT_EQ(*got, want) << row;
  }
}

// What the fast path takes as written as it is is so: every text of up to
// two bytes of printable ASCII and line breaks, and random ones of them.
TEST(MarkdownAsIs, OnlyWhatIsWrittenAsItIs) {
  std::vector<std::string> texts;
  for (int a = 0; a < 128; ++a) {
    for (int b = -1; b < 128; ++b) {
      if ((a < 0x20 && a != '\n' && a != '\r') || (b >= 0 && b < 0x20 && b != '\n' && b != '\r')) continue;
      texts.push_back(std::string(1, static_cast<char>(a)) + (b < 0 ? "" : std::string(1, static_cast<char>(b))));
    }
  }
  std::mt19937 rng(29);
  for (int i = 0; i < 2000; ++i) {
    std::string t;
    for (size_t n = rng() % 40; n > 0; --n) t += static_cast<char>(0x20 + rng() % 95);
    texts.push_back(t);
  }
  size_t asIs = 0;
  for (const std::string& t : texts) {
    std::string written;
    MarkdownCell(t, written);
    if (MarkdownAsIs(t)) {
      ++asIs;
      EXPECT_EQ(written, t);
    }
  }
  EXPECT_GT(asIs, texts.size() / 2);  // the fast path is taken for most
}

// A format measures a text as it writes it.
TEST(MarkdownFormat, MeasuresTextAsWritten) {
  std::string scratch;
  EXPECT_EQ(kMarkdown.widthOf("ab|cd", scratch), 6);
  EXPECT_EQ(kMarkdown.widthOf("a\nb", scratch), 6);  // a<br>b
  EXPECT_EQ(kMarkdown.widthOf("abcd", scratch), 4);
  EXPECT_EQ(kFramedText.widthOf("ab|cd", scratch), 5);
}

}  // namespace
}  // namespace gridtext::internal
