#include "cli/json_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/json_check.h"
#include "cli/json_compact.h"
#include "cli/json_split.h"

namespace cli {
namespace {

namespace od = simdjson::ondemand;

constexpr std::string_view kTextAfter = "text after the JSON value (JSON lines hold one value a line)";

size_t SkipSpace(std::string_view t, size_t i, size_t end) {
  while (i < end && IsJsonSpace(t[i])) ++i;
  return i;
}

class JsonReader final : public RecordReader {
 public:
  JsonReader(const JsonOptions& options, KeyedRecords& keyed) : options_(options), keyed_(keyed) {
    named_ = options.flatten;
    for (const std::string& name : options.paths) {
      for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\') {
          ++i;
        } else if (name[i] == '.') {
          flattened_.insert(name.substr(0, i));
        }
      }
      named_ = named_ || name.find_first_of(".\\") != std::string::npos;
    }
    startKeys();
  }

  ReadResult Read(std::string_view text, bool last, int64_t firstLine,
                  const RecordFn& onRecord) override;

 private:
  // One value over the whole file, a value a line, or the elements of an
  // array, which are read one at a time.
  enum class Mode { kUndecided, kOneValue, kLines, kElements };
  // Where the reading of an array's elements stands: before its '[', after
  // it, after an element, after a ',', after its ']'.
  enum class InArray { kBefore, kFirst, kNext, kElement, kClosed };
  // Keyed records, their columns their keys (and `value`), or records of
  // fields, as the first record is an array.
  enum class Kind { kNone, kKeyed, kFields };
  // A cell: a view of the input or of the parser's strings, or the piece of
  // scratch_ from `scratchAt` when that is set.
  struct Cell {
    std::string_view text;
    size_t scratchAt = std::string::npos;
  };
  // Why a record's reading failed: the parser's error, or a token it passed
  // that is not JSON; or else one of ours (`what`) at `at`, an offset in the
  // text parsed.
  struct Failure {
    simdjson::error_code code = simdjson::SUCCESS;
    std::string_view what;
    size_t at = 0;
  };
  enum class Outcome { kRecord, kStop, kFailed };

  void decide(std::string_view text, bool last, ReadResult& r);
  void readWhole(std::string_view text, int64_t firstLine, ReadResult& r);
  void readElements(std::string_view text, bool last, int64_t firstLine, ReadResult& r);
  void readLines(std::string_view text, bool last, int64_t firstLine, ReadResult& r);
  void endFile(ReadResult& r);
  void startKeys();
  // A copy of the `size` bytes at `text` followed by SIMDJSON_PADDING spaces,
  // which the parser may read.
  const char* padded(const char* text, size_t size);

  Outcome record(od::document& doc, const char* begin, size_t size, int depth, int64_t line);
  Outcome take(od::document& doc, const char* begin, size_t size, int depth, int64_t line);
  // The members of `object` as cells, in the columns of their keys or, with
  // paths in use, of their paths under path_; `position` counts the cells
  // of the record so far.
  bool readObject(od::object& object, int depth, size_t& position);
  bool readArray(od::array& array, int depth);
  template <class V>
  bool cellOf(V& v, od::json_type type, int depth, Cell& cell);
  Cell& cellAt(size_t column);
  size_t columnOf(std::string_view key, size_t position);
  Outcome emit(int64_t line);
  // Reads the `size` bytes at `text` as one record at `depth`, starting on
  // `line`, from a padded copy; kFailed with the failure kept, also for a
  // value larger than the parser takes.
  Outcome parse(const char* text, size_t size, int depth, int64_t line);
  bool fail(simdjson::error_code code) {
    // The parser's allocation failing is memory running out, as anywhere else.
    if (code == simdjson::MEMALLOC) throw std::bad_alloc();
    failure_ = {code, {}, 0};
    return false;
  }
  Outcome failed(simdjson::error_code code) {
    fail(code);
    return Outcome::kFailed;
  }

  // Sets the fault of `r` from failure_ for `value`, the text one parsing
  // was given, which starts `base` bytes into `text` (a line's start there
  // being `lineStart`); `consumed` and `lines` stay as they are.
  void fault(std::string_view text, size_t lineStart, size_t base, std::string_view value,
             ReadResult& r) const;

  const JsonOptions options_;
  KeyedRecords& keyed_;
  const RecordFn* onRecord_ = nullptr;
  Mode mode_ = Mode::kUndecided;
  InArray inArray_ = InArray::kBefore;
  size_t column_ = 0;  // the bytes of its line before the text read next
  Kind kind_ = Kind::kNone;
  Failure failure_;
  std::string tooLarge_;  // the text of that failure
  od::parser parser_;
  std::unique_ptr<char[]> copy_;
  size_t copySize_ = 0;

