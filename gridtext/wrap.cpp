#include "gridtext/wrap.h"

#include <algorithm>
#include <limits>

#include "gridtext/internal.h"

namespace gridtext {
namespace {

__extension__ typedef __int128 Wide;

constexpr char nl = '\n';
constexpr char sp = ' ';
constexpr int64_t kStartCost = 2147483647;
constexpr int64_t kPenalty = 100000;

template <class Int>
Int Square(Int d) {
  if constexpr (sizeof(Int) > sizeof(int64_t)) {
    // Beyond 2^62 columns off the limit the exact square no longer fits; such
    // a candidate is worse than any real one, so a large constant stands in.
    constexpr Wide kRoot = Wide(1) << 62;
    if (d >= kRoot || d <= -kRoot) return kRoot * kRoot;
  }
  return d * d;
}

// Minimum-raggedness breaking by dynamic programming from the last word back,
// in O(n) memory (running sums of widths). Returns next[i], the first word
// after the line that starts at word i.
//
// When widths and spc are non-negative lines only grow as words are added, so
// once a line is over the limit and its square plus pen already reaches the
// best cost found, no longer line can beat it: the scan of candidates stops
// there, which makes ordinary text linear.
template <class Int>
std::vector<size_t> LineBreaks(const std::vector<int64_t>& widths, int64_t spc, int64_t lim,
                               int64_t pen) {
  const size_t n = widths.size();
  std::vector<Int> prefix(n + 1);  // prefix[k]: words 0..k-1, each followed by spc
  for (size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + widths[k] + spc;
  auto length = [&](size_t i, size_t j) { return prefix[j + 1] - prefix[i] - spc; };

  std::vector<Int> cost(n);
  std::vector<size_t> next(n);
  const bool prune = spc >= 0 && pen >= 0;
  for (size_t i = n; i-- > 0;) {
    if (length(i, n - 1) <= lim) {
      cost[i] = 0;
      next[i] = n;
      continue;
    }
    Int least = 0;
    size_t leastAt = n;  // stays n only for a last word wider than the limit
    for (size_t j = i + 1; j < n; ++j) {
      Int len = length(i, j - 1);
      Int sq = Square<Int>(Int(lim) - len);
      bool over = len > lim;
      Int c = sq + cost[j] + (over ? Int(pen) : Int(0));
      if (leastAt == n || c < least) {
        least = c;
        leastAt = j;
      }
      if (prune && over && sq + pen >= least) break;
    }
    cost[i] = leastAt != n && least < kStartCost ? least : Int(kStartCost);
    next[i] = leastAt;
  }
  return next;
}

std::vector<size_t> Breaks(const std::vector<int64_t>& widths, int64_t spc, int64_t lim,
                           int64_t pen) {
  // 64-bit arithmetic is exact when no square can reach 2^62 and no sum of
  // costs can overflow; otherwise 128-bit.
  constexpr int64_t kSmall = int64_t(1) << 30;
  Wide total = 0;
  for (int64_t w : widths) total += Wide(w) + spc;
  bool small = spc >= 0 && pen >= 0 && pen <= (int64_t(1) << 61) && lim > -kSmall &&
               lim < kSmall && total < kSmall;
  return small ? LineBreaks<int64_t>(widths, spc, lim, pen) : LineBreaks<Wide>(widths, spc, lim, pen);
}

}  // namespace

WrappedText WrapString(std::string_view s, int64_t lim) {
  std::string text(s);
  std::replace(text.begin(), text.end(), nl, sp);

  std::vector<int64_t> widths;
  int64_t widest = 0;
  for (size_t from = 0;;) {
    size_t end = std::min(text.find(sp, from), text.size());
    widths.push_back(internal::StringWidth(std::string_view(text).substr(from, end - from)));
    widest = std::max(widest, widths.back());
    if (end == text.size()) break;
    from = end + 1;
  }
  lim = std::max(lim, widest);

  std::vector<size_t> next = Breaks(widths, 1, lim, kPenalty);
  WrappedText out{{}, lim};
  size_t pos = 0;  // where the next line's first word starts
  for (size_t i = 0, word = 0; i < widths.size(); i = next[i]) {
    size_t start = pos;
    size_t end = pos;
    for (; word < next[i]; ++word) {
      end = std::min(text.find(sp, pos), text.size());
      pos = end + 1;
    }
    out.lines.emplace_back(text, start, end - start);
  }
  return out;
}

std::vector<std::vector<std::string>> WrapWords(const std::vector<std::string>& words,
                                                int64_t spc, int64_t lim, int64_t pen) {
  std::vector<int64_t> widths;
  widths.reserve(words.size());
  for (const auto& w : words) widths.push_back(internal::StringWidth(w));
  std::vector<size_t> next = Breaks(widths, spc, lim, pen);
  std::vector<std::vector<std::string>> lines;
  for (size_t i = 0; i < words.size(); i = next[i]) {
    lines.emplace_back(words.begin() + static_cast<ptrdiff_t>(i),
                       words.begin() + static_cast<ptrdiff_t>(next[i]));
  }
  return lines;
}

}  // namespace gridtext
