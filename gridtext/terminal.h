// The width of the terminal a program's output goes to, found as the
// gridtext command finds it, for Options::fitWidth:
//
//   gridtext::Options o;
//   o.fitWidth = gridtext::TerminalWidth().value_or(0);  // 0: no limit
//
// Nothing here throws; both are safe to call from any thread (they read the
// environment, which another thread must not be changing).
#ifndef GRIDTEXT_TERMINAL_H_
#define GRIDTEXT_TERMINAL_H_

// MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG is its real value.
#if __cplusplus < 202002L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#error "gridtext needs C++20: compile with -std=c++20"
#endif

#include <cstdint>
#include <optional>
#include <span>

namespace gridtext {

// The window width of standard output when it is a terminal, else of
// standard error, else of the controlling terminal (/dev/tty: a program
// piped into a pager still has one), else a positive COLUMNS; nothing when
// none of them gives a width.
std::optional<int64_t> TerminalWidth();

// The window width of the first of `fds` that is a terminal (negative ones
// are passed over), else `columns` when it is a positive decimal number
// (COLUMNS' value, say; null when unset), else nothing.
std::optional<int64_t> TerminalWidth(std::span<const int> fds, const char* columns);

}  // namespace gridtext

#endif  // GRIDTEXT_TERMINAL_H_
