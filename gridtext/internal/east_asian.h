// The East Asian mode, in which ambiguous-width and private-use characters
// take two columns: read once from the environment, as the locale says.
// Internal to gridtext; may change between releases.
#ifndef GRIDTEXT_INTERNAL_EAST_ASIAN_H_
#define GRIDTEXT_INTERNAL_EAST_ASIAN_H_

#include <optional>
#include <string_view>

namespace gridtext::internal {

// The mode the environment sets, read afresh (EastAsianMode reads it once).
bool ReadEastAsianMode();

// The process's East Asian mode, read from the environment on first use.
// Inline, so that a measure beyond plain ASCII pays only the check of its
// guard.
inline bool EastAsianMode() {
  static const bool on = ReadEastAsianMode();
  return on;
}

// Decides the East Asian mode from the override variable and the locale
// variables (null or empty meaning unset).
bool EastAsianFromEnvironment(const char* override, const char* lcAll, const char* lcCtype,
                              const char* lang);

// The encoding part of a locale name: what follows the first "." when the
// name starts with a language code (two or three lower-case letters,
// optionally "_" and two upper-case letters); it stops at a line break.
// nullopt when the name has no such form.
std::optional<std::string_view> LocaleEncoding(std::string_view locale);

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_EAST_ASIAN_H_
