// Fuzzes the CSV reader. The first byte picks the delimiter and how the rest
// is cut into pieces for the streaming reader. Checks that the records read
// whole and read in pieces agree (records and the line of an open quote), and
// that writing the records back as CSV and reading that gives them again;
// and that each field's safe form is what NeedsSafeCell says, and stays as
// it is when shown again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_reader.h"
#include "cli/input.h"
#include "gridtext/text.h"
#include "fuzz/fuzz_check.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

Records ReadWhole(std::string_view text, char delimiter, int64_t* unterminated) {
  Records records;
  cli::CsvReader reader(delimiter);
  cli::ReadResult r = reader.Read(text, /*last=*/true, 0, [&](const cli::Record& rec) {
    records.emplace_back(rec.fields.begin(), rec.fields.end());
    return true;
  });
  GRIDTEXT_CHECK(r.unterminated >= 0 || r.consumed == text.size());
  *unterminated = r.unterminated >= 0 ? r.unterminated + 1 : 0;
  return records;
}

// Every field quoted, so that empty records, marks and spaces survive.
std::string WriteCsv(const Records& records, char delimiter) {
  std::string out;
  for (size_t i = 0; i < records.size(); ++i) {
    for (size_t j = 0; j < records[i].size(); ++j) {
      if (j > 0) out += delimiter;
      out += '"';
      for (char c : records[i][j]) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += i % 2 == 0 ? "\r\n" : "\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char delimiters[] = {',', ';', '\t', '|'};
  const char delimiter = delimiters[data[0] & 3];
  const size_t step = 1 + (data[0] >> 2);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Records streamed;
  cli::CsvReader reader(delimiter);
  cli::RecordStream stream(reader, [&](const cli::Record& rec) {
    streamed.emplace_back(rec.fields.begin(), rec.fields.end());
    return true;
  });
  stream.StartFile();
  for (size_t at = 0, n = 1; at < text.size(); at += n, n = n % step + 1) {
    stream.Feed(text.substr(at, n));
  }
  const int64_t streamedOpen = stream.EndFile();

  std::string_view body = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
  int64_t open = 0;
  const Records records = ReadWhole(body, delimiter, &open);
  GRIDTEXT_CHECK(streamed == records);
  GRIDTEXT_CHECK(streamedOpen == open);
  for (const auto& r : records) {
    GRIDTEXT_CHECK(!r.empty());
    for (const std::string& field : r) {
      const std::string shown = gridtext::SafeCell(field);
      GRIDTEXT_CHECK(gridtext::NeedsSafeCell(field) == (shown != field));
      GRIDTEXT_CHECK(gridtext::SafeCell(shown) == shown);
    }
  }

  int64_t reopened = 0;
  GRIDTEXT_CHECK(ReadWhole(WriteCsv(records, delimiter), delimiter, &reopened) == records);
  GRIDTEXT_CHECK(reopened == 0);
  return 0;
}
