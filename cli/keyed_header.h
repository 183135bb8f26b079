// Keyed records (JSON objects) given to Tables as a file's records are: the
// records kept until the file's header of keys is settled (at its end, or
// with --stream=N once its first N records are in, one with N = 0), then
// that header and the records after it.
#ifndef GRIDTEXT_CLI_KEYED_HEADER_H_
#define GRIDTEXT_CLI_KEYED_HEADER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/record_spool.h"
#include "cli/records.h"

namespace cli {

class Tables;

class KeyedHeader final : public KeyedRecords {
 public:
  // `showNewColumn`: whether --columns shows a key first seen after the
  // header is settled. Both must outlive the object.
  KeyedHeader(const Settings& settings, Tables& tables, bool showNewColumn)
      : settings_(settings), tables_(tables), showNewColumn_(showNewColumn) {}

  // A later record with a key the header lacks adds its column with
  // --stream (Tables::AddKeys), or is bad without GrowsColumns, unless
  // --columns would not show it.
  bool AddKeyed(Fields keys, Fields fields, int64_t line) override;
  bool EndKeyed(Fields keys) override;
  // --stream: the input has paused; records kept settle the header as the
  // keys so far. False when that stops the run.
  bool Settle();

 private:
  // Makes keys[0, count_) the header of the records kept, and hands them to
  // the tables after it.
  bool settle(Fields keys);

  const Settings& settings_;
  Tables& tables_;
  const bool showNewColumn_;
  // The file's records until its header is settled, and how many keys they
  // have; once it is, how many the header has.
  RecordSpool rows_;
  size_t count_ = 0;
  std::vector<std::string> keys_;  // until settled: the keys so far, for Settle
  bool settled_ = false;
};

}  // namespace cli

#endif  // GRIDTEXT_CLI_KEYED_HEADER_H_