  // The keys seen, in the order first seen, and the column of each.
  std::deque<std::string> keyText_;
  std::vector<std::string_view> keys_;
  std::unordered_map<std::string_view, size_t> columns_;
  // The column of the key at each position in the last object that had one
  // there: records mostly repeat their keys in order, so that a comparison
  // mostly saves a lookup.
  std::vector<size_t> byPosition_;

  // Whether columns are named by their paths (with --flatten, or when
  // --columns names a path), and the paths of the objects whose members are
  // columns in their place: those --columns names a path into.
  bool named_ = false;
  std::set<std::string, std::less<>> flattened_;
  std::string path_;  // the path of the object being read, when named_

  std::vector<Cell> cells_;  // the record's, by column
  std::vector<std::string_view> fields_;
  std::string scratch_;  // nested values as JSON text
};

const char* JsonReader::padded(const char* text, size_t size) {
  if (copySize_ < size + simdjson::SIMDJSON_PADDING) {
    copySize_ = std::max(size + simdjson::SIMDJSON_PADDING, 2 * copySize_);
    copy_.reset(new char[copySize_]);
  }
  std::memcpy(copy_.get(), text, size);
  // The parser reads the padding of a value that ends early: what it finds
  // there, and so where it notices a fault, must depend neither on what the
  // heap held nor on the text that follows, which depends on how it arrived.
  std::memset(copy_.get() + size, ' ', simdjson::SIMDJSON_PADDING);
  return copy_.get();
}

JsonReader::Outcome JsonReader::parse(const char* text, size_t size, int depth, int64_t line) {
  if (size > options_.largest) {
    tooLarge_ = "a JSON value of " + std::to_string(size) + " bytes, more than the " +
                std::to_string(options_.largest) + " the JSON parser can hold";
    failure_ = {simdjson::SUCCESS, tooLarge_, 0};
    return Outcome::kFailed;
  }
  const char* json = padded(text, size);
  od::document doc;
  if (const auto error = parser_.iterate(json, size, size + simdjson::SIMDJSON_PADDING).get(doc)) {
    return failed(error);
  }
  return record(doc, json, size, depth, line);
}

ReadResult JsonReader::Read(std::string_view text, bool last, int64_t firstLine,
                            const RecordFn& onRecord) {
  ReadResult r;
  onRecord_ = &onRecord;
  if (mode_ == Mode::kUndecided) decide(text, last, r);
  if (r.fault.empty()) {
    if (mode_ == Mode::kLines) {
      readLines(text, last, firstLine, r);
    } else if (mode_ == Mode::kElements) {
      readElements(text, last, firstLine, r);
    } else if (mode_ == Mode::kOneValue) {
      if (last) readWhole(text, firstLine, r);
    } else if (last) {
      r.consumed = text.size();  // white space alone
      r.lines = std::count(text.begin(), text.end(), '\n');
    }
  }
  // memrchr: on an array on one line this runs over every byte read.
  if (const void* nl = memrchr(text.data(), '\n', r.consumed); nl != nullptr) {
    column_ = r.consumed - static_cast<size_t>(static_cast<const char*>(nl) - text.data()) - 1;
  } else {
    column_ += r.consumed;
  }
  if (last || !r.fault.empty() || r.stopped) endFile(r);
  return r;
}

// An array whose first element is an object is an array of records, however
// it is laid out. Else one value when the first spans lines, or is an array
// with nothing after it; else JSON lines. Decides nothing until the text
// shows which.
void JsonReader::decide(std::string_view text, bool last, ReadResult& r) {
  const size_t n = text.size();
  const size_t p = SkipSpace(text, 0, n);
  if (p == n) return;
  const Mode whole = text[p] == '[' ? Mode::kElements : Mode::kOneValue;
  if (text[p] == '[') {
    const size_t first = SkipSpace(text, p + 1, n);
    if (first == n && !last) return;
    if (first < n && text[first] == '{') {
      mode_ = Mode::kElements;
      return;
    }
  }
  size_t lineEnd = text.find('\n', p);
  if (lineEnd == std::string_view::npos) {
    if (!last) return;
    lineEnd = n;
  }
  const std::string_view line = text.substr(p, lineEnd - p);
  const JsonCheck check = CheckJsonValue(line);
  if (check.outcome == JsonCheck::kIncomplete) {
    mode_ = whole;
    return;
  }
  if (check.outcome == JsonCheck::kError) {
    failure_ = {simdjson::SUCCESS, check.what, check.at};
    fault(text, 0, p, line, r);
    return;
  }
  if (const size_t after = SkipSpace(text, p + check.at, lineEnd); after < lineEnd) {
    failure_ = {simdjson::SUCCESS, kTextAfter, after - p};
    fault(text, 0, p, line, r);
    return;
  }
  if (text[p] != '[') {
    mode_ = Mode::kLines;
  } else if (SkipSpace(text, lineEnd, n) < n) {
    mode_ = Mode::kLines;
  } else if (last) {
    mode_ = Mode::kElements;
  }
}

