#pragma once
// Runs a program and collects its exit code and output, for tests of the command-line tools.
#include <string>
#include <vector>

#include "support/LoggedProcess.h"

namespace zelua_test {

struct ProcessResult {
    int exitCode = -1;  // 128 + signal number when killed by a signal
    std::string out;
    std::string err;
    long maxRssKb = 0;  // the program's peak resident memory
};

// In a forked child: runs the program with its arguments; exits with 127 when it cannot be run.
[[noreturn]] void ExecOrExit(const std::string& program, const std::vector<std::string>& args);

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         double timeoutSeconds = 60);

}  // namespace zelua_test
