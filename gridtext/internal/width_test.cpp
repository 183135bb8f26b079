#include "gridtext/internal/width.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/util.h"
#include "gtest/gtest.h"

namespace gridtext {
namespace {

using internal::CodePointWidth;
using internal::StringWidth;

// The plain definition: the sum over the code points of the text once its
// sequences are removed (util_test.cpp checks StripAnsi against std::regex).
int64_t ReferenceWidth(std::string_view s, bool eastAsian, bool strip) {
  std::string text = strip ? internal::StripAnsi(s) : std::string(s);
  int64_t want = 0;
  for (size_t pos = 0; pos < text.size();) want += CodePointWidth(internal::DecodeAt(text, &pos), eastAsian);
  return want;
}

// A copy of s in a heap block of exactly its size, so that AddressSanitizer
// and valgrind see any read past its end.
std::unique_ptr<char[]> ExactCopy(std::string_view s) {
  auto copy = std::make_unique<char[]>(s.size());
  std::copy(s.begin(), s.end(), copy.get());
  return copy;
}

// Every path of the measuring (inline short ASCII, eight- and sixteen-byte
// blocks, tails, decoding, skipped sequences) against the plain definition.
void ExpectWidthsMatchReference(std::string_view s) {
  auto copy = ExactCopy(s);
  std::string_view exact(copy.get(), s.size());
  for (bool eastAsian : {false, true}) {
    int64_t plain = ReferenceWidth(s, eastAsian, false);
    ASSERT_EQ(StringWidth(exact, eastAsian), plain) << s;
    bool controls = true;
    ASSERT_EQ(internal::DisplayWidth(exact, eastAsian, &controls), ReferenceWidth(s, eastAsian, true))
        << s;
    bool anyControl = std::any_of(s.begin(), s.end(), [](char c) { return c >= 0 && (c < 0x20 || c == 0x7F); });
    ASSERT_EQ(controls, anyControl) << s;
  }
  ASSERT_EQ(DisplayWidth(exact), ReferenceWidth(s, internal::EastAsianMode(), true)) << s;
}

TEST(DisplayWidth, MatchesTheSumOverCodePoints) {
  // Long and short texts mixing the bytes the fast paths treat apart,
  // including sequences between the bytes of one code point.
  const std::vector<std::string> pieces = {"a", "Z", " ", "~", "\t", "\x1f", "\x7f", "\x1b",
                                           "[31m", "\x1b[m", "\xc3\xa9", "漢", "\xf0\x9f\x98\x80",
                                           "\xff", "\xe4\xb8", "\xb8\xad", "\xcc\x81", "0123456789"};
  std::mt19937 rng(7);
  for (int t = 0; t < 100000; ++t) {
    std::string s;
    for (size_t k = rng() % 30; k > 0; --k) s += pieces[rng() % pieces.size()];
    ExpectWidthsMatchReference(s);
  }
}

TEST(DisplayWidth, MatchesTheSumOverCodePointsOnRandomBytes) {
  std::mt19937 rng(8);
  for (int t = 0; t < 100000; ++t) {
    std::string s;
    for (size_t k = rng() % 70; k > 0; --k) {
      switch (rng() % 8) {
        case 0: s += static_cast<char>(rng()); break;
        case 1: s += "\x1b[" + std::to_string(rng() % 2000) + (rng() % 2 ? "m" : ";1K"); break;
        default: s += static_cast<char>(0x20 + rng() % 0x5F); break;
      }
    }
    ExpectWidthsMatchReference(s);
  }
}

// Runs of three-byte sequences are measured five at a time straight from
// their bytes: every lead E0-EF with every two continuation bytes (overlong
// and surrogate forms too) at each place of a run, within and past the five.
TEST(DisplayWidth, MatchesTheSumOverCodePointsForEveryThreeByteFormInARun) {
  const std::string han = "\xe6\xbc\xa2";
  for (int b0 = 0xE0; b0 <= 0xEF; ++b0) {
    for (int b1 = 0x80; b1 <= 0xBF; ++b1) {
      for (int b2 = 0x80; b2 <= 0xBF; ++b2) {
        const char form[] = {static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2)};
        for (int at = 0; at <= 6; ++at) {
          std::string s;
          for (int k = 0; k < 7; ++k) s += k == at ? std::string(form, 3) : han;
          auto copy = ExactCopy(s);
          std::string_view exact(copy.get(), s.size());
          for (bool eastAsian : {false, true}) {
            ASSERT_EQ(StringWidth(exact, eastAsian), ReferenceWidth(s, eastAsian, false))
                << std::hex << b0 << ' ' << b1 << ' ' << b2 << " at " << at;
          }
        }
      }
    }
  }
}

// Runs of three-byte sequences broken by every other kind of byte: invalid
// and truncated sequences, lone continuations, ASCII, escape sequences, two-
// and four-byte sequences, at random places.
TEST(DisplayWidth, MatchesTheSumOverCodePointsOnRunsOfThreeByteSequences) {
  std::mt19937 rng(9);
  auto continuation = [&] { return static_cast<char>(0x80 + rng() % 0x40); };
  for (int t = 0; t < 30000; ++t) {
    std::string s;
    for (size_t k = rng() % 40; k > 0; --k) {
      auto lead = static_cast<char>(0xE0 + rng() % 16);
      switch (rng() % 16) {
        case 0: s += lead; break;                                // truncated
        case 1: s += {lead, continuation()}; break;              // truncated
        case 2: s += {lead, continuation(), 'x'}; break;         // broken
        case 3: s += continuation(); break;                      // stray
        case 4: s += static_cast<char>(rng()); break;
        case 5: s += rng() % 2 ? "\x1b[31m" : "a"; break;
        case 6: s += rng() % 2 ? "\xc3\xa9" : "\xf0\x9f\x98\x80"; break;
        default: s += {lead, continuation(), continuation()}; break;
      }
    }
    ExpectWidthsMatchReference(s);
  }
}

TEST(DisplayWidth, MatchesEveryCodePointAtEveryBlockPosition) {
  // Placed so that it starts or ends in each kind of block and tail.
  const std::string filler(40, 'a');
  struct Place {
    size_t before, after;
  } places[] = {{0, 0}, {0, 5}, {3, 2}, {7, 0}, {5, 6}, {13, 0}, {15, 3}, {20, 7}, {28, 1}, {31, 20}};
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string cp;
    internal::AppendUtf8(cp, c);
    for (const auto& place : places) {
      std::string s = filler.substr(0, place.before) + cp + filler.substr(0, place.after);
      auto copy = ExactCopy(s);
      std::string_view exact(copy.get(), s.size());
      for (bool eastAsian : {false, true}) {
        int64_t want = static_cast<int64_t>(place.before + place.after) + CodePointWidth(c, eastAsian);
        ASSERT_EQ(internal::DisplayWidth(exact, eastAsian), want) << std::hex << static_cast<uint32_t>(c);
      }
      ASSERT_EQ(DisplayWidth(exact), static_cast<int64_t>(place.before + place.after) +
                                         CodePointWidth(c, internal::EastAsianMode()));
    }
  }
}

