#include "gridtext/internal/text_walk.h"

#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"
#include "gtest/gtest.h"
#include "testing/legal_cuts.h"

namespace gridtext::internal {
namespace {

using Kind = TextUnit::Kind;
using Measure = TextWalk::Measure;

// Every scalar value alone, then between two ASCII letters: one unit of its
// bytes and CodePointWidth's columns, measured as DisplayWidth and
// StringWidth measure it (ESC alone starts no sequence).
TEST(TextWalk, EveryCodePointIsOneUnitOfItsWidth) {
  const bool eastAsian = EastAsianMode();
  std::string s;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    s = "a";
    AppendUtf8(s, cp);
    s += 'b';
    const std::string_view unit = std::string_view(s).substr(1, s.size() - 2);
    TextWalk display(s), string(s, Measure::kString), none(s, Measure::kNone);
    const TextUnit d = display.At(1), t = string.At(1), n = none.At(1);
    ASSERT_EQ(d.kind, Kind::kCodePoint) << std::hex << uint32_t{cp};
    ASSERT_EQ(d.size, unit.size()) << std::hex << uint32_t{cp};
    ASSERT_EQ(uint32_t{d.cp}, uint32_t{cp});
    ASSERT_EQ(d.width, CodePointWidth(cp, eastAsian)) << std::hex << uint32_t{cp};
    ASSERT_EQ(d.width, DisplayWidth(unit, eastAsian)) << std::hex << uint32_t{cp};
    ASSERT_EQ(t.width, StringWidth(unit, eastAsian)) << std::hex << uint32_t{cp};
    ASSERT_EQ(n.width, 0);
    ASSERT_EQ(n.size, d.size);
    ASSERT_FALSE(d.ansi || d.colour);
  }
}

// Surrogates, overlong forms, stray continuations and cut-short sequences
// are bytes that begin no code point: each alone, U+FFFD's columns.
TEST(TextWalk, InvalidBytesAreUnitsOfOneByte) {
  const std::vector<std::string> texts = {"\xed\xa0\x80", "\xc0\xaf", "\xe0\x80\xaf", "\x80", "\xbf",
                                          "\xe6\xbc", "\xf4\x90\x80\x80", "\xff", "\xfe", "\xf0\x9f"};
  for (const std::string& s : texts) {
    TextWalk walk(s);
    for (size_t pos = 0; pos < s.size(); ++pos) {
      const TextUnit u = walk.At(pos);
      EXPECT_EQ(u.kind, Kind::kInvalid) << s;
      EXPECT_EQ(u.size, 1u);
      EXPECT_EQ(uint32_t{u.cp}, 0xFFFDu);
      EXPECT_EQ(u.width, CodePointWidth(0xFFFD, EastAsianMode()));
    }
  }
  // U+FFFD itself is a code point of three bytes.
  EXPECT_EQ(TextWalk("\xef\xbf\xbd").At(0).kind, Kind::kCodePoint);
}

TEST(TextWalk, SequencesAreWholeAndSaySorts) {
  struct Case {
    std::string_view s;
    bool ansi, colour;
    int64_t display, string;
  };
  const Case cases[] = {
      {"\x1b[31m", true, true, 0, 4},          {"\x1b[K", true, false, 0, 2},
      {"\x1b[?25l", false, false, 5, 5},       {"\x1b]8;;u\x1b\\", false, false, 6, 6},
      {"\x1b[1234m", false, false, 6, 6},      {"\x1b]0;\xe6\xbc\xa2\x07", false, false, 5, 5},
  };
  for (const Case& c : cases) {
    const TextUnit d = TextWalk(c.s).At(0);
    EXPECT_EQ(d.kind, Kind::kSequence) << c.s.substr(1);
    EXPECT_EQ(d.size, c.s.size()) << c.s.substr(1);
    EXPECT_EQ(d.ansi, c.ansi) << c.s.substr(1);
    EXPECT_EQ(d.colour, c.colour) << c.s.substr(1);
    EXPECT_EQ(d.width, c.display) << c.s.substr(1);
    EXPECT_EQ(TextWalk(c.s, Measure::kString).At(0).width, c.string) << c.s.substr(1);
  }
  // ESC, ESC "[" and ESC "]" with nothing after them start none.
  for (std::string_view s : {"\x1b", "\x1b[", "\x1b]x"}) {
    const TextUnit u = TextWalk(s).At(0);
    EXPECT_EQ(u.kind, Kind::kCodePoint);
    EXPECT_EQ(u.size, 1u);
  }
}

// Over random texts, the walk reads what the plain readings read: sequences
// where the regex of LegalCuts finds them, the legal cuts before every unit
// of some width and every sequence, DisplayWidth and StringWidth as the sum
// of its units, and AnsiLengthAt and ColourLengthAt on each sequence.
TEST(TextWalk, AgreesWithThePlainReadings) {
  const std::vector<std::string_view> pieces = {
      "a", " ", "\xe6\xbc\xa2", "\xcc\x81", "\xe2\x80\x8b", "\t", "\n", "\xc3\xa9", "\xff", "\x80",
      "\xf0\x9f\x98\x80", "\x1b[31m", "\x1b[0m", "\x1b[K", "\x1b[1234m", "\x1b[?25l", "\x1b]8;;u\x1b\\",
      "\x1b]0;\xe6\xbc\xa2\x07", "\x1b", "\x1b]", "\x1b["};
  static const std::regex sequence("\x1b(?:\\[[0-?]*[ -/]*[@-~]|\\][^]*?(?:\x07|\x1b\\\\))");
  std::mt19937 rng(29);
  std::uniform_int_distribution<size_t> len(0, 10), piece(0, pieces.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    for (size_t n = len(rng); n > 0; --n) s += pieces[piece(rng)];
    TextWalk display(s), string(s, Measure::kString);
    std::vector<size_t> cuts = {0};
    int64_t displayWidth = 0, stringWidth = 0;
    for (size_t pos = 0; pos < s.size();) {
      const TextUnit u = display.At(pos);
      const TextUnit t = string.At(pos);
      ASSERT_EQ(u.size, t.size);
      ASSERT_EQ(u.kind, t.kind);
      std::smatch m;
      const bool found = std::regex_search(s.cbegin() + static_cast<std::ptrdiff_t>(pos), s.cend(), m, sequence,
                                           std::regex_constants::match_continuous);
      ASSERT_EQ(u.kind == Kind::kSequence, found) << s;
      if (found) {
        ASSERT_EQ(u.size, static_cast<size_t>(m.length(0))) << s;
        ASSERT_EQ(u.ansi, AnsiLengthAt(s, pos) == u.size);
        ASSERT_EQ(u.colour, ColourLengthAt(s, pos) == u.size);
      }
      if ((found || u.width != 0) && cuts.back() != pos) cuts.push_back(pos);
      displayWidth += u.width;
      stringWidth += t.width;
      pos += u.size;
    }
    if (cuts.back() != s.size()) cuts.push_back(s.size());
    ASSERT_EQ(cuts, testing_support::LegalCuts(s)) << s;
    ASSERT_EQ(displayWidth, DisplayWidth(s)) << s;
    ASSERT_EQ(stringWidth, StringWidth(s)) << s;
  }
}

}  // namespace
}  // namespace gridtext::internal
