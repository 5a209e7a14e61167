#pragma once
// Runs a program and collects its exit code and output, for tests of the command-line tools.
#include <string>
#include <vector>

namespace zelua_test {

struct ProcessResult {
    int exitCode = -1;  // 128 + signal number when killed by a signal
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         double timeoutSeconds = 60);

}  // namespace zelua_test