TEST(DisplayWidth, EastAsianModeWidensAmbiguousOnly) {
  struct Case {
    char32_t cp;
    int normal, eastAsian;
  } cases[] = {
      {0x00E9, 1, 2},   {0x0301, 0, 0},   {0x3099, 0, 0},   {0x27E6, 0, 0},
      {0x2985, 0, 0},   {0x05B0, 1, 1},   {0x4E00, 2, 2},   {0xE000, 1, 2},
      {0xF0000, 1, 2},  {0x10FFFD, 1, 2}, {0x0041, 1, 1},   {0x00AD, 0, 0},
      {0x200B, 0, 0},   {0xFEFF, 0, 0},   {0xFFFF, 0, 0},   {0x1F600, 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePointWidth(c.cp, false), c.normal) << std::hex << static_cast<uint32_t>(c.cp);
    EXPECT_EQ(CodePointWidth(c.cp, true), c.eastAsian) << std::hex << static_cast<uint32_t>(c.cp);
  }
}

TEST(CombiningRanges, KeepsTheFixedRangesAndLeavesOutHebrewAndArabic) {
  auto ranges = internal::CombiningRanges();
  ASSERT_GE(ranges.size(), 3u);
  EXPECT_EQ(ranges[0].lo, 0x0300u);
  EXPECT_EQ(ranges[0].hi, 0x036Fu);
  EXPECT_EQ(ranges[1].lo, 0x0483u);
  EXPECT_EQ(ranges[1].hi, 0x0489u);
  EXPECT_EQ(ranges[2].lo, 0x07EBu);
  EXPECT_EQ(ranges[2].hi, 0x07F3u);
  for (const auto& r : ranges) {
    EXPECT_FALSE(r.lo <= 0x05FF && r.hi >= 0x0591) << "Hebrew";
    EXPECT_FALSE(r.lo <= 0x06FF && r.hi >= 0x0600) << "Arabic";
  }
}

}  // namespace
}  // namespace gridtext
