#include "testing/subprocess.h"

#include <string>

#include "gtest/gtest.h"

namespace testing_support {
namespace {

TEST(RunProgram, FeedsStandardInputAndClosesIt) {
  // Larger than a pipe's buffer, so cat writes before it has read it all.
  std::string big(1 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 100) big[i] = '\n';
  struct Case {
    std::optional<std::string> in;
    std::string want;
  } cases[] = {{std::nullopt, ""}, {"", ""}, {"a\nb\n", "a\nb\n"}, {big, big}};
  for (const auto& c : cases) {
    Result r = RunProgram({"/bin/cat"}, Options{.in = c.in});
    EXPECT_TRUE(r.exited && r.code == 0) << r.err;
    EXPECT_EQ(r.out.size(), c.want.size());
    EXPECT_TRUE(r.out == c.want);
  }
}

TEST(RunProgram, ChildThatReadsNoInputEndsTheFeed) {
  Result r = RunProgram({"/bin/true"}, Options{.in = std::string(1 << 20, 'x')});
  EXPECT_TRUE(r.exited && r.code == 0);
}

}  // namespace
}  // namespace testing_support
