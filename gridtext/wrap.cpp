#include "gridtext/wrap.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <type_traits>

#include "gridtext/internal.h"
#include "gridtext/wrap_internal.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// With non-negative widths, spc and pen, lines only grow as words are added,
// and the scans of the candidates for a line stop once no other can win, with
// bounds that are exact, so results stay those of the full quadratic scan:
//  - lines that fit are tried from the longest down: a shorter one leaves more
//    columns empty, and once that square plus the least cost of any candidate
//    in reach exceeds the best found, none further down can beat it;
//  - lines over the limit are tried from the shortest up: once one costs, with
//    pen, the best total found, no longer one can win (its rest costs at least
//    0); and, since totals accumulate along a long paragraph, once what it
//    adds exceeds what the best break so far saves: the best, j*, could
//    itself reach any later break j' with one line, so cost(j') >= cost(j*)
//    minus that line's cost; an overshoot x costs D(2x - D) more than that
//    line leaves empty, D being the width up to j* plus spc, and pen more
//    while that line still fits (x <= D). Exact without saturation, so used
//    in 64-bit arithmetic alone.
// Fitting candidates precede the others, so ties still go to the earliest.
template <class Int>
std::vector<size_t> LineBreaks(std::vector<int64_t> widths, int64_t spc, int64_t lim,
                               int64_t pen) {
  constexpr bool kExact = std::is_same_v<Int, int64_t>;
  const size_t n = widths.size();
  std::vector<Int> prefix(n + 1);  // prefix[k]: words 0..k-1, each followed by spc
  for (size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + widths[k] + spc;
  widths = {};  // the sums say all that is needed
  auto length = [&](size_t i, size_t j) { return prefix[j + 1] - prefix[i] - spc; };

  std::vector<Int> cost(n);
  std::vector<size_t> next(n);
  const bool prune = spc >= 0 && pen >= 0;
  size_t fitEnd = n - 1;      // the last candidate whose line still fits
  std::deque<size_t> inReach;  // candidates i+1..fitEnd, costs falling to the back
  for (size_t i = n; i-- > 0;) {
    if (prune && i + 1 < n) {
      while (!inReach.empty() && cost[inReach.front()] >= cost[i + 1]) inReach.pop_front();
      inReach.push_front(i + 1);
    }
    if (length(i, n - 1) <= lim) {
      cost[i] = 0;
      next[i] = n;
      continue;
    }

    Int least = 0;
    size_t leastAt = n;  // stays n only for a last word wider than the limit
    Int leastLine = 0;   // the cost of the best candidate's own line
    Int leastLen = 0;    // and its width
    struct Candidate {
      Int len, sq, c;
    };
    auto evaluate = [&](size_t j) {
      Int len = length(i, j - 1);
      Int sq = Square<Int>(Int(lim) - len);
      return Candidate{len, sq, sq + (len > lim ? Int(pen) : Int(0)) + cost[j]};
    };
    auto take = [&](size_t j, const Candidate& k) {
      least = k.c;
      leastAt = j;
      leastLine = k.c - cost[j];
      leastLen = k.len;
    };

    if (!prune) {
      for (size_t j = i + 1; j < n; ++j) {
        Candidate k = evaluate(j);
        if (leastAt == n || k.c < least) take(j, k);
      }
    } else {
      while (fitEnd > i && length(i, fitEnd - 1) > lim) --fitEnd;
      while (!inReach.empty() && inReach.back() > fitEnd) inReach.pop_back();
      Int floor = inReach.empty() ? Int(0) : cost[inReach.back()];
      for (size_t j = fitEnd; j > i; --j) {
        Candidate k = evaluate(j);
        if (leastAt != n && k.sq + floor > least) break;
        if (leastAt == n || k.c <= least) take(j, k);
      }
      for (size_t j = std::max(fitEnd, i) + 1; j < n; ++j) {
        Candidate k = evaluate(j);
        if (leastAt == n || k.c < least) take(j, k);
        if (k.sq + pen >= least) break;
        if constexpr (kExact) {
          // Overshoots up to d leave the line from j* within the limit, so
          // pen stays in the bound; beyond d it does not.
          Int d = leastLen + spc;
          Int x = k.len - lim;
          Int beyond = d * (2 * x - d) - leastLine;
          if (x > d ? beyond >= 0 : beyond + pen >= 0 && d * (d + 2) - leastLine >= 0) break;
        }
      }
    }
    cost[i] = leastAt != n && least < kStartCost ? least : Int(kStartCost);
    next[i] = leastAt;
  }
  return next;
}

std::vector<size_t> Breaks(std::vector<int64_t> widths, int64_t spc, int64_t lim,
                           int64_t pen) {
  // 64-bit arithmetic is exact when no square can reach 2^62 and no sum of
  // costs can overflow; otherwise 128-bit.
  constexpr int64_t kSmall = int64_t(1) << 30;
  Wide total = 0;
  for (int64_t w : widths) total += Wide(w) + spc;
  bool small = spc >= 0 && pen >= 0 && pen <= (int64_t(1) << 61) && lim > -kSmall &&
               lim < kSmall && total < kSmall;
  if (small) return LineBreaks<int64_t>(std::move(widths), spc, lim, pen);
  return LineBreaks<Wide>(std::move(widths), spc, lim, pen);
}

// Bit k of *spaces is set when p[k] is a space, bit k of *other when p[k]
// may not count exactly one column (non-ASCII, control or DEL); n <= 16.
void ClassifyBlock(const char* p, size_t n, uint32_t* spaces, uint32_t* other) {
#ifdef __SSE2__
  if (n == 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i simple = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)),
                                      _mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)));
    *spaces = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(sp))));
    *other = ~static_cast<uint32_t>(_mm_movemask_epi8(simple)) & 0xFFFF;
    return;
  }
