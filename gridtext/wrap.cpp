#include "gridtext/wrap.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "gridtext/ascii_scan.h"
#include "gridtext/cut.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/int128.h"
#include "gridtext/internal/width.h"
#include "gridtext/util.h"
#include "gridtext/value_word.h"
#include "gridtext/wrap_internal.h"

namespace gridtext {
namespace {

using internal::Int128;

constexpr char nl = '\n';
constexpr char sp = ' ';
constexpr int64_t kStartCost = 2147483647;
constexpr int64_t kPenalty = 100000;

// Sums and costs in 32 bits, arithmetic in 64: exact with non-negative
// spacing and penalty (costs then stay from 0 to 2147483647) while no line is
// 2^31 columns off the limit and no candidate's square, penalty and cost
// together reach 2^63 - 1.
struct Narrow {
  using Sum = int32_t;
  using Cost = int32_t;
  using Index = uint32_t;
  using Int = int64_t;
};
struct Wide {
  using Sum = Int128;
  using Cost = Int128;
  using Index = size_t;
  using Int = Int128;
};

constexpr int64_t kNarrowReach = int64_t(1) << 31;
// One below the most, so that no candidate costs as much as Breaker::kNone.
constexpr int64_t kNarrowPenalty =
    INT64_MAX - (kNarrowReach - 1) * (kNarrowReach - 1) - kStartCost - 1;
// A text up to this size is narrow once its limit is below its width: a word
// is at most twice as wide as it is long.
constexpr size_t kNarrowText = size_t(1) << 28;
// Scratch kept for the next call, in words; more is given back.
constexpr size_t kKeptWords = size_t(1) << 20;

template <class Int>
Int Square(Int d) {
  if constexpr (sizeof(Int) > sizeof(int64_t)) {
    // Beyond 2^62 columns off the limit the exact square no longer fits; such
    // a candidate is worse than any real one, so a large constant stands in.
    constexpr Int128 kRoot = Int128(1) << 62;
    if (d >= kRoot || d <= -kRoot) return kRoot * kRoot;
  }
  return d * d;
}

// Candidates in reach of a line, newest at the front, costs falling to the
// back: a ring buffer that grows by doubling.
template <class Index>
class Window {
 public:
  explicit Window(std::vector<Index>& buf) : buf_(buf) {
    if (buf_.size() < 64) buf_.resize(64);
    mask_ = buf_.size() - 1;
  }
  bool empty() const { return count_ == 0; }
  Index front() const { return buf_[head_]; }
  Index back() const { return buf_[(head_ + count_ - 1) & mask_]; }
  void pop_front() {
    head_ = (head_ + 1) & mask_;
    --count_;
  }
  void pop_back() { --count_; }
  void push_front(Index v) {
    if (count_ == buf_.size()) Grow();
    head_ = (head_ + mask_) & mask_;
    buf_[head_] = v;
    ++count_;
  }

 private:
  void Grow() {
    const size_t old = buf_.size();
    buf_.resize(2 * old);
    // The part that wrapped round moves up to follow the rest.
    std::copy(buf_.begin(), buf_.begin() + static_cast<ptrdiff_t>(head_),
              buf_.begin() + static_cast<ptrdiff_t>(old));
    mask_ = buf_.size() - 1;
    // Entries sit at head_..head_+count_-1 modulo the new size.
  }
  std::vector<Index>& buf_;
  size_t mask_;
  size_t head_ = 0;
  size_t count_ = 0;
};

// The same spacing before every word.
struct Spacing {
  int64_t spc;
  int64_t operator()(size_t) const { return spc; }
  bool NonNegative() const { return spc >= 0; }
};

// A space before a word, nothing before the second and later pieces of one
// broken word.
struct PieceSpacing {
  const uint8_t* lead;
  int64_t operator()(size_t k) const { return lead[k]; }
  static bool NonNegative() { return true; }
};

// Minimum-raggedness breaking by dynamic programming from the last word back,
// over running sums of widths. Writes next[i], the first word after the line
// that starts at word i, and cost[i], the least cost from word i on.
//
// With non-negative spacing and penalty, lines only widen as words join them,
// and each scan stops at a lower bound on the cost of every candidate it
// skips, so the result is the full scan's, in linear time; otherwise every
// candidate is tried, in quadratic time.
template <class T, class Lead = Spacing>
class Breaker {
  using Sum = typename T::Sum;
  using Cost = typename T::Cost;
  using Index = typename T::Index;
  using Int = typename T::Int;

