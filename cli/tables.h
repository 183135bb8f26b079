// Records made into tables: each file's first record its header, a header
// equal to the table's continuing it and any other starting a new table;
// short records filled out with empty cells, the columns picked, each column
// aligned by what all its cells hold, cells made visible. Nothing is written
// before Render, so that an input that fails later prints no partial table.
//
//   cli::Tables tables(settings, sink, layout);
//   tables.StartFile("a.tsv");
//   tables.Add(fields);            // for each record
//   std::string error = tables.Finish();  // "" or "a.tsv: no column 'x'"
//   tables.Render();
#ifndef GRIDTEXT_CLI_TABLES_H_
#define GRIDTEXT_CLI_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/records.h"
#include "gridtext/flat_array.h"
#include "gridtext/sink.h"
#include "gridtext/table.h"

namespace cli {

class Tables {
 public:
  // `layout` holds the settings every table shares (frame, wrapping, fitting,
  // truncation); the alignments and header forms are chosen here per table.
  // The settings and the sink must outlive the object.
  Tables(const Settings& settings, gridtext::Sink& out, gridtext::Options layout);

  // A file starts: unless -H, its first record is a header. `name` is kept
  // for messages.
  void StartFile(std::string_view name);

  // One record, copied. A header that ends a table makes that table, and an
  // error in it is kept for Finish to return.
  void Add(Fields fields);

  // Ends the table being gathered and makes it. Returns "" or, when --columns
  // names a column that it lacks, "NAME: no column ..." (NAME the file its
  // header came from, shown as in messages). After an error nothing more may
  // be added.
  std::string Finish();

  // Writes every table in order, a blank line between two.
  void Render();

 private:
  // The records of the table being gathered: their fields' bytes one after
  // another, where each field ends, and how many fields each record has. The
  // library's flat arrays: a large input is touched a huge page at a time
  // and never copied as it grows.
  struct Gathered {
    gridtext::internal::FlatArray<char> text;
    gridtext::internal::FlatArray<size_t> ends;
    gridtext::internal::FlatArray<uint32_t> counts;
    size_t widest = 0;
    bool hasHeader = false;
    std::string file;
    // Per column: what its non-empty data cells are so far.
    enum Cells : uint8_t { kNoneYet, kNumbers, kNotAllNumbers };
    std::vector<uint8_t> cells;
    std::string_view field(size_t i) const {
      size_t from = i == 0 ? 0 : ends[i - 1];
      return {text.data() + from, ends[i] - from};
    }
  };

  bool sameHeader(Fields fields) const;
  std::string pickColumns(std::vector<size_t>* picked) const;

  const Settings& settings_;
  gridtext::Sink& out_;
  gridtext::Options layout_;
  bool headerNext_ = false;
  std::string file_;   // the file being read
  std::string error_;  // the first error, which stops the gathering
  Gathered g_;
  std::vector<gridtext::Table> tables_;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_TABLES_H_
