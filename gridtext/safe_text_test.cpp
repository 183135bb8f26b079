#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <string>
#include <string_view>

#include "gridtext/internal.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"
#include "gridtext/text.h"
#include "gridtext/util.h"
#include "gtest/gtest.h"

namespace {

TEST(SafeCell, ShowsControlsAndKeepsColours) {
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
      {"\x1b[2Kx\x1b[132|", "x^[[132|"},          // erase the line, set 132 columns
      {"\x1b[2J\x1b[H", "^[[2J^[[H"},                 // clear the screen, home the cursor
      {"\x1b]0;title\x07", "^[]0;title^G"},           // window title
      {"\x1b]52;c;aGk=\x07", "^[]52;c;aGk=^G"},       // clipboard
      {"\x1b[1234m\x1b[1;m\x1b", "^[[1234m^[[1;m^["},  // not colours the width rules know
      {"\x1b[1;2;3;4;5;6;7;8;9;21;29;30;39;40;49;51;55;59;73;75;90;97;100;107m",
       "\x1b[1;2;3;4;5;6;7;8;9;21;29;30;39;40;49;51;55;59;73;75;90;97;100;107m"},
      {"\x1b[10mx\x1b[1;12m\x1b[20m\x1b[50m\x1b[56m\x1b[57m\x1b[60m\x1b[65m\x1b[108m",  // ESC[0m
       "^[[10mx^[[1;12m^[[20m^[[50m^[[56m^[[57m^[[60m^[[65m^[[108m"},                   // leaves on
      {"\x1b[38;5;255m\x1b[48;2;0;128;255m\x1b[58;5;1;1m",  // colours, then a parameter
       "\x1b[38;5;255m\x1b[48;2;0;128;255m\x1b[58;5;1;1m"},
      {"\x1b[38;5;256m\x1b[38;5m\x1b[38m\x1b[48;3;1m\x1b[38;2;1;2m",
       "^[[38;5;256m^[[38;5m^[[38m^[[48;3;1m^[[38;2;1;2m"},
      // What grep, ls and gcc write: the erase after each colour goes.
      {"\x1b[01;31m\x1b[Kroot\x1b[m\x1b[K:x", "\x1b[01;31mroot\x1b[m:x"},
      {"a\x1b[0Kb\x1b[1Kc\x1b[2Kd\x1b[3Ke\x1b[00K", "abcd^[[3Ke^[[00K"},
      // The colon form where the semicolon form means the same.
      {"\x1b[38:5:196mx\x1b[48:2::1:2:3m\x1b[58:2:4:5:6m",
       "\x1b[38;5;196mx\x1b[48;2;1;2;3m\x1b[58;2;4;5;6m"},
      {"\x1b[1;4:3;38:5:2;4:0m\x1b[4:1m", "\x1b[1;4;38;5;2;24m\x1b[4m"},
      {"\x1b[38:2:0:1:2:3m\x1b[4:6m\x1b[1:2m\x1b[38:5:256m\x1b[38;5:1m\x1b[38:2::1:2m",
       "^[[38:2:0:1:2:3m^[[4:6m^[[1:2m^[[38:5:256m^[[38;5:1m^[[38:2::1:2m"},
      {"\x1b[38:5:0001m\x1b[4:m\x1b[:m\x1b[38:5:1:m", "^[[38:5:0001m^[[4:m^[[:m^[[38:5:1:m"},
      {"\x1b[38:2::1m\x1b[38:2:1m\x1b[38:2m\x1b[48:2::1:2:3:4m",
       "^[[38:2::1m^[[38:2:1m^[[38:2m^[[48:2::1:2:3:4m"},
      {"\xc2\x9b" "2J\xc2\x85\xc2\x80\xc2\x9f", "M-^[2JM-^EM-^@M-^_"},  // C1 controls
      {"\xc2\xa0\xc2", "\xc2\xa0\\xc2"},               // NBSP stays; a cut C2 is invalid UTF-8
      {"\xff\x9b\xe6\xbc\xa2", "\\xff\\x9b\xe6\xbc\xa2"},  // invalid bytes shown, CJK kept
      {"\xe6\xbc", "\\xe6\\xbc"},                     // a cut code point
      {"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80",          // overlong, surrogate, past U+10FFFF
       "\\xc0\\xaf\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},
      {"\xef\xbf\xbd\\xff", "\xef\xbf\xbd\\xff"},       // U+FFFD and a typed backslash stay
      {"a\xe2\x80\xae" "b\xe2\x81\xa6" "c\xe2\x81\xa9", "a<U+202E>b<U+2066>c<U+2069>"},  // bidi
      {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f", "<U+061C><U+200E><U+200F>"},
      {"\xd8\x80\xdb\x9d\xe2\x81\xa0\xe2\x81\xa4", "<U+0600><U+06DD><U+2060><U+2064>"},
      {"\xf0\x91\x82\xbd\xf3\xa0\x80\x81\xf3\xa0\x81\xbf", "<U+110BD><U+E0001><U+E007F>"},
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8c",  // joiners pass
       "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8c"},
      {"\xe2\x80\x8b\xe2\x81\xa5\xe2\x80\xaf",          // U+200B, U+2065, U+202F: not listed
       "\xe2\x80\x8b\xe2\x81\xa5\xe2\x80\xaf"},
      {"soft\xc2\xadhyphen \xe2\x9f\xa8x\xe2\x9f\xa9", "soft<U+00AD>hyphen <U+27E8>x<U+27E9>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(gridtext::SafeCell(c.in), c.want);
    EXPECT_EQ(gridtext::NeedsSafeCell(c.in), c.in != c.want);
  }
}

TEST(SafeCell, MessagesStayOneLineWithoutColour) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"data.csv", "data.csv"},
      {"two\nlines\tand tab", "two^Jlines^Iand tab"},
      {"\x1b]0;x\x07", "^[]0;x^G"},
      {"\x1b[31mred", "^[[31mred"},
      {"\xff\xe2\x80\xae\xc2\x9b", "\\xff<U+202E>M-^["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(gridtext::SafeMessage(c.in), c.want);
  }
}