 public:
  // sums[k]: words 0..k-1, each with the spacing before it, lead(k) before
  // word k; n + 1 of them. The line of words i..j-1 is then sums[j] -
  // sums[i] - lead(i) wide: its first word's spacing does not count.
  Breaker(const Sum* sums, size_t n, Lead lead, int64_t lim, int64_t pen, Cost* cost,
          Index* next, std::vector<Index>& window)
      : sums_(sums), n_(n), lead_(lead), lim_(lim), pen_(pen), cost_(cost), next_(next),
        window_(window), prune_(lead.NonNegative() && pen >= 0) {
    Int128 reach = Int128(sums[n]) - sums[0] + (lim < 0 ? -Int128(lim) : Int128(lim));
    exact_ = prune_ && (sizeof(Int) == sizeof(int64_t) || reach < (Int128(1) << 62));
  }

  void Run() {
    fitEnd_ = n_ - 1;
    overEnd_ = n_ - 1;
    for (size_t i = n_; i-- > 0;) {
      if (windowed_ && i + 1 < n_) EnterWindow(i + 1);
      const Int base = Int(sums_[i]) + lead_(i);  // the line of words i..j-1 is sums[j] - base wide
      if (Int(sums_[n_]) - base <= lim_) {
        cost_[i] = 0;
        next_[i] = static_cast<Index>(n_);
        continue;
      }
      Best best{kNone, n_, 0, 0};
      if (prune_) {
        ShrinkWindow(i, base);
        ScanFitting(i, base, best);
        ScanOverLimit(i, base, best);
      } else {
        ScanAll(i, base, best);
      }
      cost_[i] = static_cast<Cost>(best.c < kStartCost ? best.c : Int(kStartCost));
      next_[i] = static_cast<Index>(best.at);
    }
  }

 private:
  static constexpr size_t kWindowFrom = 16;

  // Above any candidate's cost: what the best is before there is one.
  static constexpr Int kNone =
      (Int(1) << (8 * sizeof(Int) - 2)) - 1 + (Int(1) << (8 * sizeof(Int) - 2));

  struct Best {
    Int c;     // least total cost found
    size_t at;  // its break; n while there is none
    Int line;  // the cost of its own line
    Int len;   // and that line's width
  };

  static void Take(Best& best, size_t j, Int c, Int line, Int len) { best = {c, j, line, len}; }

  // Candidate j joins the window, evicting those it beats or ties.
  void EnterWindow(size_t j) {
    while (!window_.empty() && cost_[window_.front()] >= cost_[j]) window_.pop_front();
    window_.push_front(static_cast<Index>(j));
  }

  // Drops the candidates whose line no longer fits. The window of their
  // least cost is kept only while there are many: for a few, scanning them
  // all costs less. Their number grows by one a word at most, so building the
  // window when it passes kWindowFrom costs as much as the scans it saves.
  void ShrinkWindow(size_t i, Int base) {
    // Most words move it by at most two: steps without a branch first.
    size_t end = fitEnd_;
    end -= (end > i) & (Int(sums_[end]) - base > lim_);
    end -= (end > i) & (Int(sums_[end]) - base > lim_);
    while (end > i && Int(sums_[end]) - base > lim_) --end;
    fitEnd_ = end;
    if (windowed_) {
      while (!window_.empty() && window_.back() > fitEnd_) window_.pop_back();
      if (fitEnd_ - i < kWindowFrom / 2) {
        while (!window_.empty()) window_.pop_back();
        windowed_ = false;
      }
    } else if (fitEnd_ - i > kWindowFrom) {
      for (size_t j = fitEnd_; j > i; --j) EnterWindow(j);
      windowed_ = true;
    }
  }

