// Runs the built gridtext command on JSON as a process: its tables of JSON
// lines and arrays, the examples with every value as written, several
// files, and its errors; or, built without simdjson, its one line saying so.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "testing/command_test.h"
#include "testing/subprocess.h"
#include "testing/temp_files.h"

namespace {

using testing_support::Options;
using testing_support::Result;
using testing_support::RunProgram;

class JsonTest : public testing_support::CommandTest {
 protected:
  static Result Run(std::vector<std::string> args, Options options = {}) { return RunDetached(args, options); }
};

#ifdef GRIDTEXT_JSON

TEST_F(JsonTest, PrintsJsonAsTables) {
  // Keys first seen later, numbers as written and aligned on the point, a
  // string's escapes made visible, nested values as compact JSON, a key
  // given twice.
  const std::string lines = File(
      "{\"name\":\"api\",\"cpu\":0.250,\"ok\":true}\n"
      "{\"name\":\"a\\tb\\u001b[2J\",\"cpu\":12,\"tags\":[\"x\",{\"k\":null}],\"ok\":null}\n"
      "\n"
      "{\"cpu\":1e3,\"name\":\"c\",\"name\":\"d\\ne\"}\n");
  const std::string arrays = File("[\n  [\"h\", \"n\"],\n  [\"x\", 1.50],\n  [\"y\", false]\n]\n");
  struct Case {
    std::vector<std::string> args;
    std::string in;
    std::string_view want;
  } cases[] = {
      {{"--json", lines},
       "",
       "+----------+--------+------+------------------+\n"
       "| name     |    cpu | ok   | tags             |\n"
       "+----------+--------+------+------------------+\n"
       "| api      |  0.250 | true |                  |\n"
       "| a b^[[2J | 12     |      | [\"x\",{\"k\":null}] |\n"
       "| d        |  1e3   |      |                  |\n"
       "| e        |        |      |                  |\n"
       "+----------+--------+------+------------------+\n"},
      {{"-j", "--null=-", "-k", "tags,ok,name", lines},
       "",
       "+------------------+------+----------+\n"
       "| tags             | ok   | name     |\n"
       "+------------------+------+----------+\n"
       "|                  | true | api      |\n"
       "| [\"x\",{\"k\":null}] | -    | a b^[[2J |\n"
       "|                  |      | d        |\n"
       "|                  |      | e        |\n"
       "+------------------+------+----------+\n"},
      // With -H, no header of keys.
      {{"-j", "-H", "-k", "1", lines},
       "",
       "+----------+\n"
       "| api      |\n"
       "| a b^[[2J |\n"
       "| d        |\n"
       "| e        |\n"
       "+----------+\n"},
      // Arrays: the first is the header, unless -H.
      {{"--json", arrays},
       "",
       "+---+-------+\n"
       "| h | n     |\n"
       "+---+-------+\n"
       "| x | 1.50  |\n"
       "| y | false |\n"
       "+---+-------+\n"},
      {{"--json", "-H", "-"},
       "[[\"h\", \"n\"], [\"x\", 1.50]]",
       "+---+------+\n"
       "| h | n    |\n"
       "| x | 1.50 |\n"
       "+---+------+\n"},
      // Scalars: a column named value; one object: one record.
      {{"--json"}, "\"a\"\n-7\n12345678901234567890\n",
       "+----------------------+\n"
       "| value                |\n"
       "+----------------------+\n"
       "| a                    |\n"
       "| -7                   |\n"
       "| 12345678901234567890 |\n"
       "+----------------------+\n"},
      {{"--json"}, "{\n  \"a\": {},\n  \"b\": []\n}\n",
       "+----+----+\n"
       "| a  | b  |\n"
       "+----+----+\n"
       "| {} | [] |\n"
       "+----+----+\n"},
      {{"--json"}, " \n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Options o;
    o.in = c.in;
    Result r = Run(c.args, o);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, c.want);
    EXPECT_EQ(r.err, "");
  }
}

// The files of a run make a table for each set of keys, as files of TSV
// make one for each header; with -H all make one.
TEST_F(JsonTest, MakesATableForEachSetOfKeys) {
  const std::string ab = File("{\"a\":1,\"b\":2}\n");
  const std::string ab2 = File("[{\"a\":3},{\"b\":4}]");
  const std::string c = File("{\"c\":5}");
  Result r = Run({"--json", ab, ab2, c});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out,
            "+---+---+\n| a | b |\n+---+---+\n| 1 | 2 |\n| 3 |   |\n|   | 4 |\n+---+---+\n"
            "\n"
            "+---+\n| c |\n+---+\n| 5 |\n+---+\n");
  r = Run({"--json", "-H", ab, c});
  EXPECT_EQ(r.out, "+---+---+---+\n| 1 | 2 |   |\n|   |   | 5 |\n+---+---+---+\n");
}

