/*
 * Checks the display-width, title, padding, escape-sequence, decimal and locale helpers of
 * gridtext in three ways. Tables of literal inputs pin the edge cases; seeded random strings
 * compare hand-written scanners with a std::regex that states the same grammar; and a fixture
 * reads the Unicode data files to compare width, uppercase and white space for the whole code
 * point range. The random tests draw from RandomStrings or their own generator and share no state.
 * The fixture's tests share the data directory, which SetUp fills in before they run.
 */
#include "gridtext/util.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/width.h"
#include "gtest/gtest.h"
#include "testing/decimal_point.h"

#if defined(__SANITIZE_ADDRESS__)
// Both spellings are needed: some compilers define __SANITIZE_ADDRESS__, others answer through
// __has_feature. The nested #if stays on a line of its own, since a preprocessor without
// __has_feature could not parse the call in a combined condition.
#define GRIDTEXT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIDTEXT_UNDER_ASAN 1
#endif
#endif

namespace gridtext {
namespace {

using internal::CodePointWidth;
using internal::StringWidth;

// Sequences that end in m, K or | and have at most three digits per number are taken out before
// measuring. "\x1b[1234m" has four, so its ESC counts 0 and the six characters "[1234m" count 1
// each. Removal comes before decoding: \xe4 and \xb8\xad on either side of a sequence join into
// one ideograph of width 2.
TEST(DisplayWidth, MeasuresColumns) {
  // A hex escape takes in as many hex digits as follow it, so a row such as "\x7f" "abcdefg" is
  // split into two literals to keep the a out of the escape.
  struct Case {
    std::string_view in;
    int64_t want;
  } cases[] = {
      {"", 0},
      {"hello", 5},
      {"\x1b[31mred\x1b[0m", 3},
      {"\x1b[1;31;42mx\x1b[K\x1b[m\x1b[|", 1},
      {"\x1b[1234m", 6},          // four digits: not a sequence, ESC alone counts 0
      {"\x1b[31", 3},             // unterminated
      {"\x1b\x1b[0m", 0},         // a lone ESC, then a sequence
      {"a\tb", 2},                // tab counts 0
      {"\x7f" "abcdefg" "\x7f" "hijklmno", 15},
      {"漢字", 4},
      {"e\xcc\x81", 1},           // e + U+0301
      {"\xd6\xb0", 1},            // U+05B0 Hebrew point counts 1
      {"\xe3\x82\x99", 0},        // U+3099
      {"\xe2\x9f\xa6", 0},        // U+27E6
      {"\xef\xbc\xa1", 2},        // U+FF21 fullwidth A
      {"\xe4\xb8\x80\x1b[0m\xe4\xb8\x80", 4},
      {"\xe4\x1b[0m\xb8\xad", 2},  // the sequence's removal joins a CJK ideograph
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.in), c.want) << c.in;
}

// Width goes by bytes, not by broken sequences: the three bytes of an encoded surrogate give 3
// columns, or 6 in East Asian mode.
TEST(DisplayWidth, CountsEachInvalidByteAsReplacementCharacter) {
  struct Case {
    std::string_view in;
    int64_t bytes;
  } cases[] = {
      {"\xff", 1},
      {"\xe4\xb8", 2},              // truncated
      {"\xc0\xaf", 2},              // overlong
      {"\xe0\x80\xaf", 3},          // overlong
      {"\xed\xa0\x80", 3},          // surrogate
      {"\xf4\x90\x80\x80", 4},      // above U+10FFFF
      {"\x80\x80", 2},              // stray continuations
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringWidth(c.in, false), c.bytes) << c.in;
    EXPECT_EQ(StringWidth(c.in, true), 2 * c.bytes) << c.in;  // U+FFFD is ambiguous
  }
}