  // Lines that fit, from the longest down: a shorter one leaves more columns
  // empty, so once that square plus the least cost in reach exceeds the best,
  // none further down can win. Ties go to the earliest break.
  void ScanFitting(size_t i, Int base, Best& best) const {
    const Int floor = windowed_ ? Int(cost_[window_.back()]) : Int(0);
    for (size_t j = fitEnd_; j > i; --j) {
      Int len = Int(sums_[j]) - base;
      Int sq = Square<Int>(Int(lim_) - len);
      if (sq + floor > best.c) break;
      Int c = sq + Int(cost_[j]);
      if (c <= best.c) Take(best, j, c, sq, len);
    }
  }

  // Lines over the limit, from the shortest up, each paying pen.
  void ScanOverLimit(size_t i, Int base, Best& best) {
    const size_t to = exact_ ? overEnd_ : n_ - 1;
    Int overC = kNone;  // the best of these alone
    size_t overAt = n_;
    for (size_t j = std::max(fitEnd_, i) + 1; j <= to; ++j) {
      Int len = Int(sums_[j]) - base;
      Int line = Square<Int>(len - Int(lim_)) + Int(pen_);
      Int c = line + Int(cost_[j]);
      if (c < overC) {
        overC = c;
        overAt = j;
      }
      if (c < best.c) Take(best, j, c, line, len);
      // Later ones are longer, and the rest of the text costs at least 0.
      if (line >= best.c) return;
      if (exact_ && BestReachesBeyond(best, len)) return;
    }
    // Over the limit, line costs are convex in the width, so the best break
    // of an earlier word is never later than this one's.
    if (exact_ && overAt != n_) overEnd_ = overAt;
  }

  // Whether no line longer than `len` can beat the best: the best break j*
  // could itself reach any later break j' with one line, so cost(j') is at
  // least cost(j*) minus that line's cost.
  bool BestReachesBeyond(const Best& best, Int len) const {
    Int d = best.len + lead_(best.at);  // what j*'s line adds before the text after it
    Int x = len - lim_;       // the overshoot
    Int beyond = d * (2 * x - d) - best.line;
    // While the line from j* still fits (x <= d) it pays no pen.
    return x > d ? beyond >= 0 : beyond + pen_ >= 0 && d * (d + 2) - best.line >= 0;
  }

  void ScanAll(size_t i, Int base, Best& best) const {
    for (size_t j = i + 1; j < n_; ++j) {
      Int len = Int(sums_[j]) - base;
      Int line = Square<Int>(Int(lim_) - len) + (len > lim_ ? Int(pen_) : Int(0));
      Int c = line + Int(cost_[j]);
      if (c < best.c) Take(best, j, c, line, len);
    }
  }

