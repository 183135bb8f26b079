#include "gridtext/value_word.h"

#include <algorithm>
#include <array>
#include <string>

#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/text_walk.h"
#include "gridtext/internal/width.h"

namespace gridtext::internal {
namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Hex(char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool Alnum(char c) { return Digit(c) || Letter(c); }
bool AnyDigit(std::string_view s) { return std::any_of(s.begin(), s.end(), Digit); }

// Commas as a number has them: one before its decimals ("1,5",
// "1.234,56"), or each before a group of three digits ("1,234,567.89"). A
// list ("80,443,8080", "10.32,56.21") is many values, parted after its
// commas.
bool NumberCommas(std::string_view s) {
  const size_t first = s.find(',');
  if (first == s.npos) return true;
  if (s.find(',', first + 1) == s.npos && first + 1 < s.size() &&
      std::all_of(s.begin() + static_cast<std::ptrdiff_t>(first) + 1, s.end(), Digit)) {
    return true;
  }
  for (size_t i = first; i < s.size(); ++i) {
    if (s[i] != ',') continue;
    size_t group = 0;
    while (i + 1 + group < s.size() && Digit(s[i + 1 + group])) ++group;
    if (i == 0 || !Digit(s[i - 1]) || group != 3) return false;
  }
  return true;
}

// Digits and "+-.,:/%" only, a digit among them.
bool Numeric(std::string_view s) {
  auto numeric = [](char c) {
    return Digit(c) || c == '+' || c == '-' || c == '.' || c == ',' || c == ':' || c == '/' || c == '%';
  };
  return AnyDigit(s) && std::all_of(s.begin(), s.end(), numeric) && NumberCommas(s);
}

// The count of digits at the start of s, at most `most`.
size_t Digits(std::string_view s, size_t most = SIZE_MAX) {
  size_t n = 0;
  while (n < s.size() && n < most && Digit(s[n])) ++n;
  return n;
}

// s starts with exactly `n` digits; they are taken off.
bool Take(std::string_view& s, size_t n) {
  if (s.size() < n || Digits(s, n) != n) return false;
  s.remove_prefix(n);
  return true;
}
bool TakeChar(std::string_view& s, char c) {
  if (s.empty() || s[0] != c) return false;
  s.remove_prefix(1);
  return true;
}

// hh:mm, then :ss and a fraction, then Z or an offset, all of it taken;
// `sep` parts the fields.
bool Time(std::string_view s, bool zoneAlone, char sep = ':') {
  if (!Take(s, 2) || !TakeChar(s, sep) || !Take(s, 2)) return false;
  if (TakeChar(s, sep)) {
    if (!Take(s, 2)) return false;
    if (!s.empty() && (s[0] == '.' || s[0] == ',')) {
      s.remove_prefix(1);
      const size_t n = Digits(s);
      if (n == 0) return false;
      s.remove_prefix(n);
    }
  }
  if (s.empty()) return !zoneAlone;
  if (s == "Z" || s == "z") return true;
  if (s[0] != '+' && s[0] != '-') return false;
  s.remove_prefix(1);
  if (!Take(s, 2)) return false;
  TakeChar(s, ':');
  return s.empty() || (Take(s, 2) && s.empty());
}

// yyyy-mm-ddThh:mm..., yyyy-mm-dd_hh-mm-ss as file names hold it, or a
// time with its zone ("17:03:44Z").
bool DateTime(std::string_view s) {
  std::string_view d = s;
  if (Take(d, 4) && TakeChar(d, '-') && Take(d, 2) && TakeChar(d, '-') && Take(d, 2)) {
    if (TakeChar(d, '_')) return Time(d, false, '-') || Time(d, false);
    return !d.empty() && (d[0] == 'T' || d[0] == 't') && Time(d.substr(1), false);
  }
  return Time(s, true);
}

// An ISO 8601 duration: "P1DT12H30M", "PT0.5S".
bool Duration(std::string_view s) {
  if (!TakeChar(s, 'P')) return false;
  std::string_view designators = "YMWD";  // those still allowed, in order
  bool any = false;
  bool time = false;
  while (!s.empty()) {
    if (s[0] == 'T' && !time) {
      s.remove_prefix(1);
      designators = "HMS";
      time = true;
      any = false;  // a T needs a part after it
      continue;
    }
    const size_t n = Digits(s);
    if (n == 0) return false;
    s.remove_prefix(n);
    if (TakeChar(s, '.') || TakeChar(s, ',')) {
      const size_t f = Digits(s);
      if (f == 0) return false;
      s.remove_prefix(f);
    }
    const size_t d = s.empty() ? designators.npos : designators.find(s[0]);
    if (d == designators.npos) return false;
    designators.remove_prefix(d + 1);
    s.remove_prefix(1);
    any = true;
  }
  return any;
}

// [epoch:][v]1.2[.3...][letters], then a pre-release or Debian revision
// after "-" or "~" and build after "+" ("1:9.2p1-2ubuntu0.1",
// "4.18.0-513.el8.x86_64").
bool Version(std::string_view s) {
  if (const size_t n = Digits(s); n > 0 && n < s.size() && s[n] == ':') s.remove_prefix(n + 1);
  if (!s.empty() && (s[0] == 'v' || s[0] == 'V')) s.remove_prefix(1);
  size_t parts = 0;
  for (;;) {
    const size_t n = Digits(s);
    if (n == 0) return false;
    s.remove_prefix(n);
    ++parts;
    if (s.size() < 2 || s[0] != '.' || !Digit(s[1])) break;
    s.remove_prefix(1);
  }
  if (parts < 2) return false;
  // A few letters and digits after them: "p1" in "9.2p1", "w" in "1.1.1w", "beta2".
  size_t letters = 0;
  while (letters < s.size() && Letter(s[letters])) ++letters;
  if (letters > 5) return false;
  s.remove_prefix(letters);
  if (letters > 0) s.remove_prefix(Digits(s));
  if (s.empty()) return true;
  if (s[0] != '-' && s[0] != '+' && s[0] != '~') return false;
  s.remove_prefix(1);
  // Dot-separated identifiers of letters, digits and "-", "_", "+" or "~".
  return !s.empty() && Alnum(s.back()) && std::all_of(s.begin(), s.end(), [](char c) {
    return Alnum(c) || c == '.' || c == '-' || c == '_' || c == '+' || c == '~';
  });
}

// Hex groups and colons (a dotted IPv4 tail, a %zone), two colons or more
// and a digit; bracketed, a port may follow.
bool IPv6(std::string_view s) {
  if (!s.empty() && s[0] == '[') {
    const size_t close = s.find(']');
    if (close == s.npos) return false;
    std::string_view port = s.substr(close + 1);
    if (!port.empty() && (!TakeChar(port, ':') || port.empty() || Digits(port) != port.size())) return false;
    s = s.substr(1, close - 1);
  }
  if (const size_t zone = s.find('%'); zone != s.npos) {
    if (zone + 1 == s.size()) return false;
    s = s.substr(0, zone);
  }
  if (std::count(s.begin(), s.end(), ':') < 2 || !AnyDigit(s) || s.find(":::") != s.npos) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return Hex(c) || c == ':' || c == '.'; });
}

