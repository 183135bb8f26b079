// The record view of a table (Options::expanded): each data row a block of
// its own, a rule naming the record, then a line for each of its cells with
// the column's header, the separator and the value. Internal to gridtext.
//
//   +-[ 1 ]---+---------------+
//   | VERSION | 4.10          |
//   | NAME    | Warty Warthog |
//   +-[ 2 ]---+---------------+
//   ...
//   +---------+---------------+
#ifndef GRIDTEXT_RECORD_VIEW_H_
#define GRIDTEXT_RECORD_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gridtext/cell_store.h"
#include "gridtext/colour.h"
#include "gridtext/layout.h"
#include "gridtext/sink.h"
#include "gridtext/style.h"
#include "gridtext/table.h"
#include "gridtext/wrap_internal.h"

namespace gridtext {

class RecordView {
 public:
  // How wide the blocks are. kOfRows: as the widest value of the rows,
  // which come all at once. A stream's, whose rows come a few at a time:
  // kFromFirst, as the widest of the first rows (the kept ones; at least
  // two, and at most the room), later values wrapped to that; kRoom, as the
  // room values have (for rows that come one at a time from the first), or
  // without a limit as the first rows and widened by later ones.
  enum class Width { kOfRows, kFromFirst, kRoom };

  // The names are the store's header cells as they stand (as the table
  // prints them, titles and all), taken now: the store may let them go
  // afterwards. `fitWidth` is the table's (0: no limit).
  RecordView(const CellStore& store, const Options& options, const Style& style, int64_t fitWidth, Width width);

  // The options its frame is drawn with: the rule between records and the
  // one under the names are drawn whatever the table's rows get.
  static Options FrameOptions(const Options& table);

  // Writes the store's data rows as records, numbered on from those written
  // before. With kOfRows the sink is told the size first, and nothing that
  // can run out of memory happens once the first piece is out.
  void printRows(const CellStore& store, Sink& out);
  // The bottom rule, where the style and borders draw one; nothing when no
  // record was written.
  void printEnd(Sink& out);
  bool printedAny() const { return next_ > 1; }

 private:
  struct Piece {  // a line of a name or a value: a view into the store's text, or into a name
    const char* data;
    uint32_t size;     // lines are shorter than 2 GiB
    uint32_t width : 31;
    uint32_t cut : 1;  // truncated: "…" follows
    std::string_view text() const { return {data, size}; }
  };
  static Piece MakePiece(std::string_view text, int64_t width, bool cut) {
    return {text.data(), static_cast<uint32_t>(text.size()), static_cast<uint32_t>(width), cut};
  }
  struct Name {  // a line of a name, as printed: colours carried and closed
    std::string text;
    int64_t width;
  };
  // Splits `line` into pieces no wider than `room` by what they show,
  // appended to `out`: whole words where they fit, other words broken,
  // values never.
  void wrap(std::string_view line, int64_t room, std::vector<Piece>& out);
  // The names of the header cells, wrapped (or cut) to `room` where wider
  // (0: no limit).
  void takeNames(const CellStore& store, int64_t room);
  // The lines of every value of the store's rows, in valueLines_.
  void layOutValues(const CellStore& store);
  // The bytes of the lines of the records laid out, written to `sink` too
  // with kPrint.
  template <bool kPrint>
  size_t eachLine(const CellStore& store, const Layout& frame, Sink& sink);
  // Record `number`'s rule, in line_.
  void labelRule(const Layout& frame, const RuleText& rule, size_t number);
  // A line of a cell: a line of its name and one of its value, either of
  // which may be missing, made or counted in `out`.
  template <class Out>
  void fieldLine(Out& out, const Layout& frame, const Name* name, const Piece* value);
  // `valueWidth`, or wider where the label of record `last` needs it.
  int64_t labelled(int64_t valueWidth, size_t last) const;
  // The frame of names `nameWidth` wide beside values `valueWidth` wide.
  Layout frameOf(int64_t nameWidth, int64_t valueWidth) const;

  Options options_;  // the table's, with what the frame needs
  Style style_;
  Width width_;
  int64_t fixed_ = 0;  // a stream's value width, once its first rows are out
  bool truncate_;
  bool named_;  // whether the table has a header: without, a block is its values alone
  int64_t room_;  // the widest a value line may be; 0 for no limit
  int64_t nameWidth_ = 0;
  std::vector<std::vector<Name>> names_;       // per column, its name's lines
  std::vector<Piece> valueLines_;              // the values' lines, cell after cell
  std::vector<size_t> valueEnds_;              // where each cell's lines end in valueLines_
  std::vector<std::string_view> own_;          // layOutValues' scratch
  internal::LineWrapper wrapper_;
  internal::ColourCarry carry_;  // the colour a value's lines carry
  std::string line_;  // the line being made
  std::string lastRule_;  // printEnd's, made with the frame of the last rows
  size_t next_ = 1;       // the next record's number
  size_t blockFirst_ = 1;  // the number of the first record of the block being written
};

}  // namespace gridtext

#endif  // GRIDTEXT_RECORD_VIEW_H_
