#include "cli/json_reader.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/input.h"
#include "cli/json_check.h"
#include "gtest/gtest.h"
#include "simdjson.h"

namespace {

// What a reading gave, one line an event: "@LINE key=value|key=value" for a
// keyed record, "@LINE value|value" for another, "end key,key" for the end
// of a keyed file, "fault LINE:COL: what" for a fault.
class Log final : public cli::KeyedRecords {
 public:
  bool AddKeyed(cli::Fields keys, cli::Fields fields, int64_t line) override {
    EXPECT_LE(fields.size(), std::max<size_t>(keys.size(), 1));
    text += "@" + std::to_string(line) + " ";
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += "|";
      text += (i < keys.size() ? std::string(keys[i]) : "") + "=" + std::string(fields[i]);
    }
    text += "\n";
    return true;
  }
  bool EndKeyed(cli::Fields keys) override {
    text += "end ";
    for (size_t i = 0; i < keys.size(); ++i) text.append(i > 0 ? "," : "").append(keys[i]);
    text += "\n";
    return true;
  }
  bool Add(cli::Fields fields, int64_t line) {
    text += "@" + std::to_string(line) + " ";
    for (size_t i = 0; i < fields.size(); ++i) text += (i > 0 ? "|" : "") + std::string(fields[i]);
    text += "\n";
    return true;
  }
  std::string text;
};

// Reads the files in order, each fed in pieces of `piece` bytes (0: whole),
// through the stream the command reads with.
std::string Read(const std::vector<std::string_view>& files, const cli::JsonOptions& options = {},
                 size_t piece = 0) {
  Log log;
  std::unique_ptr<cli::RecordReader> reader = cli::NewJsonReader(options, log);
  cli::RecordStream stream(*reader, [&](const cli::Record& rec) { return log.Add(rec.fields, rec.line); });
  for (std::string_view text : files) {
    stream.StartFile();
    for (size_t at = 0; at < text.size(); at += piece == 0 ? text.size() : piece) {
      stream.Feed(text.substr(at, piece == 0 ? text.size() : piece));
    }
    stream.EndFile();
    if (!stream.Fault().empty()) {
      log.text += "fault " + stream.Fault() + "\n";
      break;
    }
  }
  return log.text;
}

// One row of a table test: the files to read in order, the whole log expected, and options that
// most rows leave at their defaults.
struct Case {
  std::vector<std::string_view> in;
  std::string want;
  cli::JsonOptions options = {};
};

// Each case read whole and in pieces of a few bytes: the pieces must not
// change what is read.
void Check(const Case& c) {
  SCOPED_TRACE(testing::PrintToString(c.in));
  // The pieces are compared with this reading rather than with the expected text, so a wrong
  // expectation fails once, while a failure below means that the splitting itself changed the
  // result.
  const std::string whole = Read(c.in, c.options);
  EXPECT_EQ(whole, c.want);
  // Pieces of one byte split every multi-byte character, escape, literal and \r\n pair; the larger
  // sizes move the cuts to other places.
  for (size_t piece : {1, 2, 3, 7}) EXPECT_EQ(Read(c.in, c.options, piece), whole) << "pieces of " << piece;
}

