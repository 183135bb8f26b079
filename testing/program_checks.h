// Checks shared by the process-level tests of both programs: how a program
// ends when its standard output breaks or fails.
#ifndef GRIDTEXT_TESTING_PROGRAM_CHECKS_H_
#define GRIDTEXT_TESTING_PROGRAM_CHECKS_H_

#include <string>

namespace testing_support {

// With a pipe whose reading end is closed, and SIGPIPE at its default,
// ignored or blocked, the program dies by SIGPIPE after one write attempt
// (counted when strace can be used) and says nothing on standard error.
void ExpectBrokenPipeKills(const std::string& program);

// On /dev/full and on a closed descriptor the program exits with status 1
// and one line "<name>: write error: <the system's text>" on standard error.
void ExpectWriteErrorsReported(const std::string& program, const std::string& name);

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_PROGRAM_CHECKS_H_