// A dot stays when the neighbour on each side is a digit, a space or the end of the text, and
// otherwise becomes a space. The left neighbour counts as already rewritten and the right one as
// still in the input: in "a..1" the first dot becomes a space because of the a, and the second
// then stands between a space and 1 and stays. That is also why "1_.2" keeps its dot and "1._2"
// loses it.
TEST(Title, FormatsHeaders) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"first_name", "FIRST NAME"},
      {"rev1.2", "REV1.2"},
      {"a.b", "A B"},
      {"x.y", "X Y"},
      {"v.2", "V 2"},
      {"1.5", "1.5"},
      {".5", ".5"},
      {"5.", "5."},
      {"a . b", "A . B"},
      {"__", " "},
      {"", ""},
      {"1._2", "1  2"},
      {"1_.2", "1 .2"},
      {"5._", "5"},
      {"a..1", "A .1"},
      {"a\t.1", "A\t 1"},         // a tab is not a space neighbour
      {"  name \t", "NAME"},
      {"\xe3\x80\x80name", "NAME"},  // U+3000 is white space
      {"\xe3\x80\x80", " "},          // only non-ASCII white space
      {"\xc2\xa0 ", " "},
      {"\x1b[1;31mname\x1b[0m", "\x1b[1;31mNAME\x1b[0m"},  // colour sequences stay as they are
      {"\x1b[K_a\x1b[m.b\x1b[|", "\x1b[K A\x1b[m B\x1b[|"},
      {"\x1b[1234m", "\x1b[1234m"},  // not `ansi`, but a CSI sequence all the same
      {"\x1b\x1b[1m", "\x1b\x1b[1m"},
      {"\x1b[1;m", "\x1b[1;m"},
      {"\x1b[?25l\x1b[3;4f_x", "\x1b[?25l\x1b[3;4f X"},  // cursor commands
      {"\x1b[1 q\x1b[_", "\x1b[1 q\x1b[_"},            // an intermediate; '_' as a final byte
      {"\x1b]8;;http://a.b/x_y\x1b\\link\x1b]8;;\x1b\\", "\x1b]8;;http://a.b/x_y\x1b\\LINK\x1b]8;;\x1b\\"},
      {"\x1b]0;a.b_c\x07t\xff", "\x1b]0;a.b_c\x07T\xef\xbf\xbd"},
      {"\x1b]8;;\xff\x07", "\x1b]8;;\xff\x07"},  // invalid UTF-8 inside is kept too
      {"\x1b]8;;a.b_c", "\x1b]8;;A B C"},       // no end: not a sequence
      {"\x1b[1\x01a", "\x1b[1\x01A"},         // broken: not a sequence
      {"\x1b[1\xc3\xa9", "\x1b[1\xc3\x89"},
      // Sequences are no neighbours: the code points around them are.
      {"1\x1b[31m.5", "1\x1b[31m.5"},
      {"a\x1b[31m.5", "A\x1b[31m 5"},
      {"1.\x1b[0m\x1b]0;x\x07" "5", "1.\x1b[0m\x1b]0;x\x07" "5"},
      {"1.\x1b[0mx", "1 \x1b[0mX"},
      {"\x1b[1m.5", "\x1b[1m.5"},
      {"5.\x1b[0m", "5.\x1b[0m"},
      {"1_\x1b[0m.2", "1 \x1b[0m.2"},
      {"1.\x1b[0m_2", "1 \x1b[0m 2"},
      {"stra\xc3\x9f" "e", "STRA\xc3\x9f" "E"},  // ß has no simple uppercase
      {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89"},
      {"\xce\xb1\xcf\x82", "\xce\x91\xce\xa3"},  // ας -> ΑΣ
      {"a\xff" "b", "A\xef\xbf\xbd" "B"},
  };
  // Trimming must not leave a non-empty name with nothing: "__" turns into two spaces, trims to
  // nothing and comes out as one space, while "" stays empty.
  for (const auto& c : cases) EXPECT_EQ(Title(c.in), c.want) << c.in;
}

// When the padding is odd, Pad puts the extra copy on the right: "NAME" in 9 columns leaves 5,
// split into 2 and 3.
TEST(Pad, CentresAndJustifies) {
  EXPECT_EQ(Pad("NAME", " ", 9), "  NAME   ");
  EXPECT_EQ(Pad("ab", "*", 5), "*ab**");
  EXPECT_EQ(PadLeft("15", " ", 5), "   15");
  EXPECT_EQ(PadRight("15", " ", 5), "15   ");
  // Padding is reckoned in columns, not bytes: the ideograph takes 2 of the 4, which leaves one
  // dot a side.
  EXPECT_EQ(Pad("漢", ".", 4), ".漢.");
  EXPECT_EQ(PadRight("\x1b[1mab\x1b[0m", " ", 3), "\x1b[1mab\x1b[0m ");
  // The pad string is repeated once per missing column whatever its own width, so two missing
  // columns give two copies of "-=" and a result 5 columns wide.
  EXPECT_EQ(PadLeft("x", "-=", 3), "-=-=x");
  // INT64_MIN is here because subtracting the text's width from it would overflow a signed 64-bit
  // integer.
  for (int64_t width : {int64_t{-5}, int64_t{0}, int64_t{3}, INT64_MIN}) {
    EXPECT_EQ(Pad("wide", " ", width), "wide");
    EXPECT_EQ(PadLeft("wide", " ", width), "wide");
    EXPECT_EQ(PadRight("wide", " ", width), "wide");
  }
  // An empty pad adds nothing however many copies are asked for, so even the largest width must
  // return the text at once.
  EXPECT_EQ(Pad("x", "", INT64_MAX), "x");
#if !defined(GRIDTEXT_UNDER_ASAN)  // ASan ends the process on such a request
  // std::exception covers both std::length_error and std::bad_alloc, as which one comes first
  // depends on the string's size limit.
  EXPECT_THROW(Pad("x", " ", INT64_MAX), std::exception);
#endif
  EXPECT_THROW(PadLeft("x", "ab", INT64_MAX), std::length_error);  // size overflow
}

