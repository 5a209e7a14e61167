/*
 * Starts a program by fork and exec with both output streams in one file, then polls, kills and
 * reaps it. The pid carries the state: it is positive while the child is unreaped and -1 once Wait
 * or Stop has collected the status, so a repeated call does nothing and cannot signal a reused
 * pid.
 */
#include "support/LoggedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/Process.h"

namespace zelua_test {

LoggedProcess LoggedProcess::Start(const std::vector<std::string>& argv, const std::string& outFile,
                                   const std::map<std::string, std::optional<std::string>>& env) {
    LoggedProcess p;
    p.pid = fork();
    if (p.pid == 0) {
        for (const auto& [k, v] : env) {
            if (v)
                setenv(k.c_str(), v->c_str(), 1);
            else
                unsetenv(k.c_str());
        }
        int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        // Both streams share one open file and its offset, so neither overwrites the other.
        dup2(fd, 2);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        ExecOrExit(argv[0], {argv.begin() + 1, argv.end()});
    }
    return p;
}

bool LoggedProcess::Wait(double seconds) {
    if (pid <= 0) return true;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The body runs once even for zero seconds, which makes Running() a single non-blocking check.
    do {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return true;
        }
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

int LoggedProcess::exitCode() const {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void LoggedProcess::Stop() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace zelua_test