// Text a caller prints itself: a colour left set is closed at each line's
// end and set again on the next line, as a table does within a cell.
TEST(SafeText, ClosesColoursAtEachLineEnd) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"plain\ntext", "plain\ntext"},
      {"\x1b[31mred\nstill\n", "\x1b[31mred\x1b[0m\n\x1b[31mstill\x1b[0m\n"},
      {"\x1b[1mb\x1b[0m\nx", "\x1b[1mb\x1b[0m\nx"},
      {"\x1b]0;t\x07\x1b[38:5:2m\xff", "^[]0;t^G\x1b[38;5;2m\\xff\x1b[0m"},
      {"a\x1b[4:3mb\tc\x1b[m\x1b[K", "a\x1b[4mb c\x1b[m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(gridtext::SafeText(c.in), c.want);
  }
}

// With titles, a header is titled and then made safe: "^_" keeps its '_'
// and "\xff" (U+FFFD in a title) its case; in the table and the record view.
TEST(SafeText, TheTableSettingMakesTitlesSafe) {
  gridtext::Options o;
  o.safeText = true;
  gridtext::StringSink out;
  gridtext::Table t = gridtext::NewWriter(out, o);
  t.SetHeader({"a_b", "x\x1f"});
  t.Append({"\x1b]0;t\x07", "\xff"});
  t.Render();
  EXPECT_EQ(out.Text(),
            "+----------+------+\n"
            "|   A B    | X^_  |\n"
            "+----------+------+\n"
            "| ^[]0;t^G | \\xff |\n"
            "+----------+------+\n");
  o.expanded = gridtext::Expanded::kAlways;
  gridtext::StringSink records;
  gridtext::Table r = gridtext::NewWriter(records, o);
  r.SetHeader({"a_b", "x\x1f"});
  r.Append({"\x1b]0;t\x07", "\xff"});
  r.Render();
  EXPECT_NE(records.Text().find("| X^_ | \\xff"), std::string::npos) << records.Text();
  EXPECT_NE(records.Text().find("| A B | ^[]0;t^G"), std::string::npos) << records.Text();
}