void JsonReader::readLines(std::string_view text, bool last, int64_t firstLine, ReadResult& r) {
  const size_t n = text.size();
  size_t at = 0;
  while (at < n) {
    const void* nl = std::memchr(text.data() + at, '\n', n - at);
    if (nl == nullptr && !last) break;
    const size_t end = nl == nullptr ? n : static_cast<size_t>(static_cast<const char*>(nl) - text.data());
    const size_t p = SkipSpace(text, at, end);
    if (p < end) {
      const size_t size = end - p;
      const Outcome o = parse(text.data() + p, size, 1, firstLine + r.lines);
      if (o == Outcome::kFailed) {
        r.consumed = at;
        fault(text, at, p, text.substr(p, size), r);
        return;
      }
      if (o == Outcome::kStop) {
        r.stopped = true;
        r.consumed = nl == nullptr ? n : end + 1;
        r.lines += nl == nullptr ? 0 : 1;
        return;
      }
    }
    at = nl == nullptr ? n : end + 1;
    if (nl != nullptr) ++r.lines;
  }
  r.consumed = at;
}

// One value that is not an array.
void JsonReader::readWhole(std::string_view text, int64_t firstLine, ReadResult& r) {
  const size_t n = text.size();
  const int64_t line = firstLine + std::count(text.begin(), text.begin() + SkipSpace(text, 0, n), '\n');
  const Outcome o = parse(text.data(), n, 1, line);
  if (o == Outcome::kFailed) return fault(text, 0, 0, text, r);
  r.stopped = o == Outcome::kStop;
  r.consumed = n;
  r.lines = std::count(text.begin(), text.end(), '\n');
}

// The elements of an array, each handed to the parser once the split finds
// its end, the text from the last one whole on kept for the next reading.
void JsonReader::readElements(std::string_view text, bool last, int64_t firstLine, ReadResult& r) {
  const size_t n = text.size();
  size_t at = 0;       // read up to here
  size_t counted = 0;  // line breaks counted up to here, in r.lines
  auto linesTo = [&](size_t i) {
    r.lines += std::count(text.begin() + counted, text.begin() + i, '\n');
    counted = i;
  };
  // A fault at `i`: the records up to `at` read, the fault in the text from there.
  auto faultAt = [&](size_t i, std::string_view what) {
    linesTo(at);
    r.consumed = at;
    failure_ = {simdjson::SUCCESS, what, i};
    fault(text, at, 0, {}, r);
  };
  for (;;) {
    const size_t p = SkipSpace(text, at, n);
    if (p == n) break;
    const char c = text[p];
    if (inArray_ == InArray::kBefore) {
      inArray_ = InArray::kFirst;  // the '[' decide saw
    } else if (inArray_ == InArray::kClosed) {
      return faultAt(p, kTextAfter);
    } else if (inArray_ == InArray::kNext && c == ',') {
      inArray_ = InArray::kElement;
    } else if (inArray_ != InArray::kElement && c == ']') {
      inArray_ = InArray::kClosed;
    } else if (inArray_ == InArray::kNext) {
      return faultAt(p, "expected ',' or ']'");
    } else {
      const JsonSplit split = FindJsonValueEnd(text, p, 1, last);
      if (split.outcome == JsonSplit::kIncomplete) break;
      if (split.outcome == JsonSplit::kTooDeep) return faultAt(split.at, "nested too deeply (more than 1024 levels)");
      if (split.at == p) return faultAt(p, "expected a value");
      const size_t size = split.at - p;
      linesTo(p);
      const Outcome o = parse(text.data() + p, size, 2, firstLine + r.lines);
      if (o == Outcome::kFailed) {
        r.consumed = p;
        return fault(text, p, p, text.substr(p, size), r);
      }
      inArray_ = InArray::kNext;
      at = split.at;
      if (o == Outcome::kStop) {
        r.stopped = true;
        break;
      }
      continue;
    }
    at = p + 1;
  }
  if (last && !r.stopped && inArray_ != InArray::kClosed) {
    const size_t p = SkipSpace(text, at, n);
    if (p < n) {
      // An element the text ends in: the check says what it lacks.
      linesTo(at);
      r.consumed = at;
      failure_ = {};
      return fault(text, at, p, text.substr(p), r);
    }
    return faultAt(n, inArray_ == InArray::kNext ? "expected ',' or ']'" : "expected a value");
  }
  if (last && !r.stopped) at = n;
  linesTo(at);
  r.consumed = at;
}

