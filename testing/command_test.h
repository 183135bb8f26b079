// What the command's process-level tests share: whether the build runs under
// AddressSanitizer (whose reserved memory a test's ulimit cannot hold), and a
// fixture that makes files for a test and runs the command, GRIDTEXT_PATH,
// which the test's target defines.
#ifndef GRIDTEXT_TESTING_COMMAND_TEST_H_
#define GRIDTEXT_TESTING_COMMAND_TEST_H_

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "testing/subprocess.h"
#include "testing/temp_files.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIDTEXT_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GRIDTEXT_TEST_ASAN 1
#endif

namespace testing_support {

class CommandTest : public testing::Test {
 protected:
  // A file holding `text`, its name ending in `suffix`, removed after the test.
  std::string File(std::string_view text, std::string_view suffix = "") {
    return files_.Make(text, suffix);
  }

  static Result Run(std::vector<std::string> args, Options options = {}) {
    args.insert(args.begin(), GRIDTEXT_PATH);
    return RunProgram(args, options);
  }

  // As Run, in a session of its own: no controlling terminal for the table
  // to be fitted to.
  static Result RunDetached(std::vector<std::string> args, Options options = {}) {
    args.insert(args.begin(), {"/usr/bin/setsid", "--wait", GRIDTEXT_PATH});
    return RunProgram(args, options);
  }

 private:
  TempFiles files_;
};

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_COMMAND_TEST_H_