// Every scalar value alone, against the list of what is shown written out
// again here: a C0, C1 or listed code point changes, any other is kept.
TEST(SafeCell, ShowsExactlyTheListedCodePoints) {
  auto listed = [](char32_t cp) {
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x0000, 0x0009}, {0x000B, 0x001F}, {0x007F, 0x009F}, {0x061C, 0x061C},
        {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069}, {0x0600, 0x0605},
        {0x06DD, 0x06DD}, {0x08E2, 0x08E2}, {0x2060, 0x2064}, {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0x00AD, 0x00AD}, {0x070F, 0x070F},
        {0x27E6, 0x27ED}, {0x2985, 0x2986}};
    for (auto [lo, hi] : ranges) {
      if (cp >= lo && cp <= hi) return true;
    }
    return false;
  };
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string s;
    gridtext::internal::AppendUtf8(s, cp);
    std::string shown = gridtext::SafeCell(s);
    ASSERT_EQ(shown != s, listed(cp)) << std::hex << static_cast<uint32_t>(cp);
    if (cp >= 0xA0 && shown != s) {
      char want[16];
      std::snprintf(want, sizeof want, "<U+%04X>", static_cast<unsigned>(cp));
      ASSERT_EQ(shown, want);
    }
  }
}

// What comes out is valid UTF-8 without a control but line feeds and colours,
// and showing it again changes nothing; on random bytes.
TEST(SafeCell, OutputIsValidUtf8AndStaysAsItIs) {
  std::mt19937 rng(17);
  for (int n = 0; n < 100000; ++n) {
    std::string s(rng() % 24, 'a');
    for (char& c : s) c = static_cast<char>(rng() % 3 == 0 ? rng() : 0x80 + rng() % 0x50);
    std::string shown = gridtext::SafeCell(s);
    for (size_t i = 0; i < shown.size();) {
      size_t at = i;
      char32_t cp = gridtext::internal::DecodeAt(shown, &i);
      ASSERT_FALSE(cp == 0xFFFD && i == at + 1) << testing::PrintToString(s);
      if (cp == 0x1b) {
        size_t len = gridtext::SafeColourLengthAt(shown, at);
        ASSERT_GT(len, 0u) << testing::PrintToString(s);
        i = at + len;
        continue;
      }
      ASSERT_TRUE(cp == '\n' || (cp >= 0x20 && cp != 0x7f && (cp < 0x80 || cp >= 0xa0)))
          << testing::PrintToString(s);
    }
    ASSERT_EQ(gridtext::SafeCell(shown), shown) << testing::PrintToString(s);
  }
}

// The quick test against the transform itself, on random texts rich in the
// bytes that matter, at every length around the eight-byte blocks.
TEST(SafeCell, NeedsSafeCellIsExactlyWhetherSafeCellChangesTheCell) {
  const char alphabet[] = {'a',    ' ',    '~',    '\x1f', '\x20', '\x7f', '\x7e', '\x80',
                           '\xc2', '\x9b', '\x9f', '\xa0', '\x1b', '[',    '3',    ';',
                           ':',    '8',    '5',    'm',    'K',    '\n',   '\t',   '\0'};
  std::mt19937 rng(4180);
  for (int n = 0; n < 200000; ++n) {
    std::string s(rng() % 40, 'a');
    // Mostly printable runs with a rare byte of the alphabet.
    for (char& c : s) {
      if (rng() % 6 == 0) c = alphabet[rng() % sizeof alphabet];
    }
    ASSERT_EQ(gridtext::NeedsSafeCell(s), gridtext::SafeCell(s) != s) << testing::PrintToString(s);
  }
}

// What passes as a colour must be exactly the colour sequences the width
// rules leave out of the width whose parameters ESC[0m undoes; anything else
// would reach the terminal as a live escape, be measured as nothing while it
// shows, or leave the terminal changed.
TEST(SafeCell, ColourSequencesAreThoseTheWidthRulesKnow) {
  const char alphabet[] = {'0', '1', '9', ';', 'm', 'K', '|', 'J', '['};
  // The parameters the alphabet can spell that ESC[0m undoes.
  auto undone = [](std::string_view s) {
    for (size_t from = 2; from < s.size() - 1;) {
      size_t end = std::min(s.find(';', from), s.size() - 1);
      int p = std::stoi(std::string(s.substr(from, end - from)));
      if (!(p <= 9 || p == 90 || p == 91 || p == 100 || p == 101)) return false;
      from = end + 1;
    }
    return true;
  };
  // Every text ESC '[' then up to six characters of the alphabet.
  std::string tail;
  size_t checked = 0;
  auto visit = [&](auto& self, size_t depth) -> void {
    std::string s = "\x1b[" + tail;
    size_t n = gridtext::SafeColourLengthAt(s, 0);
    // A sequence is accepted whole or not at all: a colour, which measures nothing.
    bool whole = n == s.size();
    EXPECT_EQ(whole, gridtext::DisplayWidth(s) == 0 && s.back() == 'm' && undone(s))
        << testing::PrintToString(s);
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
