#include "cli/visible.h"

#include <random>
#include <string>
#include <string_view>

#include "gridtext/util.h"
#include "gtest/gtest.h"

namespace {

TEST(Visible, ShowsControlsAndKeepsColours) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"plain text", "plain text"},
      {"two\nlines", "two\nlines"},
      {"a\tb", "a b"},
      {"a\rb", "a^Mb"},
      {std::string_view("\0\x01\x1f\x7f", 4), "^@^A^_^?"},
      {"\x1b[31mred\x1b[0m", "\x1b[31mred\x1b[0m"},
      {"\x1b[1;31;40mx", "\x1b[1;31;40mx"},
      {"\x1b[2Kx\x1b[132|", "^[[2Kx^[[132|"},     // erase the line, set 132 columns
      {"\x1b[2J\x1b[H", "^[[2J^[[H"},                 // clear the screen, home the cursor
      {"\x1b]0;title\x07", "^[]0;title^G"},           // window title
      {"\x1b]52;c;aGk=\x07", "^[]52;c;aGk=^G"},       // clipboard
      {"\x1b[1234m\x1b[1;m\x1b", "^[[1234m^[[1;m^["},  // not colours the width rules know
      {"\xc2\x9b" "2J\xc2\x85\xc2\x80\xc2\x9f", "M-^[2JM-^EM-^@M-^_"},  // C1 controls
      {"\xc2\xa0\xc2", "\xc2\xa0\xc2"},               // NBSP stays; a cut C2 is invalid UTF-8
      {"\xff\x9b\xe6\xbc\xa2", "\xff\x9b\xe6\xbc\xa2"},  // invalid UTF-8 and CJK as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(cli::Visible(c.in), c.want);
    EXPECT_EQ(cli::NeedsVisible(c.in), c.in != c.want);
  }
}

// The quick test against the transform itself, on random texts rich in the
// bytes that matter, at every length around the eight-byte blocks.
TEST(Visible, NeedsVisibleIsExactlyWhetherVisibleChangesTheCell) {
  const char alphabet[] = {'a', ' ', '~', '\x1f', '\x20', '\x7f', '\x7e', '\x80', '\xc2', '\x9b',
                           '\x9f', '\xa0', '\x1b', '[', '3', ';', 'm', '\n', '\t', '\0'};
  std::mt19937 rng(4180);
  for (int n = 0; n < 200000; ++n) {
    std::string s(rng() % 40, 'a');
    // Mostly printable runs with a rare byte of the alphabet.
    for (char& c : s) {
      if (rng() % 6 == 0) c = alphabet[rng() % sizeof alphabet];
    }
    ASSERT_EQ(cli::NeedsVisible(s), cli::Visible(s) != s) << testing::PrintToString(s);
  }
}

// What passes as a colour must be exactly the colour sequences the width
// rules leave out of the width; anything else would reach the terminal as a
// live escape, or be measured as nothing while it shows.
TEST(Visible, ColourSequencesAreThoseTheWidthRulesKnow) {
  const char alphabet[] = {'0', '1', '9', ';', 'm', 'K', '|', 'J', '['};
  // Every text ESC '[' then up to six characters of the alphabet.
  std::string tail;
  size_t checked = 0;
  auto visit = [&](auto& self, size_t depth) -> void {
    std::string s = "\x1b[" + tail;
    size_t n = cli::ColourSequenceAt(s, 0);
    // A sequence is accepted whole or not at all: a colour, which measures nothing.
    bool whole = n == s.size();
    EXPECT_EQ(whole, gridtext::DisplayWidth(s) == 0 && s.back() == 'm') << testing::PrintToString(s);
    ++checked;
    if (depth == 6) return;
    for (char c : alphabet) {
      tail.push_back(c);
      self(self, depth + 1);
      tail.pop_back();
    }
  };
  visit(visit, 0);
  EXPECT_GT(checked, 500000u);
}

}  // namespace