void JsonReader::fault(std::string_view text, size_t lineStart, size_t base, std::string_view value,
                       ReadResult& r) const {
  size_t at = failure_.at;
  std::string_view what = failure_.what;
  if (what.empty()) {
    const JsonCheck check = CheckJsonValue(value);
    at = check.at;
    what = check.what;
    if (check.outcome == JsonCheck::kValue) {
      at = SkipSpace(value, check.at, value.size());
      what = kTextAfter;
      if (at == value.size()) {
        // The parser failed where the check finds no fault.
        at = 0;
        what = failure_.code == simdjson::SUCCESS ? "rejected by the JSON parser"
                                                  : simdjson::error_message(failure_.code);
      }
    }
  }
  const size_t offset = base + at;
  r.fault = what;
  r.faultLines = std::count(text.begin() + lineStart, text.begin() + offset, '\n');
  // Its line may have started before the text did: an array's element is
  // read from where the last one ended.
  const size_t nl = text.substr(0, offset).rfind('\n');
  r.faultColumn = static_cast<int64_t>(nl == std::string_view::npos ? column_ + offset : offset - nl - 1) + 1;
}

void JsonReader::endFile(ReadResult& r) {
  if (options_.header && kind_ == Kind::kKeyed && !r.stopped) {
    if (!keyed_.EndKeyed(keys_)) r.stopped = true;
  }
  mode_ = Mode::kUndecided;
  inArray_ = InArray::kBefore;
  column_ = 0;
  kind_ = Kind::kNone;
  // Each file's keys are its own header.
  if (options_.header) startKeys();
}

void JsonReader::startKeys() {
  keyText_.clear();
  keys_.clear();
  columns_.clear();
  byPosition_.clear();
  for (const std::string& key : options_.keys) columnOf(key, 0);
  byPosition_.clear();
}

// `doc` is the record, the text parsed from `begin` on for `size` bytes, at
// `depth` (1 for a record that is the whole text, 2 for an array's element).
JsonReader::Outcome JsonReader::record(od::document& doc, const char* begin, size_t size, int depth, int64_t line) {
  // A record that fails leaves no key and no kind behind: the records before
  // it make the table they would make without it.
  const Kind kind = kind_;
  const size_t keys = keys_.size();
  const Outcome o = take(doc, begin, size, depth, line);
  if (o == Outcome::kFailed) {
    kind_ = kind;
    while (keys_.size() > keys) {
      columns_.erase(keys_.back());
      keys_.pop_back();
      keyText_.pop_back();
    }
  }
  return o;
}