bool Uuid(std::string_view s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !Hex(s[i])) return false;
  }
  return true;
}

bool HexNumber(std::string_view s) {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    return std::all_of(s.begin() + 2, s.end(), Hex);
  }
  return s.size() >= 7 && AnyDigit(s) && std::all_of(s.begin(), s.end(), Hex);
}

bool TakeSign(std::string_view& s) { return TakeChar(s, '-') || TakeChar(s, '+'); }

// A number with an exponent: "-6.02214076e+23", "1E-19".
bool Scientific(std::string_view s) {
  TakeSign(s);
  size_t n = Digits(s);
  s.remove_prefix(n);
  if (TakeChar(s, '.')) {
    const size_t f = Digits(s);
    s.remove_prefix(f);
    n += f;
  }
  if (n == 0 || !(TakeChar(s, 'e') || TakeChar(s, 'E'))) return false;
  TakeSign(s);
  return !s.empty() && Digits(s) == s.size();
}

// A sign, then digits, points and commas, a digit last; or a number with an
// exponent.
bool Number(std::string_view s) {
  if (Scientific(s)) return true;
  TakeSign(s);
  return !s.empty() && Digit(s.back()) && std::all_of(s.begin(), s.end(), [](char c) {
    return Digit(c) || c == '.' || c == ',';
  }) && NumberCommas(s);
}

