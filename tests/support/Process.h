#pragma once
// Runs a program and collects its exit code and output, for tests of the command-line tools.
#include <string>
#include <vector>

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

// A program left running while the test talks to it; stopped (SIGTERM, then SIGKILL) when it goes.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The first line of standard output containing `fragment`, or "" when none came in time.
    std::string WaitForLine(const std::string& fragment, double timeoutSeconds = 20);
    // Ends the program and returns its exit code.
    int Stop();

  private:
    int pid_ = -1;
    int out_ = -1;
    std::string buffered_;
};

}  // namespace zelua_test
