#include "cli/json_check.h"

#include <string>

namespace cli {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes that end a bare token (a number or a literal), as in the parser.
bool EndsToken(char c) {
  switch (c) {
    case '{': case '}': case '[': case ']': case ':': case ',': case '"':
      return true;
    default:
      return IsJsonSpace(c);
  }
}

size_t SkipSpace(std::string_view t, size_t i) {
  while (i < t.size() && IsJsonSpace(t[i])) ++i;
  return i;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The \u escape at t[i] ('\\'): its code unit, or kCut when the text ends
// within it, or kBad when it is not one.
constexpr long kCut = -1, kBad = -2;
long Escaped(std::string_view t, size_t i) {
  if (i + 1 == t.size()) return kCut;
  if (t[i + 1] != 'u') return kBad;
  long unit = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    if (k == t.size()) return kCut;
    const int d = HexDigit(t[k]);
    if (d < 0) return kBad;
    unit = unit * 16 + d;
  }
  return unit;
}

// The length of the UTF-8 sequence at t[i] (a byte above 0x7F), 0 when it
// is invalid, or -1 when the text ends inside it.
int Utf8Length(std::string_view t, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned lead = b(i);
  int n;
  unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  for (int k = 1; k < n; ++k) {
    if (i + static_cast<size_t>(k) >= t.size()) return -1;
    const unsigned c = b(i + static_cast<size_t>(k));
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

// The string whose opening quote is t[from]: kValue with `at` past its
// closing quote, or where and why it is wrong.
JsonCheck String(std::string_view t, size_t from) {
  const JsonCheck open{JsonCheck::kIncomplete, from, "unterminated string"};
  for (size_t i = from + 1; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == '"') return {JsonCheck::kValue, i + 1, {}};
    if (c < 0x20) return {JsonCheck::kError, i, "unescaped control character in a string"};
    if (c >= 0x80) {
      const int n = Utf8Length(t, i);
      if (n < 0) return open;
      if (n == 0) return {JsonCheck::kError, i, "invalid UTF-8 in a string"};
      i += static_cast<size_t>(n);
      continue;
    }
    if (c != '\\') {
      ++i;
      continue;
    }
    if (i + 1 == t.size()) return open;
    switch (t[i + 1]) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
        i += 2;
        continue;
      case 'u':
        break;
      default:
        return {JsonCheck::kError, i, "invalid escape in a string"};
    }
    const long unit = Escaped(t, i);
    if (unit == kCut) return open;
    if (unit == kBad) return {JsonCheck::kError, i, "invalid \\u escape in a string"};
    const JsonCheck unpaired{JsonCheck::kError, i, "unpaired surrogate in a \\u escape"};
    if (unit >= 0xDC00 && unit <= 0xDFFF) return unpaired;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // The low half must follow as an escape of its own.
      if (i + 6 == t.size()) return open;
      if (t[i + 6] != '\\') return unpaired;
      const long low = Escaped(t, i + 6);
      if (low == kCut) return open;
      if (low == kBad) return t[i + 7] == 'u' ? JsonCheck{JsonCheck::kError, i + 6, "invalid \\u escape in a string"} : unpaired;
      if (low < 0xDC00 || low > 0xDFFF) return unpaired;
      i += 12;
      continue;
    }
    i += 6;
  }
  return open;
}

}  // namespace

bool IsJsonNumber(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  auto digits = [&] {
    const size_t from = i;
    while (i < n && IsDigit(s[i])) ++i;
    return i > from;
  };
  if (i < n && s[i] == '-') ++i;
  if (i < n && s[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < n && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

JsonCheck CheckJsonValue(std::string_view t) {
  // What may come next: a value (kValueOrClose: or the ']' of an empty
  // array), a key (kKeyOrClose: or the '}' of an empty object), the ':'
  // after a key, or the ',' or closing bracket after a member.
  enum Want { kValue, kValueOrClose, kKey, kKeyOrClose, kColon, kCommaOrClose };
  std::string open;  // the brackets not yet closed, innermost last
  const auto expected = [&](Want w) -> std::string_view {
    switch (w) {
      case kValue:
      case kValueOrClose:
        return "expected a value";
      case kKey:
        return "expected a string key";
      case kKeyOrClose:
        return "expected a string key or '}'";
      case kColon:
        return "expected ':'";
      case kCommaOrClose:
        break;
    }
    return open.back() == '[' ? "expected ',' or ']'" : "expected ',' or '}'";
  };
  Want want = kValue;
  for (size_t i = SkipSpace(t, 0);; i = SkipSpace(t, i)) {
    if (i == t.size()) return {JsonCheck::kIncomplete, i, expected(want)};
    const char c = t[i];
    const char close = open.empty() ? 0 : open.back() == '[' ? ']' : '}';
    bool valueEnded = false;
    if ((want == kValueOrClose || want == kKeyOrClose || want == kCommaOrClose) && c == close) {
      open.pop_back();
      ++i;
      valueEnded = true;
    } else if (want == kCommaOrClose) {
      if (c != ',') return {JsonCheck::kError, i, expected(want)};
      ++i;
      want = close == ']' ? kValue : kKey;
    } else if (want == kColon) {
      if (c != ':') return {JsonCheck::kError, i, expected(want)};
      ++i;
      want = kValue;
    } else if (want == kKey || want == kKeyOrClose) {
      if (c != '"') return {JsonCheck::kError, i, expected(want)};
      const JsonCheck key = String(t, i);
      if (key.outcome != JsonCheck::kValue) return key;
      i = key.at;
      want = kColon;
    } else if (c == '[' || c == '{') {
      if (open.size() == kJsonMaxDepth) {
        return {JsonCheck::kError, i, "nested too deeply (more than 1024 levels)"};
      }
      open += c;
      ++i;
      want = c == '[' ? kValueOrClose : kKeyOrClose;
    } else if (c == '"') {
      const JsonCheck s = String(t, i);
      if (s.outcome != JsonCheck::kValue) return s;
      i = s.at;
      valueEnded = true;
    } else {
      size_t end = i;
      while (end < t.size() && !EndsToken(t[end])) ++end;
      const std::string_view token = t.substr(i, end - i);
      if (token.empty()) return {JsonCheck::kError, i, expected(want)};
      if (c == '-' || IsDigit(c)) {
        if (!IsJsonNumber(token)) return {JsonCheck::kError, i, "invalid number"};
      } else if (token != "true" && token != "false" && token != "null") {
        return {JsonCheck::kError, i, "invalid literal (true, false or null)"};
      }
      i = end;
      valueEnded = true;
    }
    if (valueEnded) {
      if (open.empty()) return {JsonCheck::kValue, i, {}};
      want = kCommaOrClose;
    }
  }
}

}  // namespace cli