// A number, then one to three letters.
bool WithUnit(std::string_view s) {
  size_t letters = 0;
  while (letters < s.size() && Letter(s[s.size() - 1 - letters])) ++letters;
  if (letters == 0 || letters > 3 || letters == s.size()) return false;
  return Number(s.substr(0, s.size() - letters));
}

// Money: a number with a currency sign before or after it ("$1,234.50",
// "-€5", "12,50€").
bool Money(std::string_view s) {
  constexpr std::string_view kCurrencies[] = {"$", "\u20ac", "\u00a3", "\u00a5", "\u20b9"};
  TakeSign(s);
  auto sign = [](char c) { return c == '$' || static_cast<unsigned char>(c) >= 0x80; };
  if (s.empty() || !(sign(s.front()) || sign(s.back()))) return false;
  for (const std::string_view sign : kCurrencies) {
    if (s.starts_with(sign)) return Numeric(s.substr(sign.size()));
    if (s.ends_with(sign) && s.size() > sign.size()) return Digit(s[0]) && Numeric(s.substr(0, s.size() - sign.size()));
  }
  return false;
}

// The value kinds, on a token with nothing around it.
bool IsValueToken(std::string_view s) {
  if (s.empty()) return false;
  return Numeric(s) || Number(s) || WithUnit(s) || DateTime(s) || Version(s) || IPv6(s) || Uuid(s) ||
         HexNumber(s) || Money(s) || Duration(s);
}

// What a byte does in text that bends, looked up for each byte of a long
// word.
enum ByteRole : uint8_t { kBendsAfter = 1, kOpens = 2, kParts = 4, kLeads = 8, kTrails = 16 };
constexpr std::array<uint8_t, 256> kRoles = [] {
  std::array<uint8_t, 256> roles{};
  for (const char c : std::string_view("/\\-_.,;:?&=@#|")) roles[static_cast<unsigned char>(c)] |= kBendsAfter;
  for (const char c : std::string_view("([{<")) roles[static_cast<unsigned char>(c)] |= kOpens;
  // Tokens, which may be values, lie between these.
  for (const char c : std::string_view("\"'()[]{}<>;=&?@#|\\\x1b")) roles[static_cast<unsigned char>(c)] |= kParts;
  // The punctuation around a value, which stays with it.
  for (const char c : std::string_view("([{<\"'")) roles[static_cast<unsigned char>(c)] |= kLeads;
  for (const char c : std::string_view(")]}>\"',;:.!?")) roles[static_cast<unsigned char>(c)] |= kTrails;
  return roles;
}();

bool Leading(char c) { return (kRoles[static_cast<unsigned char>(c)] & kLeads) != 0; }
bool Trailing(char c) { return (kRoles[static_cast<unsigned char>(c)] & kTrails) != 0; }

// A word without its colour sequences, false for any other escape; with
// `at`, where each byte of `out` stands in `word`.
bool WithoutColours(std::string_view word, std::string& out, std::vector<size_t>* at = nullptr) {
  out.clear();
  if (at != nullptr) at->clear();
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '\x1b') {
      const size_t n = AnsiLengthAt(word, i);
      if (n == 0) return false;
      i += n - 1;
    } else {
      out += word[i];
      if (at != nullptr) at->push_back(i);
    }
  }
  return true;
}

// s without the punctuation after it; with `colons`, an IPv6 address's
// trailing colons kept.
std::string_view TrimTrailing(std::string_view s, bool colons) {
  while (!s.empty() && Trailing(s.back()) && !(colons && s.back() == ':')) s.remove_suffix(1);
  return s;
}

// "[2001:db8::1]:8080", punctuation after it aside.
bool BracketedIPv6(std::string_view s) {
  const std::string_view t = TrimTrailing(s, false);
  return !t.empty() && t[0] == '[' && IPv6(t);
}

