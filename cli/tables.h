// Records made into tables: each file's first record its header, a header
// equal to the table's continuing it and any other starting a new table;
// short records filled out with empty cells, the columns picked, each column
// aligned by what its cells hold, cells made visible.
//
// Without --stream nothing is written before Render, so that an input that
// fails later prints no partial table, and each column's alignment comes
// from all its cells. With --stream=N a table is made from its header and
// first N records (with 0, the first), which set its widths and alignments,
// and written from then on as its records arrive, its columns widening as
// the library's streamed tables do; it is closed with its bottom rule when
// it ends, when a record is bad or when reading fails.
//
//   cli::Tables tables(settings, sink, layout);
//   tables.StartFile("a.tsv");
//   tables.Add(fields, line);  // for each record, until it returns false
//   tables.Finish();           // false: tables.Error() says why
//   tables.Render();
#ifndef GRIDTEXT_CLI_TABLES_H_
#define GRIDTEXT_CLI_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/records.h"
#include "gridtext/flat_array.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"

namespace cli {

class Tables final : public KeyedRecords {
 public:
  // `layout` holds the settings every table shares (frame, wrapping, fitting,
  // truncation); the alignments and header forms are chosen here per table.
  // The settings and the sink must outlive the object.
  Tables(const Settings& settings, gridtext::Sink& out, gridtext::Options layout);

  // A file starts: unless -H, its first record is a header. `name` is kept
  // for messages.
  void StartFile(std::string_view name);

  // One record, which starts on `line` of its file. Returns false when it
  // stops the run, with Error() saying why: a header that ends a table whose
  // --columns it lacks, or with --stream a record wider than its table
  // (unless --columns names the columns one by one), after which the table
  // is closed.
  bool Add(Fields fields, int64_t line);

  // A record of a file whose header is its keys (JSON objects): kept until
  // the header is settled, at EndKeyed or with --stream=N once the file's
  // first N records (one with N = 0) are in, and then given to Add after
  // that header, as a file's records would be. A later record with a key
  // the header lacks is bad with --stream, unless --columns has no range to
  // the last column, which alone would show it.
  bool AddKeyed(Fields keys, Fields fields, int64_t line) override;
  bool EndKeyed(Fields keys) override;

  // Ends the table being gathered and makes it, and with --stream writes it
  // to its end. Returns false when --columns names a column that it lacks.
  bool Finish();

  // Without --stream: writes every table in order, a blank line between two.
  void Render();

  // The first error, one line without the program's name: "NAME: no column
  // ..." or "NAME:LINE: ..." (NAME the file, shown as in messages), or "".
  const std::string& Error() const { return error_; }
  // The exit status that error calls for: 2 for a column, 1 for a record.
  int Status() const { return status_; }

 private:
  // Whole records one after another in blocks of their own memory mappings,
  // so that each block goes back to the system once its records are in the
  // table: the table and the records it is made from are never all held at
  // once.
  class Blocks {
   public:
    // A record as kept: where each field starts in its text and where the
    // last ends, 32 bits each unless the text is longer.
    class Record {
     public:
      size_t size() const { return count_; }
      std::string_view operator[](size_t i) const {
        const size_t from = at(i);
        return {text_ + from, at(i + 1) - from};
      }

     private:
      friend class Blocks;
      size_t at(size_t i) const {
        if (!wide_) {
          uint32_t e;
          std::memcpy(&e, starts_ + 4 * i, 4);
          return e;
        }
        uint64_t e;
        std::memcpy(&e, starts_ + 8 * i, 8);
        return e;
      }
      const char* starts_;
      const char* text_;
      uint32_t count_;
      bool wide_;
    };

    Blocks() = default;
    Blocks(Blocks&& o) noexcept;
    Blocks& operator=(Blocks&& o) noexcept;
    ~Blocks();
    // Copies a record whose fields' bytes come to `text`.
    void push(Fields fields, size_t text);
    size_t records() const { return records_; }
    // Calls fn(record) for each record in order, freeing each block as it
    // is done with; no records are left.
    template <class F>
    void drain(F&& fn);

   private:
    struct Block {
      char* data;
      size_t size, used;
    };
    void grow(size_t bytes);  // a block with room for `bytes`
    void release();
    std::vector<Block> blocks_;
    size_t records_ = 0;
  };

  // A header's fields one after another: a string each would cost more than
  // a header of many short fields holds.
  struct Header {
    gridtext::internal::FlatArray<char> text;
    gridtext::internal::FlatArray<size_t> ends;
    size_t size() const { return ends.size(); }
    std::string_view operator[](size_t i) const {
      const size_t from = i == 0 ? 0 : ends[i - 1];
      return {text.data() + from, ends[i] - from};
    }
  };

  // The table being gathered: its header, its records, and per column what
  // its non-empty data cells are so far.
  struct Gathered {
    Header header;
    bool hasHeader = false;
    Blocks rows;
    size_t widest = 0;
    std::string file;
    enum Cells : uint8_t { kNoneYet, kNumbers, kNotAllNumbers };
    std::vector<uint8_t> cells;
  };

  bool sameHeader(Fields fields) const;
  void gather(Fields fields);
  // picked_ for the table gathered, or false with the error kept.
  bool pickColumns();
  gridtext::Table makeTable();
  // The cells of `fields` as the table takes them: picked, filled out, made
  // visible, a header titled; the views last until the next call.
  template <class Cells>
  std::span<const std::string_view> shown(const Cells& fields, bool header);
  template <class Cells>
  void put(gridtext::Table& table, const Cells& fields, bool header);
  // --stream: makes the gathered table and hands it what was gathered, so
  // that it starts writing.
  bool start();
  bool streamRecord(Fields fields, int64_t line);
  // --stream: writes the table being made or written to its end.
  bool endStreamed();
  bool fail(std::string message, int status);
  // Makes keys[0, keyed_.count) the header of the keyed records kept, and
  // hands them to Add after it.
  bool settleKeys(Fields keys);

  const Settings& settings_;
  gridtext::Sink& out_;
  gridtext::Options layout_;
  bool headerNext_ = false;
  std::string file_;   // the file being read
  std::string error_;  // the first error, which stops the run
  int status_ = 0;
  Gathered g_;
  std::vector<size_t> picked_;  // the gathered table's columns, in order
  std::vector<std::string_view> row_;  // shown's
  std::vector<std::string> kept_;      // shown's: the text it made
  std::vector<gridtext::Table> tables_;  // without --stream, made and not yet written
  // With --stream, the table writing its records, once it has started, and
  // whether a record wider than what it was made from loses fields that
  // --columns asks for (its ranges run to the last column).
  std::optional<gridtext::Table> streamed_;
  bool toLastColumn_ = false;
  size_t tablesWritten_ = 0;
  // A keyed file's records until its header is settled, and how many keys
  // they have; once it is, how many the header has. Whether --columns shows
  // a key that is new after that.
  struct Keyed {
    Blocks rows;
    size_t count = 0;
    bool settled = false;
    bool toLastColumn = false;
  } keyed_;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_TABLES_H_
