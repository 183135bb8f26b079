#include "gridtext/util.h"

#include "gridtext/internal/bytes.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"

namespace gridtext {
namespace {

enum class Justify { kLeft, kRight, kCentre };

// Appends s with copies of pad around it up to `width` display columns: all
// after it (kLeft), all before (kRight) or split with the odd copy after
// (kCentre). Nothing is added when s is already that wide.
void AppendPadded(std::string& out, std::string_view s, std::string_view pad, int64_t width,
                  Justify how) {
  int64_t have = gridtext::DisplayWidth(s);
  // width > have >= 0, so the gap is positive and cannot overflow.
  uint64_t gap = width > have ? static_cast<uint64_t>(width - have) : 0;
  uint64_t before = how == Justify::kRight ? gap : how == Justify::kCentre ? gap / 2 : 0;
  if (before > 0) internal::AppendRepeated(out, pad, before);
  out += s;
  if (gap > before) internal::AppendRepeated(out, pad, gap - before);
}

// The space character only: tabs and other white space do not keep a point.
bool IsNumOrSpace(char32_t c) { return c == ' ' || (c >= '0' && c <= '9'); }

}  // namespace

int64_t DisplayWidth(std::string_view s) { return internal::DisplayWidth(s); }

std::string Title(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  // One walk, left to right: the left neighbour of a '.' is the already
  // changed code point, the right one is read ahead unchanged. Escape
  // sequences are copied byte for byte and are invisible as neighbours, as
  // they are on the screen: "1", a colour, ".5" keeps its point.
  internal::UpperCaseWalk walk(name);
  bool first = true;
  char32_t prev = 0;
  for (internal::CasePiece p; walk.Next(&p);) {
    if (p.escape) {
      out.append(name, p.at, p.size);
      continue;
    }
    bool blank = p.cp == '_';
    if (p.cp == '.') {
      internal::UpperCaseWalk ahead = walk;
      internal::CasePiece next;
      bool more = ahead.Next(&next);
      while (more && next.escape) more = ahead.Next(&next);
      bool left = first || IsNumOrSpace(prev);
      bool right = !more || IsNumOrSpace(next.cp);
      blank = !(left && right);
    }
    // Upper-casing never turns a code point into white space or back, so it
    // may come before the trim.
    internal::AppendUtf8(out, blank ? U' ' : p.upper);
    prev = blank ? U' ' : p.cp;
    first = false;
  }
  std::string_view trimmed = internal::TrimSpace(out);
  if (trimmed.empty()) return name.empty() ? "" : " ";
  if (trimmed.size() == out.size()) return out;
  return std::string(trimmed);
}

std::string Pad(std::string_view s, std::string_view pad, int64_t width) {
  std::string out;
  AppendPadded(out, s, pad, width, Justify::kCentre);
  return out;
}

std::string PadRight(std::string_view s, std::string_view pad, int64_t width) {
  std::string out;
  AppendPadded(out, s, pad, width, Justify::kLeft);
  return out;
}

std::string PadLeft(std::string_view s, std::string_view pad, int64_t width) {
  std::string out;
  AppendPadded(out, s, pad, width, Justify::kRight);
  return out;
}

}  // namespace gridtext