// Whether a plain token, the punctuation around it aside, is a value; an
// IPv6 address keeps the bracket before it and the colons after it.
bool IsValuePlain(std::string_view s) {
  if (!AnyDigit(s)) return false;
  if (BracketedIPv6(s)) return true;
  for (const std::string_view u : {TrimTrailing(s, false), TrimTrailing(s, true)}) {
    std::string_view v = u;
    while (!v.empty() && Leading(v[0])) v.remove_prefix(1);
    if (IsValueToken(v)) return true;
  }
  return false;
}

// Whether a word that starts with "{" or "[" reads as compact JSON: outside
// its strings, brackets, "," and ":" and no bare text but numbers, true,
// false and null. A string may run to the end, where a space parted it from
// the rest. Python's reprs, templates ("{{.Status}}") and ps's
// "[kworker/u8:2]" are text.
bool IsJson(std::string_view s) {
  if (s.empty() || (s[0] != '{' && s[0] != '[') || BracketedIPv6(s)) return false;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"') {
      for (++i; i < s.size() && s[i] != '"';) i += s[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':') {
      ++i;
    } else {
      size_t to = i;
      while (to < s.size() && (Alnum(s[to]) || s[to] == '-' || s[to] == '+' || s[to] == '.')) ++to;
      const std::string_view bare = s.substr(i, to - i);
      if (!(bare == "true" || bare == "false" || bare == "null" || Number(bare))) return false;
      i = to;
    }
  }
  return true;
}

class Ranker {
 public:
  Ranker(std::string_view w, std::vector<uint8_t>& rank) : w_(w), rank_(rank) {}

  void Run() {
    rank_.assign(w_.size() + 1, kAnyCharacter);
    for (size_t from = 0; from <= w_.size();) {
      const size_t end = std::min(w_.find(' ', from), w_.size());
      Part(from, end);
      if (end < w_.size()) rank_[end] = rank_[end + 1] = kNoBreak;
      from = end + 1;
    }
    rank_[0] = rank_[w_.size()] = kNoBreak;
    Characters();
  }

 private:
  void Keep(size_t begin, size_t end) {  // never parted inside
    for (size_t i = begin + 1; i < end; ++i) rank_[i] = kNoBreak;
  }
  void Rank(size_t i, uint8_t r) {
    if (i > 0 && i < w_.size() && rank_[i] > r) rank_[i] = r;
  }

  void Part(size_t begin, size_t end) {
    const std::string_view part = w_.substr(begin, end - begin);
    if (part.empty()) return;
    // What shows nothing stays with what it was joined to.
    if (DisplayWidth(part) == 0) return Keep(begin, end);
    if (part.find('\x1b') != part.npos && Coloured(begin, end)) return;
    // Compact JSON is told by its first byte and what it holds.
    if (IsJson(part)) return Json(begin, end);
    if (IsValuePlain(part)) return Keep(begin, end);
    Plain(begin, end);
  }

  // A coloured part breaks where the same text without its colours does
  // (grep's match inside a UUID changes nothing), each break before the
  // byte it stood before, so that a colour stays with what it follows.
  bool Coloured(size_t begin, size_t end) {
    std::string plain;
    std::vector<size_t> at;
    if (!WithoutColours(w_.substr(begin, end - begin), plain, &at)) return false;
    std::vector<uint8_t> ranks;
    Ranker(plain, ranks).Run();
    Keep(begin, end);
    for (size_t k = 0; k < plain.size(); ++k) {
      if (begin + at[k] > begin) rank_[begin + at[k]] = ranks[k];
    }
    return true;
  }

  void NoBreak(size_t i) { rank_[i] = kNoBreak; }

