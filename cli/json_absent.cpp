// NewJsonReader for a gridtext built without simdjson.
#include "cli/json_reader.h"

namespace cli {

std::unique_ptr<RecordReader> NewJsonReader(const JsonOptions&, KeyedRecords&) { return nullptr; }

}  // namespace cli