#endif
  *spaces = 0;
  *other = 0;
  for (size_t k = 0; k < n; ++k) {
    auto b = static_cast<unsigned char>(p[k]);
    if (b == sp) *spaces |= 1u << k;
    if (b < 0x20 || b >= 0x7F) *other |= 1u << k;
  }
}

// Splits text at every space into words, giving each word's width and the
// offset where it starts. A word of plain printable ASCII is as wide as it is
// long; only the others are measured. Spaces are found sixteen bytes at a
// time, since word ends are too irregular for a byte loop to predict.
void SplitWords(std::string_view text, std::vector<int64_t>* widths, std::vector<size_t>* starts) {
  size_t start = 0;
  bool measure = false;  // the current word has a byte that is not plain
  auto word = [&](size_t end) {
    std::string_view w = text.substr(start, end - start);
    widths->push_back(measure ? internal::StringWidth(w) : static_cast<int64_t>(w.size()));
    starts->push_back(start);
    start = end + 1;
    measure = false;
  };
  for (size_t base = 0; base < text.size(); base += 16) {
    uint32_t spaces;
    uint32_t other;
    ClassifyBlock(text.data() + base, std::min<size_t>(16, text.size() - base), &spaces, &other);
    uint32_t from = start > base ? static_cast<uint32_t>(start - base) : 0;  // this word's first bit
    for (; spaces != 0; spaces &= spaces - 1) {
      uint32_t bit = static_cast<uint32_t>(std::countr_zero(spaces));
      measure = measure || (other & ((1u << bit) - 1) & ~((1u << from) - 1)) != 0;
      word(base + bit);
      from = bit + 1;
    }
    measure = measure || (other & ~((1u << from) - 1)) != 0;
  }
  word(text.size());
}

}  // namespace

namespace internal {

int64_t LineWrapper::Wrap(std::string_view s, int64_t lim) {
  text_ = s;
  if (s.find(nl) != std::string_view::npos) {
    copy_.assign(s);
    std::replace(copy_.begin(), copy_.end(), nl, sp);
    text_ = copy_;
  }

  std::vector<int64_t> widths;
  std::vector<size_t> starts;
  SplitWords(text_, &widths, &starts);
  int64_t widest = *std::max_element(widths.begin(), widths.end());
  lim = std::max(lim, widest);

  const size_t n = widths.size();
  std::vector<size_t> next = Breaks(std::move(widths), 1, lim, kPenalty);
  lines_.clear();
  for (size_t i = 0; i < n; i = next[i]) {
    size_t end = next[i] < n ? starts[next[i]] - 1 : text_.size();
    lines_.push_back({starts[i], end - starts[i]});
  }
  return lim;
}

}  // namespace internal

WrappedText WrapString(std::string_view s, int64_t lim) {
  internal::LineWrapper wrapper;
  WrappedText out{{}, wrapper.Wrap(s, lim)};
  std::string_view text = wrapper.Text();
  out.lines.reserve(wrapper.Lines().size());
  for (const internal::LineSpan& line : wrapper.Lines()) {
    out.lines.emplace_back(text.substr(line.begin, line.size));
  }
  return out;
}

std::vector<std::vector<std::string>> WrapWords(const std::vector<std::string>& words,
                                                int64_t spc, int64_t lim, int64_t pen) {
  std::vector<int64_t> widths;
  widths.reserve(words.size());
  for (const auto& w : words) widths.push_back(internal::StringWidth(w));
  std::vector<size_t> next = Breaks(std::move(widths), spc, lim, pen);
  std::vector<std::vector<std::string>> lines;
  for (size_t i = 0; i < words.size(); i = next[i]) {
    lines.emplace_back(words.begin() + static_cast<ptrdiff_t>(i),
                       words.begin() + static_cast<ptrdiff_t>(next[i]));
  }
  return lines;
}

}  // namespace gridtext