// A whole number has an optional minus, then plain digits or groups of three after a first group
// of one to three, then an optional fraction with digits on both sides of the point. Anything else
// gives -1.
TEST(DecimalPoint, MatchesWholeNumbers) {
  for (std::string_view yes : {"15", "-7", "1,234", "1,234.50", "0.5", "1234567", "12,345,678.9",
                               "000", "-0.0"}) {
    EXPECT_GE(testing_support::DecimalPoint(yes), 0) << yes;
  }
  for (std::string_view no : {"", "-", "10/20", "12%", "1,23", ".5", "5.", "1,2345", "1234,567",
                              "(10.32, 56.21, 30.25)", " 15", "1.2.3", "--1", "1,,234"}) {
    EXPECT_EQ(testing_support::DecimalPoint(no), -1) << no;
  }
}

// Random strings over a small alphabet that the pattern cares about.
std::vector<std::string> RandomStrings(std::string_view alphabet, size_t count, size_t maxLen,
                                       uint32_t seed) {
  // The alphabet must not be empty, or size() - 1 below would wrap round. A character written
  // several times in it is drawn that much more often, and length 0 is among the lengths drawn.
  // The fixed seed repeats the same strings from run to run.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<size_t> len(0, maxLen);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) {
    std::string s(len(rng), '\0');
    for (char& c : s) c = alphabet[pick(rng)];
    out.push_back(std::move(s));
  }
  return out;
}

TEST(StripAnsi, AgreesWithRegex) {
  // Inside the brackets | is a plain character, so it ends a sequence just as m and K do. The
  // numbers are optional, but a semicolon needs one on each side.
  const std::regex ansi("\x1b\\[(?:[0-9]{1,3}(?:;[0-9]{1,3})*)?[m|K]");
  for (const auto& s : RandomStrings("\x1b\x1b[[[0123456789;;;m|Kx", 300000, 14, 1)) {
    ASSERT_EQ(internal::StripAnsi(s), std::regex_replace(s, ansi, "")) << s;
  }
}

TEST(EscapeLengthAt, AgreesWithRegex) {
  // The first branch is a CSI sequence: parameter bytes, then intermediates, then one final byte.
  // The second is an OSC, whose lazy body stops at the first BEL or ESC backslash; [^] matches any
  // character, line breaks included. Without a terminator there is no match, hence length 0.
  const std::regex sequence("\x1b(?:\\[[0-?]*[ -/]*[@-~]|\\][^]*?(?:\x07|\x1b\\\\))");
  for (const auto& s : RandomStrings("\x1b\x1b\x1b[[]]\x07\\\\09;?! /@m~\x7f\x01x", 300000, 12, 4)) {
    // One finder serves the whole string and is asked at rising positions, so whatever it keeps
    // between calls must not change an answer. The free function starts afresh at each position.
    internal::EscapeFinder finder(s);
    for (size_t at = 0; at < s.size(); ++at) {
      std::smatch m;
      // match_continuous ties the match to `at`; without it the search would report a sequence
      // that starts further on.
      size_t want = std::regex_search(s.begin() + static_cast<ptrdiff_t>(at), s.end(), m, sequence,
                                      std::regex_constants::match_continuous)
                        ? static_cast<size_t>(m.length(0))
                        : 0;
      ASSERT_EQ(internal::EscapeLengthAt(s, at), want) << s << " at " << at;
      ASSERT_EQ(finder.LengthAt(at), want) << s << " at " << at;
    }
  }
}

