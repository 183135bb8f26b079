// The text a value takes as a table cell, as Table::AppendRow writes it:
//   - integers as their digits, with '-' when negative ("-9223372036854775808");
//   - floating point as the shortest text that reads back as the same value
//     (std::to_chars): in fixed notation where that is no longer than
//     scientific ("0.1", "-0", "100", "1e+21", "1.5e-07"), NaN as "nan"
//     whatever its sign, infinities as "inf" and "-inf";
//   - bool as "true" or "false"; char as the character itself (signed char
//     and unsigned char are small integers, and print as their digits);
//   - anything that converts to std::string_view as it is; a null const
//     char* as the empty text.
//
//   gridtext::CellText(0.1 + 0.2).view() == "0.30000000000000004"
//
// Nothing here throws or allocates.
#ifndef GRIDTEXT_CELL_TEXT_H_
#define GRIDTEXT_CELL_TEXT_H_

// MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG is its real value.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "gridtext needs C++20: compile with -std=c++20"
#endif

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace gridtext {

// What AppendRow takes for a cell.
// The character types but char are left out: what their text would be is
// no one's guess.
template <class T>
concept CellValue = std::convertible_to<const T&, std::string_view> || std::floating_point<T> ||
                    (std::integral<T> && !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                     !std::same_as<T, char16_t> && !std::same_as<T, char32_t>);

// One value's cell text: a view of the value itself when it is text, else
// the text made in place. A view of a text value lives as long as the value.
class CellText {
 public:
  template <CellValue T>
  explicit CellText(const T& value) {
    if constexpr (std::same_as<T, bool>) {
      view_ = value ? std::string_view("true") : std::string_view("false");
    } else if constexpr (std::same_as<T, char>) {
      buf_[0] = value;
      size_ = 1;
      inline_ = true;
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
      if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr) return;
      }
      view_ = std::string_view(value);
    } else if constexpr (std::floating_point<T>) {
      size_ = Format(value);
      inline_ = true;
    } else if constexpr (std::is_signed_v<T>) {
      size_ = Format(static_cast<long long>(value));
      inline_ = true;
    } else {
      size_ = Format(static_cast<unsigned long long>(value));
      inline_ = true;
    }
  }

  std::string_view view() const { return inline_ ? std::string_view(buf_, size_) : view_; }

 private:
  size_t Format(long long value);
  size_t Format(unsigned long long value);
  size_t Format(float value);
  size_t Format(double value);
  size_t Format(long double value);

  std::string_view view_;
  // Room for the longest of them: a long double's shortest text is at most
  // 29 bytes ("-1.1897314953572317650e+4932" and its kin), an integer's 20.
  char buf_[48];
  size_t size_ = 0;
  bool inline_ = false;
};

}  // namespace gridtext

#endif  // GRIDTEXT_CELL_TEXT_H_
