// The wrapping form the table uses: lines as offsets into the text, with
// scratch space kept from one call to the next, so that wrapping the cells of
// a table allocates once rather than once a line.
#ifndef GRIDTEXT_WRAP_INTERNAL_H_
#define GRIDTEXT_WRAP_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gridtext::internal {

// A line: bytes [begin, begin + size) of LineWrapper::Text().
struct LineSpan {
  size_t begin, size;
};

// Room for scratch arrays; large blocks are asked to sit on huge pages, since
// first touching each small page of them costs more than the breaking does.
// Throws std::bad_alloc when there is no room.
void* AllocateScratch(size_t bytes);
void FreeScratch(void* p);

// An array of trivial values that keeps its room between calls and leaves
// what it hands out uninitialised (it is written before it is read).
template <class T>
class ScratchArray {
 public:
  ScratchArray() = default;
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;
  ~ScratchArray() { FreeScratch(data_); }

  T* Get(size_t n) {
    if (n > size_) {
      Release();
      data_ = static_cast<T*>(AllocateScratch(n * sizeof(T)));
      size_ = n;
    }
    return data_;
  }
  void Release() {
    FreeScratch(data_);
    data_ = nullptr;
    size_ = 0;
  }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
};

// What the wrapper does with a word wider than the limit.
enum class LongWords {
  kRaiseLimit,  // as WrapString: the limit rises to the widest word
  kBreak,       // the word is broken into pieces no wider than the limit
};

// How the wrapper measures words.
enum class Words {
  kAsWritten,  // as WrapString does: escape sequences by their bytes
  // As the table shows them: by DisplayWidth (colour sequences count
  // nothing); a word that shows nothing is joined, with the space between,
  // to the word before it (or after it, when first), so that it never makes
  // a line of its own; and a long word is broken where it bends, a value
  // never (RankBreaks).
  kAsShown,
};

class LineWrapper {
 public:
  // Wraps s exactly as WrapString(s, lim) does (with Words::kAsShown, its
  // words measured as Words says) and returns the limit used.
  // Afterwards Lines() gives the lines as offsets into Text(), which is s
  // itself when s holds no '\n', else an internal copy with '\n' turned into
  // ' '. Valid until the next call; s must outlive that when it is returned
  // as Text().
  //
  // With LongWords::kBreak, a word wider than lim is broken into pieces as
  // wide as fit, cut only where Cutter allows (never inside a code point,
  // before a zero-width one or inside an escape sequence found within the
  // word); pieces are measured as words are (escapes by their bytes). A
  // character of such a word wider than lim raises lim to its width, as a
  // word does in the ordinary wrap (a negative lim counts as 0); with
  // Words::kAsShown pieces are measured as they show, a word is broken
  // where it bends first (RankBreaks), and a value is kept whole and raises
  // lim as a wide character does. The breaker
  // then places words and pieces as it places words, with no space between
  // two pieces of one word: a line's text is still bytes [begin, begin +
  // size) of Text(), and consecutive lines are separated by the space that
  // stood between them, or by nothing inside a word. Returns the limit
  // used; every line is at most that wide, save where the breaker's penalty
  // for a long line (100000) is below what that line saves in the lines
  // around it, which takes limits of some hundreds of columns, as in the
  // ordinary wrap. When no word is wider than lim the result is the
  // ordinary wrap's.
  int64_t Wrap(std::string_view s, int64_t lim, LongWords longWords = LongWords::kRaiseLimit,
               Words words = Words::kAsWritten);

  std::string_view Text() const { return text_; }
  std::span<const LineSpan> Lines() const { return {lineData_, lineCount_}; }

 private:
  // Records the lines that next gives, word k starting at byte at(k) and a
  // line that stops before word k ending at byte stopBefore(k).
  template <class Index, class At, class Stop>
  void SetLines(const Index* next, size_t n, At at, Stop stopBefore);
  // Wrap's narrow path with the words wider than lim broken.
  template <class At>
  int64_t WrapPieces(const int32_t* sums, size_t n, At at, int64_t lim, Words words);
  void ReleaseScratch();

  std::string copy_;  // the text with line breaks as spaces, when it had any
  std::string_view text_;
  ScratchArray<LineSpan> lines_;
  const LineSpan* lineData_ = nullptr;
  size_t lineCount_ = 0;
  // Per word: the running sum of widths and spaces, where the word starts
  // (only once a word's width differs from its length: until then the sums
  // say it), the least cost of the text from it and the word after its line.
  ScratchArray<int32_t> sums_;
  ScratchArray<uint32_t> starts_;
  ScratchArray<int32_t> costs_;
  ScratchArray<uint32_t> next_;
  std::vector<uint32_t> window_;  // ring buffer of the breaker's candidates in reach
  // With words broken: per word or piece, the running sums with the spacing
  // before each, where it starts and that spacing (0 inside a word).
  std::vector<int32_t> pieceSums_;
  std::vector<uint32_t> pieceStarts_;
  std::vector<uint8_t> pieceLeads_;
};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_WRAP_INTERNAL_H_
