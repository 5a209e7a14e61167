/*
 * Runs a child program with its three standard streams joined to pipes. There is no reader thread:
 * the output buffers grow only while WaitFor or Wait is calling Pump. The exit code stays negative
 * until Wait has reaped the child, and the other methods use that to tell whether the process id
 * may still be signalled.
 */
#include "support/LiveProcess.h"
#include "support/Process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace zelua_test {

LiveProcess::LiveProcess(const std::string& program, const std::vector<std::string>& args) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // The child drops its copy of the write end, or it would never see the end of its input
        // after the parent closes in_.
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        ExecOrExit(program, args);
    }
    close(inPipe[0]);
    // Reads report end of file only once no process holds a write end, and Pump depends on that to
    // notice closed outputs.
    close(outPipe[1]);
    close(errPipe[1]);
    in_ = inPipe[1];
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
}

LiveProcess::~LiveProcess() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0 && exitCode_ < 0) {
        kill(pid_, SIGKILL);
        // The blocking wait after the kill reaps the child, so no zombie is left.
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
}

// Reads what is there within `timeoutMs`; false once both outputs are closed.
bool LiveProcess::Pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) return false;
    // A timeout counts as still open, so callers must watch their own deadline. poll ignores a
    // negative descriptor, so one closed stream does not disturb the other.
    if (poll(fds, 2, timeoutMs) <= 0) return true;
    for (int i = 0; i < 2; ++i) {
        // A hang-up may come without data; the read that then returns 0 is what closes the
        // descriptor.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        const ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n <= 0) {
            close(fds[i].fd);
            (i == 0 ? outFd_ : errFd_) = -1;
        } else {
            (i == 0 ? out_ : err_).append(buf, static_cast<size_t>(n));
        }
    }
    return true;
}

size_t LiveProcess::WaitFor(const std::string& text, double timeoutSeconds, size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // Each round searches again from the same offset, so text split across two reads is still
        // found.
        if (const size_t at = out_.find(text, from); at != std::string::npos) return at;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Waits are cut into slices of at most 100 ms; with 30 ms left, the slice is 30.
        if (left.count() <= 0 || !Pump(static_cast<int>(std::min<long long>(left.count(), 100)))) {
            return out_.find(text, from);
        }
    }
}

void LiveProcess::Write(const std::string& input) {
    if (in_ < 0) return;
    // A pipe may accept only part of the data, so the loop goes on from what was written.
    for (size_t done = 0; done < input.size();) {
        const ssize_t n = write(in_, input.data() + done, input.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void LiveProcess::Signal(int signal) {
    if (pid_ > 0 && exitCode_ < 0) kill(pid_, signal);
}

int LiveProcess::Wait(double timeoutSeconds) {
    if (exitCode_ >= 0 || pid_ <= 0) return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Pump(100) && std::chrono::steady_clock::now() < deadline) {
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // An exit with 3 gives 3, while a SIGKILL at the time limit gives 128 + 9 = 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return exitCode_;
}

}  // namespace zelua_test