// Every value of the examples shows in their tables as it is written.
TEST_F(JsonTest, ShowsTheExamplesValuesAsWritten) {
  const std::string dir = GRIDTEXT_EXAMPLES_DIR;
  Result pods = Run({"--json", dir + "/pods.json"});
  EXPECT_EQ(pods.code, 0);
  EXPECT_EQ(pods.err, "");
  for (std::string_view value : {"api-7d9f8b6c4-x2k9p", "Running", "0.250", "0.5", "141", "false",
                                 "{\"app\":\"api\",\"tier\":\"backend\"}", "{}", "(exit code 137)",
                                 "2024-04-28T23:59:59Z"}) {
    EXPECT_NE(pods.out.find(value), std::string::npos) << value;
  }
  Result issues = Run({"--json", dir + "/issues.jsonl"});
  EXPECT_EQ(issues.code, 0);
  EXPECT_EQ(issues.err, "");
  for (std::string_view value : {"2280341922157654321", "Crash when a cell holds a tab character",
                                 "Support \"--fit\" on narrow terminals", "tomás",
                                 "表の幅が全角文字で崩れる", "[\"bug\",\"cli\"]", "[]",
                                 "{\"+1\":4,\"heart\":1}"}) {
    EXPECT_NE(issues.out.find(value), std::string::npos) << value;
  }
}

// Malformed JSON: one line naming the file, the line and the column, status
// 1, and no table, however much came before it; with --stream the table so
// far is closed first.
TEST_F(JsonTest, ReportsMalformedJsonOnOneLine) {
  const std::string pods = File("[\n  {\"name\": \"a\", \"n\": 1},\n  {\"name\": \"b\" \"n\": 2}\n]\n");
  const std::string lines = File("{\"a\":1}\n{\"a\":2}\n{\"a\":3,}\n");
  struct Case {
    std::vector<std::string> args;
    std::string in;
    std::string want, err;
  } cases[] = {
      {{"--json", pods}, "", "", "gridtext: " + pods + ":3:16: expected ',' or '}'\n"},
      {{"--json"}, "{\"a\":\"\\q\"}", "", "gridtext: standard input:1:7: invalid escape in a string\n"},
      {{"--json", lines}, "", "", "gridtext: " + lines + ":3:8: expected a string key\n"},
      {{"--json", "--stream=1", lines}, "",
       "+---+\n| a |\n+---+\n| 1 |\n| 2 |\n+---+\n",
       "gridtext: " + lines + ":3:8: expected a string key\n"},
      // With --strict, a key that the streamed table was not made for is a
      // bad record.
      {{"--json", "--stream=1", "--strict"}, "{\"a\":1}\n{\"a\":2}\n{\"b\":3}\n",
       "+---+\n| a |\n+---+\n| 1 |\n| 2 |\n+---+\n",
       "gridtext: standard input:3: new key 'b', not among the 1 columns the streamed table was "
       "made for\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Options o;
    o.in = c.in;
    Result r = Run(c.args, o);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, c.want);
    EXPECT_EQ(r.err, c.err);
  }
  // --columns naming a key the first records lack gives the streamed table
  // its column.
  Options o;
  o.in = "{\"a\":1}\n{\"a\":2}\n{\"b\":3,\"c\":4}\n";
  Result r = Run({"--json", "--stream=1", "-k", "b,a"}, o);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "+---+---+\n| b | a |\n+---+---+\n|   | 1 |\n|   | 2 |\n| 3 |   |\n+---+---+\n");
}

// JSONTestSuite's parsing files: every one that a parser must accept prints
// (an empty array nothing: it holds no record), and every one it must refuse
// is refused in one line, but for the three that hold no value at all, which
// print nothing, as any empty input does.
TEST_F(JsonTest, AcceptsAndRefusesTheJsonTestSuite) {
  const std::filesystem::path dir = GRIDTEXT_JSON_TEST_SUITE_DIR;
  const std::set<std::string> empty = {"n_single_space.json", "n_structure_no_data.json",
                                       "n_structure_UTF8_BOM_no_data.json"};
  const std::set<std::string> noRecord = {"y_array_empty.json", "y_structure_whitespace_array.json"};
  int accepted = 0, refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const Result r = Run({"-j", entry.path().string()});
    ASSERT_TRUE(r.exited);
    if (name.starts_with("y_") || empty.contains(name)) {
      ++accepted;
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out.empty(), empty.contains(name) || noRecord.contains(name));
    } else {
      ++refused;
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(r.err.starts_with("gridtext: " + entry.path().string() + ":")) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  EXPECT_EQ(accepted, 95 + 3);
  EXPECT_EQ(refused, 188 - 3);
}

// Records of mixed kinds make one table: objects' keys are columns, and any
// other value is in the column `value`, compact JSON where not a scalar.
TEST_F(JsonTest, MakesOneTableOfRecordsOfMixedKinds) {
  Options o;
  o.in = "[null, 1, \"1\", {}, {\"a\": [2]}, [3, {\"b\": true}], {\"value\": 4}]";
  const Result r = Run({"-j", "--null=-"}, o);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "+----------------+-----+\n"
            "| value          | a   |\n"
            "+----------------+-----+\n"
            "| -              |     |\n"
            "| 1              |     |\n"
            "| 1              |     |\n"
            "|                |     |\n"
            "|                | [2] |\n"
            "| [3,{\"b\":true}] |     |\n"
            "| 4              |     |\n"
            "+----------------+-----+\n");
}

