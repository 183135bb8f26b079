// The record view of a table (Options::expanded): each data row a block of
// its own, a rule naming the record, then a line for each of its cells with
// the column's header, the separator and the value. A table of two columns,
// names and values, as the record plan sizes them, its lines printed by the
// table's printer. Internal to gridtext.
//
//   +-[ 1 ]---+---------------+
//   | VERSION | 4.10          |
//   | NAME    | Warty Warthog |
//   +-[ 2 ]---+---------------+
//   ...
//   +---------+---------------+
//
// Where half the width cannot hold the names' words, each name stands on
// lines of its own above its value, which is indented:
//
//   +-[ 1 ]---------+
//   | VERSION       |
//   |   4.10        |
//   | NAME          |
//   |   Warty       |
//   |   Warthog     |
#ifndef GRIDTEXT_RECORD_VIEW_H_
#define GRIDTEXT_RECORD_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/column_plan.h"
#include "gridtext/cut.h"
#include "gridtext/layout.h"
#include "gridtext/printer.h"
#include "gridtext/sink.h"
#include "gridtext/style.h"
#include "gridtext/table.h"
#include "gridtext/wrap_internal.h"

namespace gridtext {

class RecordView {
 public:
  using Width = RecordPlan::Width;

  // The names are the store's header cells as they stand (as the table
  // prints them, titles and all), taken now: the store may let them go
  // afterwards. `fitWidth` is the table's (0: no limit).
  RecordView(const CellStore& store, const Options& options, const Style& style, int64_t fitWidth, Width width);
  ~RecordView();

  // The options its frame is drawn with: the rule between records and the
  // one under the names are drawn whatever the table's rows get.
  static Options FrameOptions(const Options& table);

  // Writes the store's data rows as records, numbered on from those written
  // before. With kOfRows the sink is told the size first.
  void printRows(const CellStore& store, Sink& out);
  // The bottom rule, where the style and borders draw one; nothing when no
  // record was written.
  void printEnd(Sink& out);
  bool printedAny() const { return next_ > first_; }
  // Records numbered from `first` on: a stream's after its table's rows.
  void numberFrom(size_t first) { next_ = first_ = first; }
  // The header cells it has names for; a streamed table's store holds
  // placeholders for these, then the cells added since (growColumns).
  size_t names() const { return names_.size(); }

 private:
  // The widest run of the rows' values that wrapping never breaks.
  static int64_t ValueLeast(const CellStore& store);
  // The widest word of a name, as printed.
  int64_t NameWords(const CellStore& store) const;
  // Splits `line` into lines no wider than `room` by what they show,
  // appended to `out`: whole words where they fit, other words broken,
  // values only where wider than `whole` (0: never), there broken at it,
  // their later lines marked (BreakAtRoom).
  void wrap(std::string_view line, int64_t room, int64_t whole, bool colours, std::vector<LaidLine>& out);
  // The value lines from `first` on indented under their name, made anew
  // in indented_ (an empty value, none).
  void indent(size_t first);
  // The names of the header cells it has none for yet, wrapped (or cut) to
  // `room` where wider (0: no limit).
  void takeNames(const CellStore& store, int64_t room);
  // The lines of every value of the store's rows, in valueLines_.
  void layOutValues(const CellStore& store);
  // The frame and its printer for values `valueWidth` wide, into `out`.
  void frameFor(int64_t valueWidth, Sink& out);
  // Each record's rule and field rows, printed or, kBound, counted.
  template <bool kBound>
  size_t eachRecord(const CellStore& store);

  Options options_;  // the table's, with what the frame needs
  Style style_;
  RecordPlan plan_;
  bool truncate_;
  bool named_;  // whether the table has a header: without, a block is its values alone
  bool numbered_;  // named by the columns' numbers (numberFields, without a header)
  int64_t nameWidth_ = 0;
  std::string nameText_;                       // the names' lines, as printed: colours carried and closed
  struct NameSpan {
    size_t at, size;
    int64_t width;
  };
  std::vector<std::vector<NameSpan>> nameSpans_;  // per column, where its name's lines are in nameText_
  std::vector<std::vector<LaidLine>> names_;      // and those lines
  std::vector<LaidLine> valueLines_;           // the values' lines, cell after cell
  std::vector<size_t> valueEnds_;              // where each cell's lines end in valueLines_
  std::vector<std::string_view> own_;          // layOutValues' scratch
  std::deque<std::string> made_;               // the lines of values broken at the room, marked
  std::vector<internal::BrokenPiece> broken_;  // and where they break
  std::vector<internal::LineSpan> spans_;      // wrap's lines
  std::string indented_;                       // the values' lines indented, names above them
  struct Indented {
    size_t line, at;  // valueLines_'s line, its text in indented_
  };
  std::vector<Indented> indents_;
  internal::LineWrapper wrapper_;
  std::unique_ptr<Layout> frame_;   // the block being written's
  std::unique_ptr<Printer> printer_;
  int64_t frameWidth_ = -1;  // frame_'s values' width
  Sink* sink_ = nullptr;     // printer_'s
  size_t next_ = 1;          // the next record's number
  size_t first_ = 1;         // the first's
  size_t blockFirst_ = 1;    // the number of the first record of the block being written
};

}  // namespace gridtext

#endif  // GRIDTEXT_RECORD_VIEW_H_