// Whether an array on the first line is the whole file or one line of it depends on what follows:
// [["h","i"],[1,2]] alone gives two records, while ["h","i"] followed by [1,2] gives one a line.
// Blank lines give no record but still count, hence "@4" after two of them. A byte order mark is
// skipped at the start of a file and is a fault further on.
TEST(JsonReader, TellsOneValueFromJsonLines) {
  const Case cases[] = {
      // JSON lines: a key first seen later is a column after the others.
      {{"{\"a\":1,\"b\":\"x\"}\r\n\n  \n{\"b\":\"y\",\"c\":null}\n\xEF\xBB\xBF{\"a\":2}"},
       "@1 a=1|b=x\n@4 a=|b=y|c=\nend a,b,c\nfault 5:1: invalid literal (true, false or null)\n"},
      {{"\xEF\xBB\xBF{\"a\":1}\n{\"b\":2}"}, "@1 a=1\n@2 a=|b=2\nend a,b\n"},
      // One array over several lines: each element a record, on its line.
      {{"[\n  {\"a\": 1},\n  {\"a\": 2, \"b\": [1, {\"c\": \"d\"}]}\n]\n"},
       "@2 a=1\n@3 a=2|b=[1,{\"c\":\"d\"}]\nend a,b\n"},
      // One array on one line with nothing after it: its elements.
      {{"[{\"a\":1},{\"a\":2}]\n\n"}, "@1 a=1\n@1 a=2\nend a\n"},
      {{"[1, \"x\"]"}, "@1 value=1\n@1 value=x\nend value\n"},
      {{"[[\"h\",\"i\"],[1,2]]"}, "@1 h|i\n@1 1|2\n"},
      {{"[]"}, ""},
      // ... and with something after it, a line of JSON lines.
      {{"[\"h\",\"i\"]\n[1,2]\n"}, "@1 h|i\n@2 1|2\n"},
      {{"[1]\n\n[2, 3]"}, "@1 1\n@3 2|3\n"},
      // One object over several lines.
      {{"{\n \"a\": 1,\n \"b\": true\n}\n"}, "@1 a=1|b=true\nend a,b\n"},
      {{"  \"s\"\n1.50\nnull\nfalse\n"}, "@1 value=s\n@2 value=1.50\n@3 value=\n@4 value=false\nend value\n"},
      {{"", " \n\t\r\n"}, ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(JsonReader, MakesCells) {
  cli::JsonOptions nulls;
  nulls.null = "NULL";
  cli::JsonOptions first;
  // Neither name has to occur: z stays an empty column throughout, and b keeps its place before a
  // although a is seen first.
  first.keys = {"z", "b"};
  const Case cases[] = {
      // Strings unescaped, numbers as written.
      {{"[\"a\\tb\\nc \\u00e9\\ud83d\\ude00 \\\"q\\\" \\\\ \\/ \\u0000\"]"},
       std::string("@1 value=a\tb\nc \xC3\xA9\xF0\x9F\x98\x80 \"q\" \\ / ") + '\0' + "\nend value\n"},
      {{"[1.50, 1e3, -0, 123456789012345678901234567890, 2.5E-7, 0.1e+2]"},
       "@1 value=1.50\n@1 value=1e3\n@1 value=-0\n@1 value=123456789012345678901234567890\n"
       "@1 value=2.5E-7\n@1 value=0.1e+2\nend value\n"},
      {{"[true, null]"}, "@1 value=true\n@1 value=NULL\nend value\n", nulls},
      // Nested values as jq -c writes them: its escapes, a repeated key once
      // where it first stood with its last value; numbers as written.
      {{"{\"n\": {\"b\": 1, \"a\": [ ], \"b\": {\"x\": \"\\u0001\\u007f\\b\\f\\t/\\u00e9\\\"\"}},"
        " \"e\": { }, \"m\": [1.50, [], {\"k\": null}, false]}"},
       "@1 n={\"b\":{\"x\":\"\\u0001\\u007f\\b\\f\\t/\xC3\xA9\\\"\"},\"a\":[]}|e={}|"
       "m=[1.50,[],{\"k\":null},false]\nend n,e,m\n"},
      // A key given twice: the column where it was first seen, the last value.
      {{"{\"a\":1,\"b\":2,\"a\":3}\n{\"b\":4,\"a\":5}"}, "@1 a=3|b=2\n@2 a=5|b=4\nend a,b\n"},
      {{"{\"\\u0061\":1,\"a\":2}"}, "@1 a=2\nend a\n"},
      // An empty record is one empty field.
      {{"{}\n{}\n"}, "@1 =\n@2 =\nend \n"},
      {{"[[],[1]]"}, "@1 \n@1 1\n"},
      // Each file has its own keys; with -H they are one set, and no header.
      {{"{\"a\":1}", "{\"b\":2}"}, "@1 a=1\nend a\n@1 b=2\nend b\n"},
      {{"{\"a\":1}", "{\"b\":2,\"a\":3}\n"}, "@1 1\n@1 3|2\n", {false, "", {}}},
      // Keys asked for first, seen or not.
      {{"{\"a\":1}\n{\"b\":2}"}, "@1 z=|b=|a=1\n@2 z=|b=2\nend z,b,a\n", first},
  };
  for (const Case& c : cases) Check(c);
}

// Records of mixed kinds: among keyed records any other value is in the
// column `value`, which an object's key "value" shares; among records of
// fields (the first an array) it is a record of one field.
TEST(JsonReader, ReadsRecordsOfMixedKinds) {
  const Case cases[] = {
      {{"[null, 1, \"1\", {}]"}, "@1 value=\n@1 value=1\n@1 value=1\n@1 value=\nend value\n"},
      {{"[{\"a\":1}, 2, [3, {\"b\":4}], {\"value\":5, \"a\":6}, {}]"},
       "@1 a=1\n@1 a=|value=2\n@1 a=|value=[3,{\"b\":4}]\n@1 a=6|value=5\n@1 a=\nend a,value\n"},
      {{"{\"a\":1}\n[1]\n"}, "@1 a=1\n@2 a=|value=[1]\nend a,value\n"},
      {{"[1]\n{\"a\":[1]}\n\"s\"\n[]\n"}, "@1 1\n@2 {\"a\":[1]}\n@3 s\n@4 \n"},
  };
  for (const Case& c : cases) Check(c);
}

// With --flatten every nested object's members are columns named by their
// paths; a path in --columns does so for the objects on its way only. A key's
// own dots and backslashes are escaped in such names.
TEST(JsonReader, NamesColumnsByPaths) {
  cli::JsonOptions flat;
  flat.flatten = true;
  cli::JsonOptions path;
  path.paths = {"m.n", "z"};
  const std::string_view in = R"({"m":{"n":1,"o":{"p":[1,{"q":2}]}},"e":{},"a.b":3,"x\\":4})" "\n"
                              R"({"m":5,"e":{"f":null}})";
  const Case cases[] = {
      {{in},
       R"(@1 m.n=1|m.o.p=[1,{"q":2}]|e={}|a\.b=3|x\\=4)" "\n"
       R"(@2 m.n=|m.o.p=|e=|a\.b=|x\\=|m=5|e.f=)" "\n"
       R"(end m.n,m.o.p,e,a\.b,x\\,m,e.f)" "\n",
       flat},
      {{in},
       R"(@1 m.n=1|m.o={"p":[1,{"q":2}]}|e={}|a\.b=3|x\\=4)" "\n"
       R"(@2 m.n=|m.o=|e={"f":null}|a\.b=|x\\=|m=5)" "\n"
       R"(end m.n,m.o,e,a\.b,x\\,m)" "\n",
       path},
      // Without a path the keys are the names, dots and all.
      {{in}, "@1 m={\"n\":1,\"o\":{\"p\":[1,{\"q\":2}]}}|e={}|a.b=3|x\\=4\n@2 m=5|e={\"f\":null}\nend m,e,a.b,x\\\n"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(JsonReader, SaysWhereTheInputIsWrong) {
  const Case cases[] = {
      {{"{\"a\":1}\n{\"a\":2,}\n{\"a\":3}\n"}, "@1 a=1\nend a\nfault 2:8: expected a string key\n"},
      {{"[\n {\"a\":1},\n {\"a\":2 \"b\":3}\n]"}, "@2 a=1\nend a\nfault 3:9: expected ',' or '}'\n"},
      // An array that is never closed: its elements are read before.
      {{"[{\"a\":1},\n{\"a\":2}\n"}, "@1 a=1\n@2 a=2\nend a\nfault 3:1: expected ',' or ']'\n"},
      {{"{\"a\":1} {\"b\":2}\n"},
       "fault 1:9: text after the JSON value (JSON lines hold one value a line)\n"},
      {{"{\"a\":1}\n{\"b\":2} 3\n"},
       "@1 a=1\nend a\nfault 2:9: text after the JSON value (JSON lines hold one value a line)\n"},
      {{"{\n\"a\":1\n}\n{\"a\":2}\n"},
       "fault 4:1: text after the JSON value (JSON lines hold one value a line)\n"},
      {{"[1]x\n"}, "fault 1:4: text after the JSON value (JSON lines hold one value a line)\n"},
      // An array of records, read element by element: the records before a
      // fault are read, on one line as over many.
      {{"[{\"a\":1}]\n{\"b\":2}\n"},
       "@1 a=1\nend a\nfault 2:1: text after the JSON value (JSON lines hold one value a line)\n"},
      {{"[{\"a\":1},]"}, "@1 a=1\nend a\nfault 1:10: expected a value\n"},
      {{"[{\"a\":1} {\"a\":2}]"}, "@1 a=1\nend a\nfault 1:10: expected ',' or ']'\n"},
      {{"[{\"a\":1}, {\"a\":\"]\"]"}, "@1 a=1\nend a\nfault 1:19: expected ',' or '}'\n"},
      {{"[{\"a\":1},\n  {\"a\":\"x"}, "@1 a=1\nend a\nfault 2:8: unterminated string\n"},
      {{"[{\"a\":1}"}, "@1 a=1\nend a\nfault 1:9: expected ',' or ']'\n"},
      {{"[{\"a\":1},"}, "@1 a=1\nend a\nfault 1:10: expected a value\n"},
      {{"\"a\"\n\"b\" \"c\"\n"},
       "@1 value=a\nend value\nfault 2:5: text after the JSON value (JSON lines hold one value a line)\n"},
      {{"{\"a\":01}\n"}, "fault 1:6: invalid number\n"},
      {{"{\"a\":1}\n{\"a\":tru}\n"}, "@1 a=1\nend a\nfault 2:6: invalid literal (true, false or null)\n"},
      {{"{\"a\":1}\n{\"a\":[nul]}\n"}, "@1 a=1\nend a\nfault 2:7: invalid literal (true, false or null)\n"},
      {{"{\"a\":1}\n{\"a\":\"\\ud800\"}\n"}, "@1 a=1\nend a\nfault 2:7: unpaired surrogate in a \\u escape\n"},
      {{"{\"a\":1}\n{\"a\":\"x\xff\"}\n"}, "@1 a=1\nend a\nfault 2:8: invalid UTF-8 in a string\n"},
      {{"{\"a\":1}\n{\"a\":\"x\ty\"}\n"}, "@1 a=1\nend a\nfault 2:8: unescaped control character in a string\n"},
      {{"{\"a\":1}\n{\"a\":\"x\n"}, "@1 a=1\nend a\nfault 2:6: unterminated string\n"},
      {{"{\"a\":1}\n{\"a\":[1,2\n"}, "@1 a=1\nend a\nfault 2:10: expected ',' or ']'\n"},
      {{"{\"a\":1}", "x"}, "@1 a=1\nend a\nfault 1:1: invalid literal (true, false or null)\n"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(JsonReader, NestsToTheLimitAndKeepsHugeNumbers) {
  const size_t deepest = cli::kJsonMaxDepth;
  const std::string ok = std::string(deepest, '[') + std::string(deepest, ']');
  const std::string tooDeep = "[" + ok + "]";
  const std::string digits(100'000, '7');
  for (const std::string& text : {ok, "{\"a\":" + ok.substr(1, ok.size() - 2) + "}"}) {
    const std::string got = Read({text});
    EXPECT_EQ(got.find("fault"), std::string::npos) << got.substr(0, 80);
  }
  EXPECT_EQ(Read({tooDeep}), "fault 1:1025: nested too deeply (more than 1024 levels)\n");
  EXPECT_EQ(Read({"[" + tooDeep + "\n]"}), "fault 1:1025: nested too deeply (more than 1024 levels)\n");
  // In an array of records, split before it is parsed.
  // (Appended piece by piece: GCC 12 warns falsely, -Wrestrict, on a + b.)
  std::string inRecord = "[{\"a\":1},{\"a\":";
  inRecord.append(deepest - 2, '[').append(deepest - 2, ']').append("}]");
  std::string want = "@1 a=1\n@1 a=";
  want.append(deepest - 2, '[').append(deepest - 2, ']').append("\nend a\n");
  EXPECT_EQ(Read({inRecord}), want);
  inRecord.insert(15, "[").insert(inRecord.size() - 2, "]");
  EXPECT_EQ(Read({inRecord}), "@1 a=1\nend a\nfault 1:1037: nested too deeply (more than 1024 levels)\n");
  EXPECT_EQ(Read({"{\"n\":" + digits + "." + digits + "e-" + digits + "}"}),
            "@1 n=" + digits + "." + digits + "e-" + digits + "\nend n\n");
}

// A value past the parser's limit is refused in words, with its size, where
// it starts; the records before it are read.
TEST(JsonReader, SaysAValueIsTooLargeForTheParser) {
  cli::JsonOptions small;
  small.largest = 16;
  const Case cases[] = {
      {{"{\"a\":1}\n  {\"a\":\"0123456789\"}\n"},
       "@1 a=1\nend a\nfault 2:3: a JSON value of 18 bytes, more than the 16 the JSON parser can hold\n",
       small},
      {{"{\n\"a\": \"0123456789\"}"}, "fault 1:1: a JSON value of 20 bytes, more than the 16 the JSON parser can hold\n",
       small},
  };
  for (const Case& c : cases) Check(c);
}

// Random records written as JSON in many ways (white space, escapes, key
// order, repeated keys), read back: each cell must be what a plain model of
// the value says.
class RandomJson {
 public:
  explicit RandomJson(uint32_t seed) : rng_(seed) {}

  struct Value;
  using Members = std::vector<std::pair<std::string, Value>>;
  struct Value {
    // The order matters to Make, which casts a random number to a kind: the first five hold no
    // other values, and the two containers must stay last.
    enum Kind { kString, kNumber, kTrue, kFalse, kNull, kArray, kObject } kind;
    std::string text;  // a string's characters, a number as written
    std::vector<Value> elements;
    Members members;
  };

  // Containers are possible only at depths up to 2. Record starts at 1, so a cell holds at most
  // two containers one inside the other and the recursion ends.
  Value Make(int depth) {
    const int kind = Below(depth > 2 ? 5 : 7);
    Value v{static_cast<Value::Kind>(kind), {}, {}, {}};
    if (kind == Value::kString) v.text = String();
    if (kind == Value::kNumber) v.text = Number();
    for (int n = kind == Value::kArray ? Below(4) : 0; n > 0; --n) v.elements.push_back(Make(depth + 1));
    for (int n = kind == Value::kObject ? Below(4) : 0; n > 0; --n) {
      v.members.emplace_back(Key(), Make(depth + 1));
    }
    return v;
  }
  // Has at least one member, so the empty record's keyless field never has to be modelled. Keys
  // may repeat within a record.
  Members Record() {
    Members m;
    for (int n = 1 + Below(5); n > 0; --n) m.emplace_back(Key(), Make(1));
    return m;
  }

  // Written out on one line, in one of the ways JSON allows.
  std::string Write(const Value& v) {
    std::string out;
    Write(v, out);
    return out;
  }
  std::string Write(const Members& m) {
    std::string out;
    WriteMembers(m, out);
    return out;
  }

  // The cell the reader should make of a record's value.
  static std::string Cell(const Value& v) {
    switch (v.kind) {
      case Value::kString:
      case Value::kNumber:
        return v.text;
      case Value::kTrue:
        return "true";
      case Value::kFalse:
        return "false";
      case Value::kNull:
        return "";
      default:
        return Compact(v);
    }
  }

 private:
  // Calls Cell only for numbers, true and false, which Cell answers itself, so the two functions
  // can't call each other forever.
  static std::string Compact(const Value& v) {
    switch (v.kind) {
      case Value::kString:
        return Quoted(v.text);
      case Value::kArray: {
        std::string s = "[";
        for (size_t i = 0; i < v.elements.size(); ++i) s += (i > 0 ? "," : "") + Compact(v.elements[i]);
        return s + "]";
      }
      case Value::kObject: {
        std::string s = "{";
        for (const auto& [key, value] : Deduplicated(v.members)) {
          // A size above 1 means that something follows the opening brace, so a comma is due.
          s += (s.size() > 1 ? "," : "") + Quoted(key) + ":" + Compact(value);
        }
        return s + "}";
      }
      default:
        return v.kind == Value::kNull ? "null" : Cell(v);
    }
  }
  static std::string Quoted(std::string_view s) {
    std::string q = "\"";
    // Taken as unsigned, bytes of multi-byte characters are 0x80 or more and are copied unchanged
    // instead of passing for control characters.
    for (unsigned char c : s) {
      static const char* kShort[] = {"\\b", "\\t", "\\n", nullptr, "\\f", "\\r"};
      if (c == '"' || c == '\\') {
        q += '\\';
        q += static_cast<char>(c);
      } else if (c >= 8 && c <= 13 && kShort[c - 8] != nullptr) {
        q += kShort[c - 8];
      } else if (c < 0x20 || c == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04x", c);
        q += hex;
      } else {
        q += static_cast<char>(c);
      }
    }
    return q + "\"";
  }

 public:
  // A repeated key keeps its first place and takes its last value: b:1, a:2, b:3 becomes b:3, a:2.
  static Members Deduplicated(const Members& members) {
    Members out;
    for (const auto& [key, value] : members) {
      auto same = std::find_if(out.begin(), out.end(), [&](const auto& m) { return m.first == key; });
      if (same == out.end()) {
        out.emplace_back(key, value);
      } else {
        same->second = value;
      }
    }
    return out;
  }

 private:
  void Space(std::string& out) {
    static const char* kSpace[] = {"", "", "", " ", "\t", "  ", "\r"};
    out += kSpace[Below(7)];
  }

 public:
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

 private:
  std::string Key() {
    static const char* kKeys[] = {"a", "b", "name", "ключ", "a b", "", "x\"y", "\t"};
    return kKeys[Below(8)];
  }
  std::string String() {
    static const char* kPieces[] = {"a", " ", "é", "漢", "😀", "\"", "\\", "/", "\n", "\t",
                                    "\x01", "\x7f", "\x1b[31m", "1.5", "]},", "\\\""};
    std::string s;
    for (int n = Below(5); n > 0; --n) s += kPieces[Below(16)];
    return s;
  }
  std::string Number() {
    static const char* kNumbers[] = {"0", "-0", "7", "1.50", "-12.25", "1e3", "2.5E-7",
                                     "123456789012345678901234567890", "0.1e+2"};
    return kNumbers[Below(9)];
  }
  void WriteString(std::string_view s, std::string& out) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
      const auto c = static_cast<unsigned char>(s[i]);
      const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      const std::string_view ch = s.substr(i, n);
      i += n;
      if (n == 4 && Below(2) == 0) {
        out += "\\ud83d\\ude00";  // the only four-byte piece
      } else if (c == '"' || c == '\\' || c < 0x20 || (c < 0x80 && Below(4) == 0)) {
        if (c == '/' || c == '\\' || c == '"') {
          out += '\\';
          out += static_cast<char>(c);
        } else if (c == '\n' && Below(2) == 0) {
          out += "\\n";
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, Below(2) == 0 ? "\\u%04x" : "\\u%04X", c);
          out += hex;
        }
      } else {
        out += ch;
      }
    }
    out += '"';
  }
  void WriteMembers(const Members& m, std::string& out) {
    out += '{';
    for (size_t i = 0; i < m.size(); ++i) {
      if (i > 0) out += ',';
      Space(out);
      WriteString(m[i].first, out);
      Space(out);
      out += ':';
      Space(out);
      Write(m[i].second, out);
      Space(out);
    }
    out += '}';
  }
  void Write(const Value& v, std::string& out) {
    switch (v.kind) {
      case Value::kString:
        return WriteString(v.text, out);
      case Value::kNumber:
        out += v.text;
        return;
      case Value::kTrue:
        out += "true";
        return;
      case Value::kFalse:
        out += "false";
        return;
      case Value::kNull:
        out += "null";
        return;
      case Value::kArray:
        out += '[';
        for (size_t i = 0; i < v.elements.size(); ++i) {
          if (i > 0) out += ',';
          Space(out);
          Write(v.elements[i], out);
          Space(out);
        }
        out += ']';
        return;
      case Value::kObject:
        return WriteMembers(v.members, out);
    }
  }

  std::mt19937 rng_;
};

TEST(JsonReader, ReadsRandomRecordsAsAPlainModelSaysTheyAre) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    RandomJson random(seed);
    std::string text, want;
    // Kept across the five lines, since a file's columns are numbered in the order its keys are
    // first seen.
    std::vector<std::string> keys;
    for (int line = 1; line <= 5; ++line) {
      const RandomJson::Members record = random.Record();
      text += random.Write(record) + (line % 2 == 0 ? "\r\n" : "\n");
      std::vector<std::string> cells;
      for (const auto& [key, value] : record) {
        size_t column = std::find(keys.begin(), keys.end(), key) - keys.begin();
        if (column == keys.size()) keys.push_back(key);
        // Grows only to the furthest column this record has: earlier missing ones become empty
        // cells and later ones are left out, as AddKeyed expects. A repeated key simply overwrites
        // its cell.
        if (column >= cells.size()) cells.resize(column + 1);
        cells[column] = RandomJson::Cell(value);
      }
      want += "@" + std::to_string(line) + " ";
      for (size_t i = 0; i < cells.size(); ++i) want += (i > 0 ? "|" : "") + keys[i] + "=" + cells[i];
      want += "\n";
    }
    want += "end ";
    for (size_t i = 0; i < keys.size(); ++i) want += (i > 0 ? "," : "") + keys[i];
    want += "\n";
    SCOPED_TRACE(text);
    ASSERT_EQ(Read({text}), want) << "seed " << seed;
    // The same records as one array over several lines.
    std::string array = "[\n";
    for (size_t from = 0, i = 0; from < text.size(); ++i) {
      // WriteString escapes line feeds within strings, so each one found here ends a record. The
      // \r of the even lines stays in and is plain white space before the comma.
      const size_t nl = text.find('\n', from);
      array += (i > 0 ? ",\n" : "") + text.substr(from, nl - from);
      from = nl + 1;
    }
    array += "\n]\n";
    std::string shifted;  // each record a line further down
    for (size_t from = 0; from < want.size();) {
      const size_t nl = want.find('\n', from);
      std::string line = want.substr(from, nl - from + 1);
      if (line[0] == '@') line = "@" + std::to_string(std::stoi(line.substr(1)) + 1) + line.substr(line.find(' '));
      shifted += line;
      from = nl + 1;
    }
    ASSERT_EQ(Read({array}), shifted) << "seed " << seed;
  }
}

}  // namespace

namespace {

std::string WithoutLines(const std::string& events) {
  std::string out;
  for (size_t from = 0; from < events.size();) {
    const size_t nl = events.find('\n', from);
    std::string line = events.substr(from, nl - from + 1);
    if (line[0] == '@') line = "@" + line.substr(line.find(' '));
    out += line;
    from = nl + 1;
  }
  return out;
}

// Random arrays, laid out over lines or on one, read element by element
// (whole and in pieces) as the elements the whole-array parser finds in them
// read as JSON lines: the split must find the elements simdjson does.
TEST(JsonReader, ReadsAnArrayElementByElementAsTheWholeArrayParserSplitsIt) {
  simdjson::ondemand::parser parser;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    RandomJson random(seed);
    std::string array = "[";
    for (int i = 0, n = 1 + random.Below(6); i < n; ++i) {
      // An object first, and values of any kind after it.
      RandomJson::Value v{RandomJson::Value::kObject, {}, {}, random.Record()};
      if (i > 0 && random.Below(3) == 0) v = random.Make(1);
      if (seed % 3 > 0 && random.Below(2) == 0) array += "\n";
      array += (i > 0 ? "," : "") + std::string(random.Below(2) == 0 ? "\n  " : " ") + random.Write(v);
    }
    array += seed % 3 > 0 ? "\n]\n" : "]";
    SCOPED_TRACE(array);
    simdjson::padded_string padded(array);
    simdjson::ondemand::document doc = parser.iterate(padded);
    // Each element runs from where the parser finds it to the ',' before
    // the next, the last to the array's ']'.
    std::vector<size_t> starts;
    for (auto element : doc.get_array()) {
      simdjson::ondemand::value v = element.value();
      starts.push_back(static_cast<size_t>(v.raw_json_token().data() - padded.data()));
    }
    starts.push_back(array.rfind(']') + 1);
    std::string lines;
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
      std::string line = array.substr(starts[i], array.find_last_of(",]", starts[i + 1] - 1) - starts[i]);
      std::replace(line.begin(), line.end(), '\n', ' ');
      lines += line + "\n";
    }
    const std::string want = WithoutLines(Read({lines}));
    ASSERT_EQ(want.find("fault"), std::string::npos) << lines;
    for (size_t piece : {0, 1, 5, 64}) ASSERT_EQ(WithoutLines(Read({array}, {}, piece)), want) << "seed " << seed;
  }
}

}  // namespace