// Paths into nested objects as columns, on a file as kubectl prints one: a
// path a record lacks is empty; a key with dots is named with them escaped;
// streamed, the columns --columns names are there from the first record.
TEST_F(JsonTest, ShowsNestedValuesByPath) {
  const std::string pods = std::string(GRIDTEXT_EXAMPLES_DIR) + "/kubectl-pods.json";
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{"-k", "metadata.name,status.phase,metadata.labels.app,spec.nodeName", pods},
       "+---------------------+--------------+---------------------+---------------+\n"
       "| metadata.name       | status.phase | metadata.labels.app | spec.nodeName |\n"
       "+---------------------+--------------+---------------------+---------------+\n"
       "| api-7d9f8b6c4-x2k9p | Running      | api                 | node-a1       |\n"
       "| worker-5c6d-7hh2m   | Pending      | worker              | node-b2       |\n"
       "| cache-0             | Failed       |                     |               |\n"
       "+---------------------+--------------+---------------------+---------------+\n"},
      {{"--flatten", "-k", "metadata.labels,metadata.labels.app\\.kubernetes\\.io/part-of,status.containerStatuses",
        pods},
       "+-----------------+---------------------------------------------+-----------------------------------------------------+\n"
       "| metadata.labels | metadata.labels.app\\.kubernetes\\.io/part-of | status.containerStatuses                            |\n"
       "+-----------------+---------------------------------------------+-----------------------------------------------------+\n"
       "|                 | shop                                        | [{\"name\":\"api\",\"ready\":true,\"restartCount\":0}]      |\n"
       "|                 |                                             | [{\"name\":\"worker\",\"ready\":false,\"restartCount\":12}] |\n"
       "| {}              |                                             |                                                     |\n"
       "+-----------------+---------------------------------------------+-----------------------------------------------------+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.want);
  }
  const Result streamed = Run({"--stream=1", "-k", "metadata.name,status.message", pods});
  EXPECT_EQ(streamed.code, 0);
  EXPECT_TRUE(streamed.out.starts_with("+---------------------+----------------+\n"
                                       "| metadata.name       | status.message |\n"))
      << streamed.out;
  EXPECT_NE(streamed.out.find("| cache-0             | OOMKilled (exit code 137)"), std::string::npos)
      << streamed.out;
}

// The parser may read the padding past a value that ends early: what it finds
// there is the same whatever the heap held before.
TEST_F(JsonTest, ReadsTheSameWhateverTheHeapHeld) {
  Options o;
  o.in = "[{\"a\":1},{\"a\":2},{\"a\":[]\n";
  o.replaceEnv = true;
  o.env = {"MALLOC_PERTURB_=0"};
  const Result zero = Run({"-j", "--stream=0"}, o);
  o.env = {"MALLOC_PERTURB_=165"};
  const Result perturbed = Run({"-j", "--stream=0"}, o);
  EXPECT_EQ(zero.code, 1);
  EXPECT_EQ(zero.out, "+---+\n| a |\n+---+\n| 1 |\n| 2 |\n+---+\n");
  EXPECT_EQ(zero.err, "gridtext: standard input:2:1: expected ',' or '}'\n");
  EXPECT_EQ(perturbed.code, zero.code);
  EXPECT_EQ(perturbed.out, zero.out);
  EXPECT_EQ(perturbed.err, zero.err);
}

// Under limits from too little to enough, memory runs out in the parser or
// around it; whichever, the table is printed whole, or nothing and one line.
TEST_F(JsonTest, RunningOutOfMemoryInTheParserIsOutOfMemory) {
#ifdef GRIDTEXT_TEST_ASAN
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
  const std::string file = File("{\"a\":\"" + std::string(8 << 20, 'x') + "\"}\n");
  int whole = 0, none = 0;
  for (int limit = 30000; limit <= 160000; limit += 10000) {
    SCOPED_TRACE(limit);
    Result r = RunProgram({"/bin/sh", "-c", "ulimit -v \"$2\" && exec \"$0\" -j \"$1\"", GRIDTEXT_PATH,
                           file, std::to_string(limit)});
    ASSERT_TRUE(r.exited);
    if (r.code == 0) {
      ++whole;
      EXPECT_EQ(r.out.size(), 5 * ((8 << 20) + 5));
      EXPECT_EQ(r.err, "");
    } else {
      ++none;
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "gridtext: out of memory\n");
    }
  }
  EXPECT_GT(whole, 0);
  EXPECT_GT(none, 0);
}

#else

TEST_F(JsonTest, SaysInOneLineThatItWasBuiltWithoutJson) {
  Result r = Run({"--json", "/dev/null"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "gridtext: --json: this gridtext was built without JSON support (simdjson)\n");
}

#endif

}  // namespace
