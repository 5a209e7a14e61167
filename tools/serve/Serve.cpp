// zelua-serve: the command line and the request log around a Server.
#include "serve/Serve.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zelua::serve {

namespace {

// Request lines go out on a thread of their own, in batches: a terminal or pipe that is slow to take
// them never holds up the loops. Past a backlog the lines are counted instead, and the count written.
class LogWriter {
  public:
    LogWriter() : thread_([this] { Drain(); }) {}
    ~LogWriter() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_one();
        thread_.join();
    }
    void Line(const std::string& line) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            if (pending_.size() > kBacklog) {
                ++dropped_;
                return;
            }
            wake = pending_.empty();
            pending_ += line;
            pending_ += '\n';
        }
        if (wake) ready_.notify_one();
    }

  private:
    static constexpr size_t kBacklog = 4 << 20;

    void Drain() {
        std::string batch;
        for (;;) {
            size_t dropped = 0;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return done_ || !pending_.empty(); });
                if (pending_.empty() && done_) return;
                batch.swap(pending_);
                std::swap(dropped, dropped_);
            }
            if (dropped) batch += "zelua-serve: " + std::to_string(dropped) + " request lines not written\n";
            for (size_t at = 0; at < batch.size();) {
                const ssize_t n = ::write(STDOUT_FILENO, batch.data() + at, batch.size() - at);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            batch.clear();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::string pending_;
    size_t dropped_ = 0;
    bool done_ = false;
    std::thread thread_;
};

std::string Usage() {
    return "usage: zelua-serve SERVER_ROOT [--port P] [--whitelist FILE] [--header-timeout SECONDS]\n"
           "                   [--idle-timeout SECONDS] [--answer-timeout SECONDS]\n";
}

// A command line that cannot be run: told (when there is more to say than the usage) with the usage,
// exit code 2.
class UsageError : public ServeError {
  public:
    using ServeError::ServeError;
};

struct CommandLine {
    bool help = false;
    ServeOptions options;  // without its log
};

// A value of --port or of a time-out option into `options`.
void ReadNumber(const std::string& flag, const std::string& v, ServeOptions& options) {
    try {
        size_t used = 0;
        if (flag == "--port") {
            options.port = std::stoi(v, &used);
            if (used != v.size() || options.port < 1 || options.port > 65535) throw std::out_of_range(v);
        } else {
            const double seconds = std::stod(v, &used);
            if (used != v.size() || !(seconds > 0) || seconds > 86400) throw std::out_of_range(v);
            int& target = flag == "--header-timeout" ? options.headerTimeoutMs
                          : flag == "--idle-timeout" ? options.idleTimeoutMs
                                                     : options.answerTimeoutMs;
            target = static_cast<int>(seconds * 1000);
        }
    } catch (const std::logic_error&) {
        throw UsageError("bad value \"" + v + "\" for " + flag);
    }
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool rooted = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            line.help = true;
            return line;
        }
        if (a == "--port" || a == "--whitelist" || a == "--header-timeout" || a == "--idle-timeout" ||
            a == "--answer-timeout") {
            if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--whitelist")
                line.options.whitelistFile = v;
            else
                ReadNumber(a, v, line.options);
        } else if (a.rfind("--", 0) == 0 || rooted) {
            throw UsageError("unexpected argument \"" + a + "\"");
        } else {
            line.options.root = a;
            rooted = true;
        }
    }
    if (!rooted) throw UsageError("");
    return line;
}

// Serves until SIGINT or SIGTERM.
void Serve(ServeOptions options) {
    // Every connection is a descriptor: take all the process may have.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    // The signals that end the program are taken by this thread alone, after the loops have started.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    LogWriter writer;
    options.log = [&writer](const std::string& line) { writer.Line(line); };
    const std::string root = options.root;
    Server server(std::move(options));
    std::cout << "zelua-serve: serving " << root << " on http://127.0.0.1:" << server.port() << "/" << std::endl;
    server.Start();
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
}

}  // namespace

int Main(const std::vector<std::string>& args) {
    try {
        const CommandLine line = ParseCommandLine(args);
        if (line.help) {
            std::cout << Usage();
            return 0;
        }
        Serve(line.options);
    } catch (const UsageError& e) {
        if (*e.what()) std::cerr << "zelua-serve: " << e.what() << "\n";
        std::cerr << Usage();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "zelua-serve: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zelua::serve