  // The bends of text that is no value as a whole, and the values in it:
  // tokens between quotes, brackets and the like, or failing that between
  // its slashes or after a colon.
  void Plain(size_t begin, size_t end) {
    auto is = [&](size_t i, ByteRole role) { return (kRoles[static_cast<unsigned char>(w_[i])] & role) != 0; };
    auto bendsAfter = [&](size_t i) { return is(i, kBendsAfter); };
    auto opens = [&](size_t i) { return is(i, kOpens); };
    for (size_t i = begin; i < end; ++i) {
      // A run of them ("://", "::", "../") bends after its last, or before a
      // sign that starts a number ("=-5").
      const bool run = i + 1 < end && bendsAfter(i + 1) &&
                       !((w_[i + 1] == '-' || w_[i + 1] == '+') && i + 2 < end && Digit(w_[i + 2]));
      if (bendsAfter(i) && !run) Rank(i + 1, kAtBend);
      if (opens(i) && !(i > begin && opens(i - 1))) Rank(i, kAtBend);
    }
    // Never between two digits, nor beside a point, dash or the like between
    // two ("x86_64", "P1DT12H30M"): a line is no place to part a number.
    // Lists ("80,443", "12;345", "2024/05") still part.
    for (size_t i = begin + 1; i < end; ++i) {
      if (!Digit(w_[i - 1])) continue;
      if (Digit(w_[i])) {
        NoBreak(i);
      } else if (i + 1 < end && Digit(w_[i + 1]) && std::string_view(".:_-+").find(w_[i]) != std::string_view::npos) {
        NoBreak(i);
        NoBreak(i + 1);
      }
    }
    auto apart = [&](size_t i) {
      const char c = w_[i];
      // "1,234" is one number; "a,b" and "1,a" are two tokens.
      if (c == ',') return !(i > begin && Digit(w_[i - 1]) && i + 1 < end && Digit(w_[i + 1]));
      return is(i, kParts);
    };
    text_ = {begin, end};
    for (size_t from = begin; from < end;) {
      size_t to = from;
      while (to < end && !apart(to)) ++to;
      if (to > from) Token(from, to);
      from = to + 1;
    }
    WeakBends(begin, end);
  }

  // A token's values: the whole, or failing that each piece between its
  // slashes, or failing that between its commas (a list, "80,443,8080").
  void Token(size_t begin, size_t end) {
    if (Piece(begin, end)) return;
    ForEachPiece(begin, end, '/', [&](size_t from, size_t to) {
      if (!Piece(from, to)) ForEachPiece(from, to, ',', [&](size_t a, size_t b) { Piece(a, b); });
    });
  }

  template <class F>
  void ForEachPiece(size_t begin, size_t end, char apart, F f) {
    const std::string_view text = w_.substr(begin, end - begin);
    for (size_t from = 0; from < text.size();) {
      const size_t to = std::min(text.find(apart, from), text.size());
      if (to > from) f(begin + from, begin + to);
      from = to + 1;
    }
  }

  // A value as a whole, or after the first or the last colon of one that
  // is not ("api:1.42.0", "sha256:e3b0c442...", "at:17:03:44"), kept whole.
  bool Piece(size_t begin, size_t end) {
    const std::string_view piece = w_.substr(begin, end - begin);
    if (IsValuePlain(piece)) return KeepValue(begin, end), true;
    const size_t first = piece.find(':');
    if (first == piece.npos) return false;
    const size_t last = piece.rfind(':');
    for (const size_t colon : {first, last}) {
      if (IsValuePlain(piece.substr(colon + 1))) return KeepValue(begin + colon + 1, end), true;
      if (last == first) break;
    }
    return false;
  }

  // A value found inside text keeps the punctuation around it, as a value
  // word does: no line starts with the comma after "50.061389".
  void KeepValue(size_t begin, size_t end) {
    while (begin > text_.begin && Leading(w_[begin - 1])) --begin;
    while (end < text_.end && Trailing(w_[end])) ++end;
    Keep(begin, end);
  }

  // A bend needs a piece of two characters or more before it ("-rwxr-",
  // not "-" / "rwxr-"). One before the word's first letter or digit
  // ("--max-", not "--" / "max-"; "../" / "share/" only where "../share/"
  // cannot fit), or that leaves a piece of one or two at the end
  // ("gridtext/wrap." / "h"), ranks below the others.
  void WeakBends(size_t begin, size_t end) {
    size_t piece = 0;  // characters since the last bend kept
    size_t last = end;
    bool word = false;  // a letter or digit so far
    for (size_t i = begin; i < end; ++i) {
      if (i > begin && rank_[i] == kAtBend) {
        if (piece < 2 || !word) {
          rank_[i] = piece < 2 ? kAnyCharacter : kAtWeakBend;
        } else {
          last = i;
          piece = 0;
        }
      }
      if (w_[i] == '\x1b') {
        if (const size_t n = AnsiLengthAt(w_, i); n > 0 && i + n <= end) {
          i += n - 1;  // shows nothing
          continue;
        }
      }
      if ((static_cast<unsigned char>(w_[i]) & 0xC0) != 0x80) ++piece;
      word = word || Alnum(w_[i]) || static_cast<unsigned char>(w_[i]) >= 0x80;
    }
    if (last < end && piece <= 2) rank_[last] = kAtWeakBend;
  }