JsonReader::Outcome JsonReader::take(od::document& doc, const char* begin, size_t size, int depth, int64_t line) {
  od::json_type type;
  if (const auto error = doc.type().get(type)) return failed(error);
  cells_.clear();
  scratch_.clear();
  if (kind_ == Kind::kNone) kind_ = type == od::json_type::array ? Kind::kFields : Kind::kKeyed;
  // Any record but an object among keyed ones, or an array among records of
  // fields, is one value: in the column `value`, or the record's one field.
  auto one = [&]() -> Cell& { return cellAt(kind_ == Kind::kKeyed ? columnOf("value", 0) : 0); };
  const bool container = type == od::json_type::object || type == od::json_type::array;
  if (type == od::json_type::object && kind_ == Kind::kKeyed) {
    od::object object;
    if (const auto error = doc.get_object().get(object)) return failed(error);
    size_t position = 0;
    if (!readObject(object, depth, position)) return Outcome::kFailed;
  } else if (type == od::json_type::array && kind_ == Kind::kFields) {
    od::array array;
    if (const auto error = doc.get_array().get(array)) return failed(error);
    if (!readArray(array, depth)) return Outcome::kFailed;
  } else if (container) {
    od::value value;
    if (const auto error = doc.get_value().get(value)) return failed(error);
    if (!cellOf(value, type, depth, one())) return Outcome::kFailed;
  } else if (!cellOf(doc, type, depth, one())) {
    return Outcome::kFailed;
  }
  const char* rest;
  if (container) {
    if (doc.current_location().get(rest) == simdjson::SUCCESS) return failed(simdjson::TAPE_ERROR);
  } else {
    std::string_view token;
    if (doc.raw_json_token().get(token) != simdjson::SUCCESS || token.data() + token.size() != begin + size) {
      return failed(simdjson::TAPE_ERROR);
    }
  }
  if (cells_.empty()) cells_.emplace_back();
  return emit(line);
}
bool JsonReader::readObject(od::object& object, int depth, size_t& position) {
  const size_t under = path_.size();
  for (auto member : object) {
    od::field field;
    std::string_view key;
    if (const auto error = std::move(member).get(field)) return fail(error);
    if (const auto error = field.unescaped_key().get(key)) return fail(error);
    od::value& value = field.value();
    od::json_type type;
    if (const auto error = value.type().get(type)) return fail(error);
    if (named_) {
      // The key's path, its own dots and backslashes escaped.
      if (under > 0) path_ += '.';
      for (char c : key) {
        if (c == '.' || c == '\\') path_ += '\\';
        path_ += c;
      }
      key = path_;
    }
    if (type == od::json_type::object && named_ && (options_.flatten || flattened_.contains(path_))) {
      // Its members are columns in its place; an empty one is a cell still.
      od::object inner;
      if (const auto error = value.get_object().get(inner)) return fail(error);
      const size_t before = position;
      if (!readObject(inner, depth + 1, position)) return false;
      if (position == before) cellAt(columnOf(path_, position++)).text = "{}";
    } else {
      const size_t column = columnOf(key, position++);
      // A key given again: its last value counts.
      if (!cellOf(value, type, depth + 1, cellAt(column))) return false;
    }
    path_.resize(under);
  }
  return true;
}

bool JsonReader::readArray(od::array& array, int depth) {
  for (auto element : array) {
    od::value value;
    od::json_type type;
    if (const auto error = std::move(element).get(value)) return fail(error);
    if (const auto error = value.type().get(type)) return fail(error);
    if (!cellOf(value, type, depth + 1, cellAt(cells_.size()))) return false;
  }
  return true;
}

JsonReader::Cell& JsonReader::cellAt(size_t column) {
  if (column >= cells_.size()) cells_.resize(column + 1);
  return cells_[column];
}

size_t JsonReader::columnOf(std::string_view key, size_t position) {
  if (position < byPosition_.size() && byPosition_[position] < keys_.size() &&
      keys_[byPosition_[position]] == key) {
    return byPosition_[position];
  }
  size_t column;
  if (auto it = columns_.find(key); it != columns_.end()) {
    column = it->second;
  } else {
    column = keys_.size();
    keys_.push_back(keyText_.emplace_back(key));
    columns_.emplace(keys_.back(), column);
  }
  if (position >= byPosition_.size()) byPosition_.resize(position + 1);
  byPosition_[position] = column;
  return column;
}

// `v`, of `type`, at `depth` (its brackets counted if it has some) as a cell.
template <class V>
bool JsonReader::cellOf(V& v, od::json_type type, int depth, Cell& cell) {
  cell = Cell();
  if (type == od::json_type::string) {
    if (const auto error = v.get_string().get(cell.text)) return fail(error);
  } else if (type == od::json_type::array || type == od::json_type::object) {
    if constexpr (std::is_same_v<V, od::value>) {  // a document's own are records, not cells
      cell.scratchAt = scratch_.size();
      if (const auto error = AppendCompactJson(v, depth, scratch_)) return fail(error);
      cell.text = std::string_view(scratch_).substr(cell.scratchAt);
    }
  } else {
    cell.text = JsonToken(v);
    if (!IsScalarToken(cell.text, type)) return fail(simdjson::INCORRECT_TYPE);
    if (type == od::json_type::null) cell.text = options_.null;
  }
  return true;
}

JsonReader::Outcome JsonReader::emit(int64_t line) {
  fields_.resize(cells_.size());
  for (size_t i = 0; i < cells_.size(); ++i) {
    const Cell& c = cells_[i];
    fields_[i] = c.scratchAt == std::string::npos ? c.text
                                                  : std::string_view(scratch_).substr(c.scratchAt, c.text.size());
  }
  const bool more = options_.header && kind_ == Kind::kKeyed ? keyed_.AddKeyed(keys_, fields_, line)
                                                              : (*onRecord_)({fields_, line});
  return more ? Outcome::kRecord : Outcome::kStop;
}

}  // namespace

std::unique_ptr<RecordReader> NewJsonReader(const JsonOptions& options, KeyedRecords& keyed) {
  return std::make_unique<JsonReader>(options, keyed);
}

}  // namespace cli