// Sequences put between the code points of a name change nothing else: the
// title without them is the title of the name without them, and they come
// out whole and in order.
TEST(Title, KeepsSequencesAndIgnoresThemAsNeighbours) {
  const std::vector<std::string_view> pieces = {
      "a", "1", ".", "_", " ", "\t", "\xc3\xa9", "\xc3\x9f", "\xe3\x80\x80", "\xff"};
  // Several of these hold dots, underscores or an invalid byte, which Title would rewrite if it
  // looked inside them.
  const std::vector<std::string_view> sequences = {
      "\x1b[31m", "\x1b[0m", "\x1b[m", "\x1b[1234m", "\x1b[?25l", "\x1b[1 q", "\x1b[_",
      "\x1b]8;;http://a.b/c_d\x1b\\", "\x1b]0;a.b\x07", "\x1b]x\xff\x1b\\"};
  std::mt19937 rng(5);
  std::uniform_int_distribution<size_t> len(0, 8), piece(0, pieces.size() - 1),
      seq(0, sequences.size() - 1), coin(0, 2);
  auto strip = [](std::string_view s) {
    std::string out;
    for (size_t at = 0; at < s.size();) {
      size_t n = internal::EscapeLengthAt(s, at);
      if (n == 0) out += s[at];
      at += n > 0 ? n : 1;
    }
    return out;
  };
  auto sequencesOf = [](std::string_view s) {
    std::vector<std::string> out;
    for (size_t at = 0; at < s.size();) {
      size_t n = internal::EscapeLengthAt(s, at);
      if (n > 0) out.emplace_back(s.substr(at, n));
      at += n > 0 ? n : 1;
    }
    return out;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string plain, coloured;
    std::vector<std::string> inserted;
    // A sequence goes in before about one piece in three, so two never touch and none follows the
    // last piece.
    for (size_t k = len(rng); k > 0; --k) {
      if (coin(rng) == 0) {
        inserted.emplace_back(sequences[seq(rng)]);
        coloured += inserted.back();
      }
      std::string_view p = pieces[piece(rng)];
      plain += p;
      coloured += p;
    }
    std::string got = Title(coloured);
    // Sequences at the ends shield white space from the trim.
    ASSERT_EQ(internal::TrimSpace(strip(got)), internal::TrimSpace(Title(plain))) << coloured;
    ASSERT_EQ(sequencesOf(got), inserted) << coloured;
  }
}

TEST(DecimalPoint, AgreesWithRegex) {
  const std::regex decimal("^-?(?:\\d{1,3}(?:,\\d{3})*|\\d+)(?:\\.\\d+)?$");
  for (const auto& s : RandomStrings("0123456789,,..--x", 300000, 12, 2)) {
    const bool matches = std::regex_search(s, decimal);
        // Without a point, find gives npos and min turns it into the length: "15" gives 2, and
        // "1,234.50" gives 5.
        ASSERT_EQ(testing_support::DecimalPoint(s), matches ? int64_t(std::min(s.find('.'), s.size())) : -1) << s;
  }
}

TEST(LocaleEncoding, AgreesWithRegex) {
  // The dot in the capture does not match a line break and nothing anchors the end, so "aa.8\n-"
  // yields "8", while a line break right after the point means no match.
  const std::regex locale("^[a-z][a-z][a-z]?(?:_[A-Z][A-Z])?\\.(.+)");
  for (const auto& s : RandomStrings("aajz_AZJ..\n\r@-8", 300000, 10, 3)) {
    std::smatch m;
    bool matched = std::regex_search(s, m, locale);
    auto got = internal::LocaleEncoding(s);
    ASSERT_EQ(got.has_value(), matched) << s;
    if (matched) {
      ASSERT_EQ(*got, m[1].str()) << s;
    }
  }
}

