#include "gridtext/value_word.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace gridtext::internal {
namespace {

TEST(ValueWordTest, TellsValuesFromWords) {
  struct Case {
    std::string_view word;
    bool value;
  };
  const Case cases[] = {
      // Numbers and digits with their signs.
      {"15", true}, {"-7", true}, {"1,234.50", true}, {".5", true}, {"45%", true}, {"3/4", true},
      {"2004-03-05", true}, {"12:00:01", true}, {"10.0.0.1:8080", true}, {"-", false}, {"", false},
      // Units.
      {"4.0K", true}, {"12ms", true}, {"100GiB", true}, {"100Kibis", false}, {"K4", false}, {"2024-05-01Tea", false},
      // Date-times and times with zones.
      {"2024-05-01T17:03:44Z", true}, {"2024-05-01T17:03:44.123+02:00", true}, {"2024-05-01T17:03", true},
      {"2024-05-01t17:03:44-0530", true}, {"17:03:44Z", true}, {"2024-05-01T17", false},
      // Versions.
      {"21.2.23", true}, {"v2.0.0-rc.1", true}, {"1.2.3+build.5", true}, {"5.15.0-91-generic", true},
      {"v2", false}, {"v2.0-", false}, {"version", false},
      // IPv6, bare and bracketed with a port.
      {"fe80::1", true}, {"2001:db8:0:0:1:0:0:1", true}, {"[::1]:8080", true}, {"::ffff:10.0.0.1", true},
      {"fe80::1%eth0", true}, {"::", false}, {"a:b:c", false}, {"[::1]:", false}, {"dead::beef", false},
      // UUIDs and hashes.
      {"123e4567-e89b-12d3-a456-426614174000", true}, {"3f2a9c1", true}, {"3f2a9c", false},
      {"facade", false}, {"cafe", false}, {"deadbeefcafe", false}, {"0x1f", true}, {"0x1g2", false},
      // The punctuation around a value.
      {"(10.32,", true}, {"56.21)", true}, {"\"2024-05-01\",", true}, {"<10.0.0.1>", true}, {"(v1.2.3)", true},
      {"(word)", false},
      // Colours aside.
      {"\x1b[32m42\x1b[0m", true}, {"\x1b[32mword\x1b[0m", false}, {"\x1b[1m[1]\x1b[0m", false},
      // Compact JSON is parted by its members, never one value.
      {"[1,2]", false}, {"{\"a\":1}", false},
      // Money, exponents, more versions, durations, a file name's timestamp.
      {"$1,234,567.89", true}, {"\u20ac1.234,56", true}, {"-$5", true}, {"12,50\u20ac", true}, {"$", false},
      {"$abc", false}, {"-6.02214076e+23", true}, {"1.602176634E-19", true}, {"1e10", true}, {"(1e-3)", true},
      {"6.02214076e23kg", true}, {"e10", false}, {"1.5e+", false}, {"4.18.0-513.el8.x86_64", true},
      {"1:9.2p1-2ubuntu0.1", true}, {"1.1.1w", true}, {"2.0beta2", true}, {"1.2.tar", false}, {"1.2abcdef", false},
      {"P1DT12H30M", true}, {"PT0.5S", true}, {"P3W", true}, {"P", false}, {"PT", false}, {"P1DT", false},
      {"P1H", false}, {"P1D2Y", false}, {"2024-05-01_17-03-44", true}, {"2024-05-01_17:03", true},
      {"2024-05-01_", false},
      // Commas as numbers have them; a list of numbers is many values.
      {"1,5", true}, {"1,234,567", true}, {"1.234.567,89", true}, {"80,443,8080", false}, {"12,34,567", false},
      {"1,2345", true}, {"1,234,5678", false}, {"10.32,56.21", false}, {"0-3,8-11", false}, {"$1,2,3", false},
      // Words, and values only inside them (found there, as RankBreaks shows).
      {"abc", false}, {"/usr/lib", false}, {"x86_64", false}, {"api:1.42.0", false}, {"T+00:00:12.500", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValueWord(c.word), c.value) << c.word;
}

// The pieces a word is broken into when every break of `rank` or better is
// taken: a way to read RankBreaks.
std::vector<std::string> PartsAt(std::string_view word, uint8_t rank) {
  std::vector<uint8_t> ranks;
  RankBreaks(word, ranks);
  EXPECT_EQ(ranks.size(), word.size() + 1);
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t i = 1; i <= word.size(); ++i) {
    if (i < word.size() && (ranks[i] == kNoBreak || ranks[i] > rank)) continue;
    parts.emplace_back(word.substr(from, i - from));
    from = i;
  }
  return parts;
}

using Parts = std::vector<std::string>;

TEST(ValueWordTest, WordsBendWhereTheyMayValuesNever) {
  struct Case {
    std::string_view word;
    uint8_t rank;  // every break of this rank or better taken
    Parts parts;
  };
  const Case cases[] = {
      // After separators, after the last of a run, before openings.
      {"/usr/lib/x86_64-linux", kAtBend, {"/usr/", "lib/", "x86_64-", "linux"}},
      {"fn(a[b]<c>)", kAtBend, {"fn", "(a", "[b]", "<c>)"}},
      {"a?b&c=d@e#f|g;h\\ijk", kAtBend, {"a?", "b&", "c=", "d@", "e#", "f|", "g;", "h\\", "ijk"}},
      {"std::vector", kAtBend, {"std::", "vector"}},
      {"x=-5.5", kAtBend, {"x=", "-5.5"}},
      // A bend leaving one character before it, or one or two at the end,
      // comes after the others.
      {"gridtext/wrap.h", kAtBend, {"gridtext/", "wrap.h"}},
      {"gridtext/wrap.h", kAtWeakBend, {"gridtext/", "wrap.", "h"}},
      {"-rwxr-xr-x", kAtBend, {"-rwxr-", "xr-x"}},
      {"-rwxr-xr-x", kAtWeakBend, {"-rwxr-", "xr-", "x"}},
      {"--block-local", kAtBend, {"--block-", "local"}},
      {"../lib/llvm-14", kAtBend, {"../lib/", "llvm-14"}},
      {"../lib/llvm-14", kAtWeakBend, {"../", "lib/", "llvm-", "14"}},
      // Values inside a word stay whole with their punctuation: a date after
      // "=", a version between slashes, a number between parentheses, values
      // after a colon.
      {"https://x.io/v2.0.1/get?at=2024-05-01T17:03:44Z&n=10.5",
       kAtBend,
       {"https://", "x.", "io/", "v2.0.1/", "get?", "at=", "2024-05-01T17:03:44Z&", "n=", "10.5"}},
      {"fn(10.32;56.21)", kAtBend, {"fn", "(10.32;", "56.21)"}},
      {"lat=50.061389,lng=19.937222", kAnyCharacter, {"l", "a", "t", "=", "50.061389,", "l", "n", "g", "=", "19.937222"}},
      {"registry.io/shop/api:1.42.0", kAtBend, {"registry.", "io/", "shop/", "api:", "1.42.0"}},
      {"id:550e8400-e29b-41d4-a716-446655440000", kAtBend, {"id:", "550e8400-e29b-41d4-a716-446655440000"}},
      {"nginx@sha256:e3b0c44298fc1c14", kAtBend, {"nginx@", "sha256:", "e3b0c44298fc1c14"}},
      {"at:x:17:03:44", kAtBend, {"at:", "x:", "17:03:44"}},
      // Never between two digits, nor beside a point or dash between two.
      {"P1DT12H30MX", kAnyCharacter, {"P", "1", "D", "T", "12", "H", "30", "M", "X"}},
      {"T+00:00:12.500", kAnyCharacter, {"T", "+", "00:00:12.500"}},
      {"build-2024.05/12;345", kAtBend, {"build-", "2024.05/", "12;", "345"}},
      {"80,443,8080,30000-32767", kAtBend, {"80,", "443,", "8080,", "30000-32767"}},
      {"80,443,8080", kAnyCharacter, {"80,", "443,", "8080"}},
      {"f(10.32,56.21)", kAtBend, {"f(10.32,", "56.21)"}},
      // What starts with a bracket but is no JSON bends as text does.
      {"[kworker/u8:2-events]", kAtBend, {"[kworker/", "u8:2-", "events]"}},
      {"{{.Status.Code}}", kAtBend, {"{{.Status.", "Code}}"}},
      {"{averylongname}", kAnyCharacter, {"{", "a", "v", "e", "r", "y", "l", "o", "n", "g", "n", "a", "m", "e", "}"}},
      // A value as a whole is one piece; other words part between characters.
      {"(10.32,", kAnyCharacter, {"(10.32,"}},
      {"abc", kAnyCharacter, {"a", "b", "c"}},
      {"abc", kAtBend, {"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PartsAt(c.word, c.rank), c.parts) << c.word << " at " << int{c.rank};
}

TEST(ValueWordTest, CompactJsonPartsBetweenMembersFirst) {
  const std::string_view json = R"({"lng":19.94,"name":"ab/cde","ok":true,"list":[1,2]})";
  EXPECT_EQ(PartsAt(json, kBetweenMembers),
            (Parts{R"({"lng":19.94,)", R"("name":"ab/cde",)", R"("ok":true,)", R"("list":[1,)", R"(2]})"}));
  EXPECT_EQ(PartsAt(json, kAfterKey), (Parts{R"({"lng":)", R"(19.94,)", R"("name":)", R"("ab/cde",)", R"("ok":)",
                                             R"(true,)", R"("list":)", R"([1,)", R"(2]})"}));
  // Then the string's own text bends; keys, numbers and literals never part,
  // nor a string from its quotes, nor a member from the "," or bracket
  // after it.
  const Parts bends = PartsAt(json, kAtBend);
  EXPECT_NE(std::find(bends.begin(), bends.end(), R"("ab/)"), bends.end());
  for (const std::string_view kept : {R"("lng":)", "19.94,", R"("name":)", "true,", R"(e",)", R"(2])"}) {
    const size_t at = json.find(kept);
    std::vector<uint8_t> ranks;
    RankBreaks(json, ranks);
    for (size_t i = at + 1; i < at + kept.size(); ++i) EXPECT_EQ(ranks[i], kNoBreak) << kept;
  }
  for (const std::string& piece : PartsAt(R"([{"ip":"2001:db8::7334","n":"ab/c"},{"x":"y"}])", kAnyCharacter)) {
    EXPECT_FALSE(piece.ends_with(R"(:")") || piece.starts_with(R"("})") || piece.starts_with(",")) << piece;
  }
}

TEST(ValueWordTest, NeverPartsWhatShowsAsOne) {
  // A code point, a character with its combining mark, an escape sequence.
  EXPECT_EQ(PartsAt("a/\u00e9b", kAnyCharacter), (Parts{"a", "/", "\u00e9", "b"}));
  EXPECT_EQ(PartsAt("a/e\u0301b", kAnyCharacter), (Parts{"a", "/", "e\u0301", "b"}));
  EXPECT_EQ(PartsAt("a\x1b[31m(b", kAnyCharacter), (Parts{"a\x1b[31m", "(", "b"}));
  EXPECT_EQ(PartsAt("ab\x1b[31m(bc", kAtBend), (Parts{"ab\x1b[31m", "(bc"}));
  // A space joins a word that shows nothing to its neighbour.
  EXPECT_EQ(PartsAt("ab \x1b[0m", kAnyCharacter), (Parts{"a", "b \x1b[0m"}));
}

// A colour changes no break: a word ranks as its text without colours does,
// wherever the sequences fall (grep's match inside a UUID), each break before
// the byte it stood before.
TEST(ValueWordTest, ColoursChangeNoBreak) {
  const std::string_view words[] = {
      "id=550e8400-e29b-41d4-a716-446655440000",
      "ts=2024-05-01T17:03:44.123+02:00",
      "registry.io/shop/api:1.42.0",
      R"({"amount":145.8,"created_at":"2024-05-01","tags":["a/b","c"]})",
      "/usr/lib/x86_64-linux-gnu/libc.so.6",
      "--max-ws-buffer-size",
      "80,443,8080,30000-32767",
      "f(10.32,56.21)",
      "[1,2]",
      "a/\u00e9\u6f22/e\u0301b",
  };
  const std::string_view colours[] = {"\x1b[31m", "\x1b[0m", "\x1b[01;31m\x1b[K", "\x1b[m"};
  std::mt19937 random(30);
  for (const std::string_view plain : words) {
    std::vector<uint8_t> want;
    RankBreaks(plain, want);
    for (int round = 0; round < 50; ++round) {
      std::string coloured;
      std::vector<size_t> at;  // where each plain byte stands in `coloured`
      for (size_t i = 0; i < plain.size(); ++i) {
        const bool boundary = (static_cast<unsigned char>(plain[i]) & 0xC0) != 0x80;
        if (boundary && random() % 4 == 0) coloured += colours[random() % std::size(colours)];
        at.push_back(coloured.size());
        coloured += plain[i];
      }
      std::vector<uint8_t> got;
      RankBreaks(coloured, got);
      for (size_t i = 1; i < plain.size(); ++i) {
        ASSERT_EQ(got[at[i]], want[i]) << plain << " before byte " << i << " of " << coloured;
      }
      EXPECT_EQ(IsValueWord(coloured), IsValueWord(plain)) << coloured;
    }
  }
}

TEST(ValueWordTest, WidestUnbrokenIsTheWidestValueOrCharacter) {
  EXPECT_EQ(WidestUnbroken("abcdef"), 1);
  EXPECT_EQ(WidestUnbroken("\u6f22\u5b57"), 2);
  EXPECT_EQ(WidestUnbroken("at=2024-05-01"), 10);
  EXPECT_EQ(WidestUnbroken(R"({"longest_key":1})"), 14);
  EXPECT_EQ(WidestUnbroken("\x1b[32m12345\x1b[0m"), 5);
  EXPECT_EQ(WidestUnbroken("lat=50.061389,lng=19.937222"), 10);  // a value with its comma
  EXPECT_EQ(WidestUnbroken("x86_64"), 5);  // "x", then never between digits
  EXPECT_EQ(WidestUnbroken("api:1.42.0"), 6);
}

}  // namespace
}  // namespace gridtext::internal
