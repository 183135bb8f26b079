// Which words are values, shown whole however narrow their column, and where
// other words bend when one is too long for its line: one rule for the
// wrapper, the columns' least widths and the tests. Not installed.
//
//   IsValueWord("2024-05-01T17:03:44.123+02:00")  // true
//   IsValueWord("(10.32,")                        // true: 10.32 and its punctuation
//   IsValueWord("facade")                         // false: a word, not a hash
#ifndef GRIDTEXT_VALUE_WORD_H_
#define GRIDTEXT_VALUE_WORD_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace gridtext::internal {

// Whether `word` (no spaces) reads as a value, its colour sequences and the
// punctuation around it ("(", "\"", ",", ")"...) aside: a number, or digits
// with "+-.,:/%" (dates, times, ratios, IPv4 addresses with ports, "45%"); a
// number with an exponent ("6.02e+23"), a currency sign ("$1,234.50") or a
// unit of up to three letters ("4.0K", "12ms"); an ISO 8601 date-time with a
// fraction and an offset ("2024-05-01T17:03:44.123+02:00", and
// "2024-05-01_17-03-44") or a duration ("P1DT12H30M"); a version ("21.2.23",
// "v2.0.0-rc.1", "1:9.2p1-2ubuntu0.1"); an IPv6 address, two colons or more
// and a digit ("fe80::1", "[::1]:8080"); a UUID; a hexadecimal number of 7
// digits or more with a decimal digit among them ("3f2a9c1", not "facade"),
// or one written "0x1f". A value inside a longer word ("api:1.42.0") is
// RankBreaks's to keep whole.
bool IsValueWord(std::string_view word);

// How a word too long for its line may break before each of its bytes, best
// first: between the members of compact JSON (after ","), then after a
// key's ":"; at a bend (after / \ - _ . , ; : ? & = @ # |, before ( [ { <;
// after the last of a run of them, as in "://", and a piece of two
// characters or more before it); at a bend before the word's first letter
// or digit ("--", "../"), or that leaves a piece of one or two characters
// at the end; between any two characters; or never (inside
// a value, between two digits, a code point, an escape sequence, or before
// a zero-width code point).
enum BreakRank : uint8_t {
  kNoBreak = 0,
  kBetweenMembers = 1,
  kAfterKey = 2,
  kAtBend = 3,
  kAtWeakBend = 4,
  kAnyCharacter = 5,
};

// rank[i] for i in 0 .. word.size(): how a break before byte i ranks (the
// two ends kNoBreak). A word that is a value is one piece. In compact JSON
// (a word that starts with "{" or "[" and reads as JSON), numbers,
// true/false/null and keys are values, members are parted after "," and
// then ":", and a string's own text bends as a word does. A space (a word
// joined to one that shows nothing) never parts them.
void RankBreaks(std::string_view word, std::vector<uint8_t>& rank);

// False when no part of `word` can be a value: it holds no digit and is no
// compact JSON. A quick test before the others.
inline bool MayHoldValue(std::string_view word) {
  if (!word.empty() && (word[0] == '{' || word[0] == '[')) return true;
  for (const char c : word) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

// The widest run of `word` that RankBreaks never parts (a value, a
// character), in columns as DisplayWidth counts them.
int64_t WidestUnbroken(std::string_view word);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_VALUE_WORD_H_