// Every code point, against the data files and the width rules written out
// plainly here.
class UnicodeData : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so missing data shows up as this one
  // message.
  void SetUp() override {
    dir_ = GRIDTEXT_UNICODE_DATA_DIR;
    ASSERT_TRUE(std::ifstream(dir_ + "/EastAsianWidth.txt")) << "no Unicode data at " << dir_;
  }

  // Calls f(lo, hi, fields) for each data line of a file.
  template <class F>
  void ForEachLine(const std::string& file, F f) {
    std::ifstream in(dir_ + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
      line = line.substr(0, line.find('#'));
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      std::vector<std::string> fields;
      std::stringstream ss(line);
      // Empty fields between semicolons are kept, so the field numbers hold; only an empty one at
      // the very end is dropped. A field of spaces alone is emptied by the first erase, and the
      // second then starts at npos + 1, which is 0.
      for (std::string field; std::getline(ss, field, ';');) {
        field.erase(0, field.find_first_not_of(' '));
        field.erase(field.find_last_not_of(' ') + 1);
        fields.push_back(field);
      }
      // A line names one code point or a range "lo..hi" with both ends included. Without dots,
      // substr takes the whole field and hi equals lo.
      size_t dots = fields[0].find("..");
      char32_t lo = std::stoul(fields[0].substr(0, dots), nullptr, 16);
      char32_t hi = dots == std::string::npos ? lo : std::stoul(fields[0].substr(dots + 2), nullptr, 16);
      f(lo, hi, fields);
    }
  }

  std::string dir_;
};

TEST_F(UnicodeData, TablesAreOfTheDataVersion) {
  std::ifstream in(dir_ + "/EastAsianWidth.txt");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "# EastAsianWidth-" + std::string(kUnicodeVersion) + ".txt");
}

TEST_F(UnicodeData, WidthOfEveryCodePoint) {
  // Code points that the file does not list keep "N", which counts as one column in both modes.
  std::vector<std::string> eaw(0x110000, "N");
  ForEachLine("EastAsianWidth.txt", [&](char32_t lo, char32_t hi, const auto& f) {
    for (char32_t c = lo; c <= hi; ++c) eaw[c] = f[1];
  });
  std::vector<std::pair<char32_t, char32_t>> zero = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x070F, 0x070F}, {0x180B, 0x180E},
      {0x200B, 0x200F}, {0x2028, 0x202E}, {0x206A, 0x206F}, {0xD800, 0xDFFF}, {0xFEFF, 0xFEFF},
      {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF}, {0x27E6, 0x27ED}, {0x2985, 0x2986}};
  // The combining ranges are taken from the library's own table, so for these the test checks how
  // they are applied, not which they are.
  for (const auto& r : internal::CombiningRanges()) zero.emplace_back(r.lo, r.hi);
  auto in = [](char32_t c, const auto& ranges) {
    for (const auto& [lo, hi] : ranges) {
      if (lo <= c && c <= hi) return true;
    }
    return false;
  };
  const std::vector<std::pair<char32_t, char32_t>> privateUse = {
      {0xE000, 0xF8FF}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}};
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    int normal = 1;
    int eastAsian = 1;
    // The order of the branches matters: U+00AD is ambiguous in the data but also in the zero
    // list, and must come out as 0 in both modes. Private use counts 2 only in East Asian mode.
    if (in(c, zero)) {
      normal = eastAsian = 0;
    } else if (eaw[c] == "A" || in(c, privateUse)) {
      eastAsian = 2;
    } else if (eaw[c] == "W" || eaw[c] == "F") {
      normal = eastAsian = 2;
    }
    ASSERT_EQ(CodePointWidth(c, false), normal) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(CodePointWidth(c, true), eastAsian) << std::hex << static_cast<uint32_t>(c);
  }
}

TEST_F(UnicodeData, UppercaseAndWhiteSpaceOfEveryCodePoint) {
  std::vector<char32_t> upper(0x110000);
  // A code point without a mapping is its own uppercase, as ß is in the Title rows.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) upper[c] = c;
  ForEachLine("UnicodeData.txt", [&](char32_t lo, char32_t, const auto& f) {
    // Field 12 holds the simple uppercase mapping, one code point at most.
    if (f.size() > 12 && !f[12].empty()) upper[lo] = std::stoul(f[12], nullptr, 16);
  });
  std::vector<bool> space(0x110000);
  ForEachLine("PropList.txt", [&](char32_t lo, char32_t hi, const auto& f) {
    if (f[1] == "White_Space") {
      for (char32_t c = lo; c <= hi; ++c) space[c] = true;
    }
  });
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(internal::ToUpper(c), upper[c]) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(internal::IsWhiteSpace(c), space[c]) << std::hex << static_cast<uint32_t>(c);
    // Title upper-cases before it trims.
    ASSERT_EQ(space[upper[c]], space[c]) << std::hex << static_cast<uint32_t>(c);
  }
}

}  // namespace
}  // namespace gridtext
