/*
 * Turns four environment variables into one yes or no. A pass over the environment collects the
 * first value of each name; then a non-empty override settles the matter, or else the first
 * non-empty locale variable is judged by its encoding, and by its language too when that encoding
 * is UTF-8. No result is stored here, so a caller that wants a settled answer must keep it.
 */
#include "gridtext/internal/east_asian.h"

#include <algorithm>
#include <iterator>
#include <string>

extern char** environ;

namespace gridtext::internal {
namespace {

bool IsSet(const char* v) { return v != nullptr && *v != '\0'; }

}  // namespace

bool ReadEastAsianMode() {
  // One pass over the environment instead of four lookups: this runs at
  // every start of a program.
  const char* found[4] = {};
  static constexpr std::string_view kNames[4] = {"GRIDTEXT_EAST_ASIAN=", "LC_ALL=", "LC_CTYPE=",
                                                 "LANG="};
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (**e != 'G' && **e != 'L') continue;
    std::string_view entry(*e);
    for (int i = 0; i < 4; ++i) {
      // The names include their '=', so "LC_ALLX=" does not pass for "LC_ALL=". The null check
      // lets the first entry of a repeated name win, even one with an empty value.
      if (found[i] == nullptr && entry.starts_with(kNames[i])) {
        found[i] = *e + kNames[i].size();
      }
    }
  }
  return EastAsianFromEnvironment(found[0], found[1], found[2], found[3]);
}

bool EastAsianFromEnvironment(const char* override, const char* lcAll, const char* lcCtype,
                              const char* lang) {
  if (IsSet(override)) return std::string_view(override) == "1";
  std::string_view locale = IsSet(lcAll)     ? lcAll
                            : IsSet(lcCtype) ? lcCtype
                            : IsSet(lang)    ? lang
                                             : "";
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.") ||
      locale.starts_with("C-")) {
    return false;
  }
  // Encoding names are ASCII, so ASCII lower-casing is enough.
  std::string encoding(LocaleEncoding(locale).value_or(locale));
  for (char& c : encoding) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // This must come before the cut at '@' below, which would remove the modifier it looks for.
  if (encoding.ends_with("@cjk_narrow")) return false;
  // Without an '@' find returns npos, and the min then keeps the whole name.
  encoding.resize(std::min(encoding.size(), encoding.find('@')));
  // glibc spells the same encoding "EUC-JP" and "eucJP", "Shift_JIS" and
  // "SJIS": names are compared without their '-' and '_'.
  std::erase_if(encoding, [](char c) { return c == '-' || c == '_'; });
  static constexpr std::string_view kCjkEncodings[] = {
      "jis",   "eucjp", "euckr", "euccn",  "sjis",     "cp932",   "cp51932", "cp936",     "cp949",
      "cp950", "big5",  "gbk",   "gb2312", "shiftjis", "gb18030", "euctw",   "big5hkscs",
  };
  if (std::find(std::begin(kCjkEncodings), std::end(kCjkEncodings), encoding) !=
      std::end(kCjkEncodings)) {
    return true;
  }
  return encoding == "utf8" &&
         (locale.starts_with("ja") || locale.starts_with("ko") || locale.starts_with("zh"));
}

std::optional<std::string_view> LocaleEncoding(std::string_view locale) {
  auto isIn = [&](size_t at, char lo, char hi) {
    return at < locale.size() && locale[at] >= lo && locale[at] <= hi;
  };
  if (!isIn(0, 'a', 'z') || !isIn(1, 'a', 'z')) return std::nullopt;
  // For "jpn_JP.UTF-8" i is 3 here and 6 after the region, where the '.' must stand.
  size_t i = isIn(2, 'a', 'z') ? 3 : 2;
  if (i < locale.size() && locale[i] == '_' && isIn(i + 1, 'A', 'Z') && isIn(i + 2, 'A', 'Z')) {
    i += 3;
  }
  if (i >= locale.size() || locale[i] != '.') return std::nullopt;
  size_t from = i + 1;
  // With no line break the min turns npos into the end of the name; "ja." leaves nothing between
  // the two and has no encoding.
  size_t to = std::min(locale.find_first_of("\n\r", from), locale.size());
  if (to == from) return std::nullopt;
  return locale.substr(from, to - from);
}

}  // namespace gridtext::internal
