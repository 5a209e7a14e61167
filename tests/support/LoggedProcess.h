#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelua_test {

// A program started in the background with its output (both streams) in a file and extra
// environment (a name without a value is removed); stopped by its id (SIGKILL) when it goes.
// Used by benchmarks as well, so it leans on nothing of the test framework.
struct LoggedProcess {
    pid_t pid = -1;
    int status = -1;

    LoggedProcess() = default;
    LoggedProcess(LoggedProcess&& o) noexcept : pid(o.pid), status(o.status) { o.pid = -1; }
    LoggedProcess(const LoggedProcess&) = delete;
    ~LoggedProcess() { Stop(); }

    static LoggedProcess Start(const std::vector<std::string>& argv, const std::string& outFile,
                               const std::map<std::string, std::optional<std::string>>& env = {});
    // Waits up to `seconds` for the exit; true when it exited.
    bool Wait(double seconds);
    bool Running() { return !Wait(0); }
    // 128 + signal number when killed by a signal.
    int exitCode() const;
    void Stop();
};

}  // namespace zelua_test
