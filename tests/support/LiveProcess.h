#pragma once
// A program running beside the test: its output read as it comes, its input written to, so that a
// test can act on what the program says (rewrite a file once a line appears) and wait for the answer.
#include <sys/types.h>

#include <string>
#include <vector>

namespace zelua_test {

class LiveProcess {
public:
    LiveProcess(const std::string& program, const std::vector<std::string>& args);
    ~LiveProcess();  // kills a program still running
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

    // Reads output until standard output holds `text` at or after `from`; its position, or npos when
    // the time ran out or the program ended first.
    size_t WaitFor(const std::string& text, double timeoutSeconds, size_t from = 0);
    void Write(const std::string& input);
    // Sends `signal` to a program still running, e.g. SIGTERM to see it end cleanly through Wait.
    void Signal(int signal);
    // Waits for the end (killing the program at the time limit); the exit code, 128 + signal if killed.
    int Wait(double timeoutSeconds);

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    bool Pump(int timeoutMs);

    pid_t pid_ = -1;
    int in_ = -1, outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
    int exitCode_ = -1;
};

}  // namespace zelua_test
