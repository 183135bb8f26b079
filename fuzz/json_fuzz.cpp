// Fuzzes the JSON reader. The first byte picks whether objects' keys are a
// header, whether nested objects are flattened and how the rest is cut into
// pieces. Checks that the input read whole and read in pieces gives the
// same records and fault; that the reader accepts exactly what a plain
// check finds valid, one value or a value a line, and that each fault it
// reports is explained by that check or its own rules, never by the
// parser's fallback; that keyed records fit their keys, which only grow;
// and that an array read element by element gives the records its elements,
// as the plain check finds them, give as JSON lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input.h"
#include "cli/json_check.h"
#include "cli/json_reader.h"
#include "fuzz/fuzz_check.h"

namespace {

struct Reading {
  std::vector<std::string> events;
  std::string fault;
  bool operator==(const Reading&) const = default;
};

class Keyed final : public cli::KeyedRecords {
 public:
  explicit Keyed(Reading& r) : r_(r) {}
  bool AddKeyed(cli::Fields keys, cli::Fields fields, int64_t line) override {
    GRIDTEXT_CHECK(!fields.empty() && fields.size() <= std::max<size_t>(keys.size(), 1));
    GRIDTEXT_CHECK(keys.size() >= keys_.size());
    for (size_t i = 0; i < keys_.size(); ++i) GRIDTEXT_CHECK(keys[i] == keys_[i]);
    keys_.assign(keys.begin(), keys.end());
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "k" + s.
    std::string e = "k";
    e += std::to_string(line);
    for (std::string_view f : fields) e.append(1, '\x1f').append(f);
    r_.events.push_back(std::move(e));
    return true;
  }
  bool EndKeyed(cli::Fields keys) override {
    GRIDTEXT_CHECK(keys.size() >= keys_.size());
    keys_.clear();
    std::string e = "end";
    for (std::string_view k : keys) e.append(1, '\x1f').append(k);
    r_.events.push_back(std::move(e));
    return true;
  }

 private:
  Reading& r_;
  std::vector<std::string> keys_;
};

Reading Read(std::string_view text, bool header, bool flatten, size_t step) {
  Reading r;
  Keyed keyed(r);
  cli::JsonOptions options{header, "~", {}};
  options.flatten = flatten;
  std::unique_ptr<cli::RecordReader> reader = cli::NewJsonReader(options, keyed);
  cli::RecordStream stream(*reader, [&](const cli::Record& rec) {
    GRIDTEXT_CHECK(!rec.fields.empty());
    std::string e = "r";
    e += std::to_string(rec.line);
    for (std::string_view field : rec.fields) e.append(1, '\x1f').append(field);
    r.events.push_back(std::move(e));
    return true;
  });
  stream.StartFile();
  for (size_t at = 0, n = 1; at < text.size(); at += n, n = n % step + 1) {
    stream.Feed(text.substr(at, n));
  }
  stream.EndFile();
  r.fault = stream.Fault();
  return r;
}

bool Blank(std::string_view s) {
  for (char c : s) {
    if (!cli::IsJsonSpace(c)) return false;
  }
  return true;
}

// One value and white space.
bool OneValue(std::string_view s) {
  const cli::JsonCheck c = cli::CheckJsonValue(s);
  return c.outcome == cli::JsonCheck::kValue && Blank(s.substr(c.at));
}

bool ValueALine(std::string_view s) {
  for (size_t from = 0; from <= s.size();) {
    size_t nl = s.find('\n', from);
    if (nl == std::string_view::npos) nl = s.size();
    const std::string_view line = s.substr(from, nl - from);
    if (!Blank(line) && !OneValue(line)) return false;
    from = nl + 1;
  }
  return true;
}

// The elements of the array that `s` holds, as the plain check finds them,
// one a line, their line breaks made spaces.
std::string ElementsAsLines(std::string_view s) {
  std::string lines;
  size_t i = s.find('[') + 1;
  for (;;) {
    while (cli::IsJsonSpace(s[i]) || s[i] == ',') ++i;
    if (s[i] == ']') return lines;
    const size_t size = cli::CheckJsonValue(s.substr(i)).at;
    std::string element(s.substr(i, size));
    for (char& c : element) c = c == '\n' ? ' ' : c;
    lines += element + '\n';
    i += size;
  }
}

// A reading's events without their lines.
std::vector<std::string> WithoutLines(std::vector<std::string> events) {
  for (std::string& e : events) {
    if (e[0] == 'k' || e[0] == 'r') e.erase(1, e.find('\x1f') - 1);
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool header = (data[0] & 1) != 0;
  const bool flatten = (data[0] & 0x80) != 0;
  const size_t step = 1 + ((data[0] >> 1) & 0x3F);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const Reading whole = Read(text, header, flatten, text.size() + 1);
  GRIDTEXT_CHECK(Read(text, header, flatten, step) == whole);

  std::string_view body = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
  // An array whose first element is an object is one value, never JSON lines.
  const size_t open = body.find_first_not_of(" \t\n\r");
  const size_t first = open == std::string_view::npos ? open : body.find_first_not_of(" \t\n\r", open + 1);
  const bool ofRecords = first != std::string_view::npos && body[open] == '[' && body[first] == '{';
  const bool valid = Blank(body) || OneValue(body) || (!ofRecords && ValueALine(body));
  if (whole.fault.empty()) {
    GRIDTEXT_CHECK(valid);
    if (ofRecords) {
      GRIDTEXT_CHECK(WithoutLines(Read(ElementsAsLines(body), header, flatten, step).events) == WithoutLines(whole.events));
    }
    return 0;
  }
  // "LINE:COL: what"
  const size_t colon = whole.fault.find(": ");
  GRIDTEXT_CHECK(colon != std::string::npos);
  const std::string_view what = std::string_view(whole.fault).substr(colon + 2);
  GRIDTEXT_CHECK(!valid);
  bool explained = false;
  for (std::string_view known : {"expected ", "unterminated string", "unescaped control character",
                                 "invalid ", "unpaired surrogate", "nested too deeply",
                                 "text after the JSON value"}) {
    explained = explained || what.starts_with(known);
  }
  GRIDTEXT_CHECK(explained);
  return 0;
}