  const Sum* sums_;
  size_t n_;
  Lead lead_;
  int64_t lim_, pen_;
  Cost* cost_;
  Index* next_;
  Window<Index> window_;
  bool prune_;
  bool exact_;
  bool windowed_ = false;  // whether window_ holds the candidates that fit
  size_t fitEnd_ = 0;   // the last candidate whose line still fits
  size_t overEnd_ = 0;  // the last over-limit candidate that can still win
};

// Calls f(p, base) on each 16-byte block of text, the last one padded with a
// letter, so that no byte past the text is read.
template <class F>
void ForEachBlock(std::string_view text, F f) {
  size_t base = 0;
  for (; base + 16 <= text.size(); base += 16) f(text.data() + base, base);
  if (base < text.size()) {
    char tail[16];
    std::memset(tail, 'x', sizeof tail);
    std::memcpy(tail, text.data() + base, text.size() - base);
    f(tail, base);
  }
}

size_t CountWords(std::string_view text) {
  return internal::scan::CountByte(text.data(), text.size(), sp) + 1;
}

using internal::Words;

struct Split {
  int64_t widest;  // the widest word
  size_t count;    // the words, as the breaker takes them
};

// Splits text at every space into its words, writing the running sums of
// widths, each word followed by one space, to sums (one more than the words).
// A word of printable ASCII is as wide as it is long; only the others are
// measured. Word starts go to the array that starts() gives, asked for once a
// width first differs from a length: until then they equal the sums. Spaces
// are found sixteen bytes at a time, since word ends are too irregular for a
// byte loop to predict. kAsShown joins a word that shows nothing (a colour
// sequence alone, say) to the word before it, or to the next one when it is
// first, with the space between: on a line of its own it would look empty.
template <class Sum, class Index, class Starts>
Split SplitWords(std::string_view text, Words words, Sum* sums, Starts starts) {
  Index* start = nullptr;
  size_t k = 0;       // words so far
  size_t from = 0;    // where the current word starts
  bool measure = false;
  int64_t widest = 0;
  int64_t lead = 0;   // the columns of words joined to the next one
  const bool shown = words == Words::kAsShown;
  const bool eastAsian = shown && internal::EastAsianMode();
  sums[0] = 0;
  auto word = [&](size_t end) {
    auto len = static_cast<int64_t>(end - from);
    const std::string_view w = text.substr(from, end - from);
    int64_t width = !measure ? len : shown ? internal::DisplayWidth(w, eastAsian) : internal::StringWidth(w);
    if (width != len && start == nullptr) {
      start = starts();
      for (size_t m = 0; m <= k; ++m) start[m] = static_cast<Index>(sums[m]);
    }
    measure = false;
    if (shown && width == 0 && len > 0) {
      if (k > 0) {  // joined to the word before it, with the space between
        sums[k] = static_cast<Sum>(sums[k] + 1);
        widest = std::max<int64_t>(widest, static_cast<int64_t>(sums[k] - sums[k - 1]) - 1);
        from = end + 1;
        start[k] = static_cast<Index>(from);
        return;
      }
      if (end < text.size()) {  // first: joined to the next, which starts here
        lead += 1;
        from = end + 1;
        return;
      }
    }
    width += lead;
    lead = 0;
    widest = std::max(widest, width);
    sums[k + 1] = static_cast<Sum>(sums[k] + static_cast<Sum>(width + 1));
    ++k;
    from = end + 1;
    if (start != nullptr) start[k] = static_cast<Index>(from);
  };
  ForEachBlock(text, [&](const char* p, size_t base) {
    uint32_t spaces = internal::scan::ByteMask16(p, sp);
    uint32_t other = ~internal::scan::PrintableMask16(p) & 0xFFFF;
    if (other == 0) {
      for (; spaces != 0; spaces &= spaces - 1) word(base + std::countr_zero(spaces));
      return;
    }
    // This word's first bit in the block.
    uint32_t first = from > base ? static_cast<uint32_t>(from - base) : 0;
    for (; spaces != 0; spaces &= spaces - 1) {
      auto bit = static_cast<uint32_t>(std::countr_zero(spaces));
      measure = measure || (other & ((1u << bit) - 1) & ~((1u << first) - 1)) != 0;
      word(base + bit);
      first = bit + 1;
    }
    measure = measure || (other & ~((1u << first) - 1)) != 0;
  });
  word(text.size());
  return {widest, k};
}

template <class T, class Lead = Spacing>
void BreakLines(const typename T::Sum* sums, size_t n, Lead lead, int64_t lim, int64_t pen,
                typename T::Cost* cost, typename T::Index* next,
                std::vector<typename T::Index>& window) {
  Breaker<T, Lead>(sums, n, lead, lim, pen, cost, next, window).Run();
}

// Follows the breaks from the first word, giving each line's first word and
// the word after it.
template <class Index, class F>
void ForEachLine(const Index* next, size_t n, F f) {
  for (size_t i = 0; i < n; i = next[i]) f(i, static_cast<size_t>(next[i]));
}

// Words wider than `lim` broken into pieces for the breaker: where they bend
// (RankBreaks), and where a piece is still too wide, each as wide as fits
// and at least one character, cut where Cutter allows, a value never; the
// others whole. Word k of the n starts at byte at(k) and is wordSums[k + 1] -
// wordSums[k] - 1 wide. Writes, per piece, the running sums with each
// piece's spacing before it (see Breaker), where it starts and that spacing:
// 1 before a word, 0 before a word's second and later pieces. Returns the
// widest piece.
template <class Sum, class Index, class At>
int64_t BreakLongWords(std::string_view text, Words words, const Sum* wordSums, size_t n, At at, int64_t lim,
                       std::vector<Sum>& sums, std::vector<Index>& starts, std::vector<uint8_t>& leads) {
  sums.assign(1, 0);
  starts.clear();
  leads.clear();
  int64_t widest = 0;
  const bool eastAsian = internal::EastAsianMode();
  thread_local std::vector<uint8_t> rank;  // RankBreaks's, for the word being broken
  auto add = [&](size_t start, int64_t width, uint8_t lead) {
    starts.push_back(static_cast<Index>(start));
    leads.push_back(lead);
    sums.push_back(static_cast<Sum>(sums.back() + static_cast<Sum>(lead + width)));
    widest = std::max(widest, width);
  };
  for (size_t k = 0; k < n; ++k) {
    const size_t start = at(k);
    const size_t end = k + 1 < n ? at(k + 1) - 1 : text.size();
    const auto width = static_cast<int64_t>(wordSums[k + 1] - wordSums[k]) - 1;
    std::string_view word = text.substr(start, end - start);
    if (width <= lim) {
      add(start, width, 1);
      continue;
    }
    // Escapes are found within the word, as the breaker sees it: an OSC that
    // holds a space is no sequence here.
    const bool shown = words == Words::kAsShown;
    internal::Cutter cutter(word, shown ? internal::Cutter::Measure::kDisplay : internal::Cutter::Measure::kString);
    auto measure = [&](size_t from, size_t to) {
      const std::string_view piece = word.substr(from, to - from);
      return shown ? internal::DisplayWidth(piece, eastAsian) : internal::StringWidth(piece, eastAsian);
    };
    // As shown, a word parts where it bends (and not inside a value), best
    // places first: it parts at the next best only in a piece still wider
    // than lim. Written as given, it parts between any characters.
    if (shown) {
      internal::RankBreaks(word, rank);
    } else {
      rank.assign(word.size() + 1, internal::kAnyCharacter);
    }
    const uint8_t firstRank = shown ? internal::kBetweenMembers : internal::kAnyCharacter;
    auto split = [&](auto& self, size_t from, size_t to, uint8_t level) -> void {
      if (level < internal::kAnyCharacter) {
        for (size_t at = from; at < to;) {
          size_t next = at + 1;
          while (next < to && (rank[next] == internal::kNoBreak || rank[next] > level)) ++next;
          if (const int64_t w = measure(at, next); w <= lim) {
            add(start + at, w, at == 0);
          } else {
            self(self, at, next, static_cast<uint8_t>(level + 1));
          }
          at = next;
        }
        return;
      }
      // Between characters: each piece as wide as fits, moved back to the
      // last place a break may be, or on past a value wider than lim.
      for (size_t at = from; at < to;) {
        internal::Cutter::Piece piece = cutter.CutFrom(at, lim);
        size_t cut = std::min(piece.end, to);
        while (cut > at && cut < to && rank[cut] == internal::kNoBreak) --cut;
        if (cut == at) {
          cut = std::max(cutter.CharacterAt(at).end, at + 1);
          while (cut < to && rank[cut] == internal::kNoBreak) ++cut;
        }
        add(start + at, measure(at, cut), at == 0);
        at = cut;
      }
    };
    split(split, 0, word.size(), firstRank);
  }
  return widest;
}

// Breaks the n words, those wider than lim broken into pieces, and returns
// the limit used: lim, or the widest character of such a word when wider, as
// a word raises the limit in the ordinary wrap. Every character wider than
// lim stands alone as a piece at the first try, so its width is known after
// it. room(m) gives the breaker's cost and next arrays for m pieces.
template <class T, class At, class Room>
int64_t BreakPieces(std::string_view text, Words words, const typename T::Sum* sums, size_t n, At at, int64_t lim,
                    std::vector<typename T::Sum>& pieceSums, std::vector<typename T::Index>& pieceStarts,
                    std::vector<uint8_t>& leads, std::vector<typename T::Index>& window, Room room) {
  if (int64_t widest = BreakLongWords(text, words, sums, n, at, lim, pieceSums, pieceStarts, leads); widest > lim) {
    lim = widest;
    BreakLongWords(text, words, sums, n, at, lim, pieceSums, pieceStarts, leads);
  }
  auto [cost, next] = room(leads.size());
  BreakLines<T>(pieceSums.data(), leads.size(), PieceSpacing{leads.data()}, lim, kPenalty, cost, next,
                window);
  return lim;
}

}  // namespace

namespace internal {

void* AllocateScratch(size_t bytes) {
  constexpr size_t kHugePage = size_t(2) << 20;
  void* p = nullptr;
  if (bytes >= kHugePage) {
    size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (posix_memalign(&p, kHugePage, rounded) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, rounded, MADV_HUGEPAGE);  // only advice: without it, small pages
#endif
    return p;
  }
  p = std::malloc(bytes > 0 ? bytes : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void FreeScratch(void* p) { std::free(p); }

int64_t LineWrapper::Wrap(std::string_view s, int64_t lim, LongWords longWords, Words words) {
  text_ = s;
  if (s.find(nl) != std::string_view::npos) {
    copy_.assign(s);
    std::replace(copy_.begin(), copy_.end(), nl, sp);
    text_ = copy_;
  }
  // At most one word a space; kAsShown may join some.
  const size_t most = CountWords(text_);
  const bool breaking = longWords == LongWords::kBreak;
  // Below 0 every piece is one character, as at 0.
  if (breaking) lim = std::max<int64_t>(lim, 0);
  auto before = [](auto at) { return [at](size_t k) -> size_t { return at(k) - 1; }; };

  if (text_.size() > kNarrowText) {
    // Sums past 32 bits: the same steps in wide arithmetic.
    std::vector<Int128> sums(most + 1);
    std::vector<size_t> starts;
    const auto [widest, n] = SplitWords<Int128, size_t>(text_, words, sums.data(), [&] {
      starts.resize(most + 1);
      return starts.data();
    });
    auto at = [&](size_t k) { return starts.empty() ? static_cast<size_t>(sums[k]) : starts[k]; };
    std::vector<size_t> window;
    if (breaking && widest > lim) {
      std::vector<Int128> pieceSums;
      std::vector<size_t> pieceStarts;
      std::vector<uint8_t> leads;
      std::vector<Int128> cost;
      std::vector<size_t> next;
      lim = BreakPieces<Wide>(text_, words, sums.data(), n, at, lim, pieceSums, pieceStarts, leads, window,
                              [&](size_t m) {
                                std::vector<Int128>().swap(sums);  // room for the breaker
                                std::vector<size_t>().swap(starts);
                                cost.resize(m);
                                next.resize(m);
                                return std::pair{cost.data(), next.data()};
                              });
      SetLines(next.data(), leads.size(), [&](size_t k) { return pieceStarts[k]; },
               [&](size_t k) { return pieceStarts[k] - leads[k]; });
      return lim;
    }
    lim = std::max<int64_t>(lim, widest);
    std::vector<Int128> cost(n);
    std::vector<size_t> next(n);
    BreakLines<Wide>(sums.data(), n, Spacing{1}, lim, kPenalty, cost.data(), next.data(), window);
    SetLines(next.data(), n, at, before(at));
    return lim;
  }

  int32_t* sums = sums_.Get(most + 1);
  uint32_t* starts = nullptr;
  const auto [widest, n] = SplitWords<int32_t, uint32_t>(text_, words, sums, [&] {
    starts = starts_.Get(most + 1);
    return starts;
  });
  auto at = [&](size_t k) -> size_t { return starts != nullptr ? starts[k] : uint32_t(sums[k]); };
  if (breaking && widest > lim) return WrapPieces(sums, n, at, lim, words);
  lim = std::max<int64_t>(lim, widest);
  if (sums[n] - 1 <= lim) {
    // All on one last line; otherwise lim is below the text's width.
    LineSpan* line = lines_.Get(1);
    *line = {0, text_.size()};
    lineData_ = line;
    lineCount_ = 1;
  } else {
    uint32_t* next = next_.Get(n);
    BreakLines<Narrow>(sums, n, Spacing{1}, lim, kPenalty, costs_.Get(n), next, window_);
    if (n > kKeptWords) costs_.Release();  // before the lines take room
    SetLines(next, n, at, before(at));
  }
  if (n > kKeptWords) ReleaseScratch();
  return lim;
}

template <class At>
int64_t LineWrapper::WrapPieces(const int32_t* sums, size_t n, At at, int64_t lim, Words words) {
  uint32_t* next = nullptr;
  lim = BreakPieces<Narrow>(text_, words, sums, n, at, lim, pieceSums_, pieceStarts_, pieceLeads_, window_,
                            [&](size_t m) {
                              next = next_.Get(m);
                              return std::pair{costs_.Get(m), next};
                            });
  const size_t m = pieceLeads_.size();
  SetLines(next, m, [&](size_t k) -> size_t { return pieceStarts_[k]; },
           [&](size_t k) -> size_t { return pieceStarts_[k] - pieceLeads_[k]; });
  if (m > kKeptWords) {
    ReleaseScratch();
    std::vector<int32_t>().swap(pieceSums_);
    std::vector<uint32_t>().swap(pieceStarts_);
    std::vector<uint8_t>().swap(pieceLeads_);
  }
  return lim;
}

void LineWrapper::ReleaseScratch() {
  // The lines stay: they are what the caller reads.
  sums_.Release();
  starts_.Release();
  costs_.Release();
  next_.Release();
}

template <class Index, class At, class Stop>
void LineWrapper::SetLines(const Index* next, size_t n, At at, Stop stopBefore) {
  size_t count = 0;
  ForEachLine(next, n, [&](size_t, size_t) { ++count; });
  LineSpan* line = lines_.Get(count);
  lineData_ = line;
  lineCount_ = count;
  ForEachLine(next, n, [&](size_t i, size_t end) {
    size_t stop = end < n ? stopBefore(end) : text_.size();
    *line++ = {at(i), stop - at(i)};
  });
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

namespace {

// WrapWords' breaking in T's arithmetic: the next line's first word after
// each word, into next.
template <class T>
void BreakAll(const std::vector<int64_t>& widths, int64_t spc, int64_t lim, int64_t pen, std::vector<size_t>& next) {
  using Sum = typename T::Sum;
  using Index = typename T::Index;
  const size_t n = widths.size();
  std::vector<Sum> sums(n + 1);
  for (size_t k = 0; k < n; ++k) sums[k + 1] = static_cast<Sum>(sums[k] + widths[k] + spc);
  std::vector<typename T::Cost> cost(n);
  std::vector<Index> breaks(n);
  std::vector<Index> window;
  BreakLines<T>(sums.data(), n, Spacing{spc}, lim, pen, cost.data(), breaks.data(), window);
  std::copy(breaks.begin(), breaks.end(), next.begin());
}

}  // namespace

std::vector<std::vector<std::string>> WrapWords(const std::vector<std::string>& words,
                                                int64_t spc, int64_t lim, int64_t pen) {
  const size_t n = words.size();
  std::vector<int64_t> widths(n);
  Int128 total = 0;
  for (size_t k = 0; k < n; ++k) {
    widths[k] = internal::StringWidth(words[k]);
    total += Int128(widths[k]) + spc;
  }
  std::vector<size_t> next(n);
  // The farthest a line can be from the limit: lines that are candidates end
  // before the last word.
  const Int128 longest = n < 2 ? 0 : total - widths[n - 1] - 2 * Int128(spc);
  const Int128 reach = longest + (lim < 0 ? -Int128(lim) : Int128(lim));
  const bool narrow = spc >= 0 && pen >= 0 && pen <= kNarrowPenalty && reach < kNarrowReach &&
                      total < kNarrowReach;
  if (narrow) {
    BreakAll<Narrow>(widths, spc, lim, pen, next);
  } else {
    BreakAll<Wide>(widths, spc, lim, pen, next);
  }
  std::vector<std::vector<std::string>> lines;
  ForEachLine(next.data(), n, [&](size_t i, size_t end) {
    lines.emplace_back(words.begin() + static_cast<ptrdiff_t>(i),
                       words.begin() + static_cast<ptrdiff_t>(end));
  });
  return lines;
}

}  // namespace gridtext