  // Compact JSON: keys and scalars kept whole (with the colon or comma after
  // them), members parted after "," and then after a key's ":", a string's
  // text as text, its quotes with it; no line starts with "," ":" or the
  // bracket that closes a member.
  void Json(size_t begin, size_t end) {
    for (size_t i = begin; i < end;) {
      const char c = w_[i];
      if (c == '"') {
        size_t close = i + 1;
        while (close < end && w_[close] != '"') close += w_[close] == '\\' ? 2 : 1;
        close = std::min(close + 1, end);
        if (close < end && w_[close] == ':') {
          Keep(i, close + 1);  // a key, with its colon
        } else {
          const size_t text = close - (w_[close - 1] == '"' && close - 1 > i);
          if (text > i + 1) Plain(i + 1, text);
          NoBreak(i + 1);
          NoBreak(text);
        }
        i = close;
      } else if (c == ',' || c == ':') {
        NoBreak(i);
        Rank(i + 1, c == ',' ? kBetweenMembers : kAfterKey);
        ++i;
      } else if (c == '}' || c == ']') {
        if (i > begin && w_[i - 1] != '}' && w_[i - 1] != ']') NoBreak(i);
        ++i;
      } else if (Alnum(c) || c == '-' || c == '+' || c == '.') {
        size_t to = i;
        while (to < end && (Alnum(w_[to]) || w_[to] == '-' || w_[to] == '+' || w_[to] == '.')) ++to;
        if (to < end && w_[to] == ',') {
          Rank(++to, kBetweenMembers);
        }
        Keep(i, to);  // a number or true, false, null, with its comma
        i = to;
      } else {
        ++i;
      }
    }
  }

  // What the terminal shows as one thing is never parted: a code point, an
  // escape sequence, a character and the zero-width code points and
  // sequences after it.
  void Characters() {
    TextWalk walk(w_);
    for (size_t i = 0; i < w_.size();) {
      const auto b = static_cast<unsigned char>(w_[i]);
      if (b < 0x80 && b != '\x1b') {
        ++i;
        continue;
      }
      const TextUnit u = walk.At(i);
      if (u.kind == TextUnit::Kind::kSequence) {
        // A sequence stays with what comes before it, as it shows nothing.
        Keep(i, i + u.size);
        rank_[i] = kNoBreak;
      } else if (b < 0x80) {
        // An ESC that starts no sequence is a byte like any other.
        ++i;
        continue;
      } else {
        Keep(i, i + u.size);
        if (u.width == 0) rank_[i] = kNoBreak;
      }
      i += u.size;
    }
  }

  std::string_view w_;
  std::vector<uint8_t>& rank_;
  struct {
    size_t begin, end;
  } text_{};  // what Plain reads, which a value's punctuation stays within
};

}  // namespace

bool IsValueWord(std::string_view word) {
  // Compact JSON is parted by its members.
  if (word.find('\x1b') == word.npos) return !IsJson(word) && IsValuePlain(word);
  std::string plain;
  return WithoutColours(word, plain) && !IsJson(plain) && IsValuePlain(plain);
}

void RankBreaks(std::string_view word, std::vector<uint8_t>& rank) { Ranker(word, rank).Run(); }

int64_t WidestUnbroken(std::string_view word) {
  thread_local std::vector<uint8_t> rank;
  RankBreaks(word, rank);
  const bool eastAsian = EastAsianMode();
  int64_t widest = 0;
  size_t from = 0;
  for (size_t i = 1; i <= word.size(); ++i) {
    if (i < word.size() && rank[i] == kNoBreak) continue;
    widest = std::max(widest, DisplayWidth(word.substr(from, i - from), eastAsian));
    from = i;
  }
  return widest;
}

}  // namespace gridtext::internal
