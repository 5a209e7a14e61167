#include "serve/Serve.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <thread>

namespace zelua::serve {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Cuts blanks, tabs and line ends off both ends, so a line from a file with CRLF endings compares
// equal too. A string of nothing but these gives an empty one.
std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Milliseconds left for poll(), never negative, since poll() takes a negative time-out as "wait
// forever". The cap of 1 << 30 keeps a far deadline within an int.
int MsUntil(Clock::time_point t) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits for `events` on the socket until `deadline`; false on time-out or error.
bool PollUntil(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // The time left is worked out anew on each pass, so signals that interrupt the wait cannot
        // push the deadline back.
        const int n = ::poll(&p, 1, MsUntil(deadline));
        // A hang-up or socket error counts as ready as well; the recv or send that follows is what
        // reports it.
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

// The file is read again for each request, so an edited whitelist counts from the next one on.
// Without a file, with one that cannot be opened or with an empty device id the answer is "0"; the
// empty id is kept out because it would equal any blank line.
std::string WhitelistAnswer(const std::optional<std::string>& whitelistFile, const std::string& deviceId) {
    bool listed = false;
    if (whitelistFile && !deviceId.empty()) {
        std::ifstream in(*whitelistFile);
        std::string line;
        while (!listed && std::getline(in, line)) {
            // Everything from a '#' on is a remark: "abc12  # test phone" is cut to "abc12  ",
            // trimmed to "abc12" and then compared whole and case-sensitively.
            const size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            listed = Trimmed(line) == deviceId;
        }
    }
    return nlohmann::json{{"nCanHotupdate", listed ? "1" : "0"}}.dump();
}

namespace {

// The open connections, so that stopping can end the ones that wait.
class Connections {
  public:
    void Add(int fd) {
        std::lock_guard lock(mutex_);
        fds_.insert(fd);
    }
    void Remove(int fd) {
        std::lock_guard lock(mutex_);
        fds_.erase(fd);
    }
    // Only shuts the sockets down, which wakes threads blocked on them; closing is left to the
    // thread that owns the connection. The lock is held throughout, so no descriptor in the set
    // can be removed and then closed, and its number reused, during the loop.
    void ShutdownAll() {
        std::lock_guard lock(mutex_);
        for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    }
    // Read by connection threads without the mutex, before and after they wait for a request.
    std::atomic<bool> stopping{false};

  private:
    std::mutex mutex_;
    std::set<int> fds_;
};

// One thread per connection, up to a limit; connections beyond it wait for a thread. A fixed small
// pool would let a handful of slow or idle clients hold every worker.
class ConnectionThreads : public httplib::TaskQueue {
  public:
    ConnectionThreads(size_t limit, Connections& connections) : limit_(limit), connections_(connections) {}

    // With a limit of 2, the third connection is queued and picked up by whichever thread finishes
    // first. The threads are detached and use this object, so it must not be destroyed before
    // shutdown() has seen running_ reach 0.
    void enqueue(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        if (running_ >= limit_) {
            waiting_.push_back(std::move(fn));
            return;
        }
        ++running_;
        std::thread([this, fn = std::move(fn)]() mutable { Run(std::move(fn)); }).detach();
    }

    void shutdown() override {
        // Raised before any socket is shut down, so a woken thread sees it and leaves its loop
        // rather than wait for another request.
        connections_.stopping = true;
        std::unique_lock lock(mutex_);
        // Queued connections are still taken up while this waits, and each registers its socket
        // only then. One pass of ShutdownAll could miss such a socket, so it is repeated about
        // every 20 ms until no thread is left.
        while (running_ > 0) {
            // Released meanwhile because a finishing thread needs this mutex to count itself out.
            lock.unlock();
            connections_.ShutdownAll();
            lock.lock();
            done_.wait_for(lock, std::chrono::milliseconds(20));
        }
    }

  private:
    // Runs one connection after another until the queue is empty. A thread that takes over a
    // waiting connection stays counted in running_, so the number of threads does not pass the
    // limit.
    void Run(std::function<void()> fn) {
        for (;;) {
            fn();
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                --running_;
                // Notified with the lock still held: shutdown() cannot return, and the queue be
                // destroyed, while done_ is in use here.
                done_.notify_all();
                return;
            }
            fn = std::move(waiting_.front());
            waiting_.pop_front();
        }
    }

    const size_t limit_;
    Connections& connections_;
    std::mutex mutex_;
    std::condition_variable done_;
    size_t running_ = 0;
    // Holds entries only while running_ is at limit_, oldest first; a thread ends only after
    // finding it empty.
    std::deque<std::function<void()>> waiting_;
};

// A connection's socket under the server's deadlines: while a request's line and headers are being
// read they must all arrive before the header deadline, however slowly they trickle in.
class DeadlineStream : public httplib::Stream {
  public:
    // Keeps a reference to the options and does not own the descriptor: the caller closes it.
    DeadlineStream(int fd, const ServeOptions& o) : fd_(fd), options_(o) {}

    void StartHeaders() { headerDeadline_ = Clock::now() + std::chrono::milliseconds(options_.headerTimeoutMs); }
    void EndHeaders() { headerDeadline_.reset(); }
    // The wait between requests has the idle time-out alone; the header clock starts only once
    // something has arrived.
    bool WaitForRequest() {
        return PollUntil(fd_, POLLIN, Clock::now() + std::chrono::milliseconds(options_.idleTimeoutMs));
    }

    bool is_readable() const override {
        if (PollUntil(fd_, POLLIN, ReadDeadline())) return true;
        timedOut_ = true;
        return false;
    }
    // A read ran out of time: the connection is done with.
    bool timedOut() const { return timedOut_; }
    bool is_writable() const override {
        return PollUntil(fd_, POLLOUT, Clock::now() + std::chrono::milliseconds(options_.writeTimeoutMs));
    }
    // Returns 0 when the client has closed its side and -1 on a time-out or error. An interrupted
    // recv is tried again.
    ssize_t read(char* ptr, size_t size) override {
        if (!is_readable()) return -1;
        for (;;) {
            const ssize_t n = ::recv(fd_, ptr, size, 0);
            if (n >= 0 || errno != EINTR) return n;
        }
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        for (;;) {
            // MSG_NOSIGNAL makes a write to a client that has gone fail with EPIPE; the SIGPIPE
            // raised otherwise would by default end the whole process. Fewer than `size` bytes may
            // be sent, and the count returned says how many.
            const ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
            if (n >= 0 || errno != EINTR) return n;
        }
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    socket_t socket() const override { return fd_; }

  private:
    // The earlier of the idle time-out, counted from now, and the header deadline, which is fixed.
    // With 30 s idle and 4 s of header time left the read gets 4 s; once EndHeaders() has run,
    // each read gets the full 30 s again.
    Clock::time_point ReadDeadline() const {
        const auto byTimeout = Clock::now() + std::chrono::milliseconds(options_.idleTimeoutMs);
        return headerDeadline_ && *headerDeadline_ < byTimeout ? *headerDeadline_ : byTimeout;
    }
    void Address(bool remote, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        const int r = remote ? ::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len)
                             : ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        // Cleared first, so a failed lookup or an address family other than IPv4 and IPv6 leaves
        // an empty address and port 0.
        ip.clear();
        port = 0;
        if (r != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            auto* a = reinterpret_cast<sockaddr_in*>(&addr);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
            port = ntohs(a->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
            port = ntohs(a->sin6_port);
        }
        ip = text;
    }

    int fd_;
    const ServeOptions& options_;
    // Set from StartHeaders() to EndHeaders(), so reads of a request's body are not bound by it.
    std::optional<Clock::time_point> headerDeadline_;
    // Mutable because is_readable() is const in httplib's interface and still has to record the
    // time-out.
    mutable bool timedOut_ = false;
};

class HttpServer : public httplib::Server {
  public:
    explicit HttpServer(const ServeOptions& options) : options_(options) {
        // httplib asks for the queue when it starts listening and deletes it after shutting it
        // down, hence the plain new. The queue borrows connections_, which lives as long as the
        // server.
        new_task_queue = [this] { return new ConnectionThreads(options_.maxConnections, connections_); };
    }
    // The listener is made with a backlog of five: a burst of connections would overflow it and the
    // kernel would drop the next client's connect for a second. Listening again widens it.
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

  private:
    // Serves one connection from its first request to its close, on a thread of ConnectionThreads.
    // It ends after 100 requests, on an idle or header time-out, when either side asks to close,
    // or when the server stops.
    bool process_and_close_socket(socket_t sock) override {
        connections_.Add(sock);
        DeadlineStream stream(sock, options_);
        bool ok = false;
        for (int served = 0; served < kKeepAliveRequests && !connections_.stopping; ++served) {
            // The flag is tested again after the wait, because ShutdownAll() makes a waiting
            // socket readable.
            if (!stream.WaitForRequest() || connections_.stopping) break;
            stream.StartHeaders();
            bool closed = false;
            // The second argument tells httplib to announce the close: it is true for the last
            // permitted request, where served is 99. The callback runs once the headers are in,
            // which lifts the header deadline for the body.
            ok = process_request(stream, served + 1 == kKeepAliveRequests, closed, [&](httplib::Request& req) {
                stream.EndHeaders();
                // Ranges are answered by the file handler, against the file's validator.
                req.ranges.clear();
            });
            if (!ok || closed || stream.timedOut()) break;
        }
        // Taken off the list before the close: the kernel may give the number to a new connection
        // at once, and ShutdownAll() would then hit the wrong one.
        connections_.Remove(sock);
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }

    static constexpr int kKeepAliveRequests = 100;
    const ServeOptions& options_;
    Connections connections_;
};

// The form HTTP uses for dates, in UTC: 0 gives "Thu, 01 Jan 1970 00:00:00 GMT". ServeFile
// compares If-Range with this exact text.
std::string HttpDate(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

// Goes by the extension, case-sensitively: "a.JSON" is sent as application/octet-stream, like any
// unknown type.
std::string ContentType(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain";
    if (ext == ".html" || ext == ".htm") return "text/html";
    return "application/octet-stream";
}

// Both ends are inclusive, as in the header: first 0 and last 99 are 100 bytes.
struct ByteRange {
    uint64_t first = 0, last = 0;
};

// One range of a "bytes=" header against a file of `size` bytes. Nothing when the header asks for
// several ranges (the whole file is served then); `unsatisfiable` when it asks for bytes the file
// does not have.
std::optional<ByteRange> ParseRange(const std::string& header, uint64_t size, bool& unsatisfiable) {
    unsatisfiable = false;
    const std::string prefix = "bytes=";
    // A unit other than bytes is ignored like several ranges are: no range and not unsatisfiable,
    // so the whole file is sent.
    if (header.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string range = Trimmed(header.substr(prefix.size()));
    if (range.find(',') != std::string::npos) return std::nullopt;
    const size_t dash = range.find('-');
    if (dash == std::string::npos) {
        unsatisfiable = true;
        return std::nullopt;
    }
    auto number = [](const std::string& s, uint64_t& v) {
        // At most 19 digits, which always fit in 64 bits, so stoull cannot throw. The digit test
        // also keeps out signs, which stoull would accept.
        if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoull(s);
        return true;
    };
    const std::string a = Trimmed(range.substr(0, dash)), b = Trimmed(range.substr(dash + 1));
    ByteRange r;
    if (a.empty()) {  // the last b bytes
        uint64_t n = 0;
        if (!number(b, n) || n == 0 || size == 0) {
            unsatisfiable = true;
            return std::nullopt;
        }
        // For a file of 1000 bytes "bytes=-200" gives 800 to 999, and "bytes=-2000" the whole
        // file, 0 to 999.
        r.first = n >= size ? 0 : size - n;
        r.last = size - 1;
        return r;
    }
    uint64_t first = 0, last = size ? size - 1 : 0;
    // An empty file ends here whatever is asked, since first >= 0 always holds; that keeps size -
    // 1 below from wrapping round.
    if (!number(a, first) || (!b.empty() && !number(b, last)) || first >= size || (!b.empty() && last < first)) {
        unsatisfiable = true;
        return std::nullopt;
    }
    r.first = first;
    // An end past the file is cut back: "bytes=900-2000" of 1000 bytes gives 900 to 999.
    r.last = std::min(last, size - 1);
    return r;
}

// Files below the root, by their real path: a link that leads out of the root is not served, nor is
// a path with an encoded NUL or a ".." segment.
void ServeFile(const fs::path& realRoot, const httplib::Request& req, httplib::Response& res) {
    const std::string& path = req.path;
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) {
        res.status = 400;
        return;
    }
    fs::path rel;
    // The bound is <= so that a path ending in '/' yields one last empty segment, which is
    // skipped; start then passes the size and the loop ends.
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            res.status = 400;
            return;
        }
        // A segment holds no '/', so it cannot be an absolute path, which would replace rel
        // instead of extending it.
        if (!segment.empty() && segment != ".") rel /= segment;
        start = end + 1;
    }
    std::error_code ec;
    // Resolves links and fails when the path does not exist. realRoot was resolved the same way,
    // so the two can be compared part by part.
    const fs::path real = fs::canonical(realRoot / rel, ec);
    const fs::path inside = ec ? fs::path() : real.lexically_relative(realRoot);
    struct stat st{};
    // With the root /srv/www, a link to /srv/www2/a gives "../www2/a" and is refused, where a
    // plain text prefix test would let it pass. Folders, the root among them, are answered with
    // 404 too: there are no listings.
    if (ec || inside.empty() || *inside.begin() == ".." || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        res.status = 404;
        return;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    char etag[64];
    // Size and modification time in nanoseconds, both in hex: 1000 bytes changed at second 1 give
    // "3e8-3b9aca00". The quotes are part of the tag, and If-Range must repeat them.
    std::snprintf(etag, sizeof etag, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                      static_cast<unsigned long long>(st.st_mtim.tv_nsec));
    const std::string lastModified = HttpDate(st.st_mtim.tv_sec);
    res.set_header("ETag", etag);
    res.set_header("Last-Modified", lastModified);
    res.set_header("Accept-Ranges", "bytes");

    uint64_t first = 0, length = size;
    res.status = 200;
    if (req.has_header("Range")) {
        // A range is answered only while the client's copy is still this file's.
        const std::string ifRange = Trimmed(req.get_header_value("If-Range"));
        // With no If-Range the copy is taken as current. When it is stale the Range header is
        // ignored, even an unsatisfiable one, and the new file goes out whole with 200.
        const bool current = ifRange.empty() || ifRange == etag || ifRange == lastModified;
        bool unsatisfiable = false;
        const auto range = ParseRange(req.get_header_value("Range"), size, unsatisfiable);
        if (current && unsatisfiable) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        if (current && range) {
            first = range->first;
            length = range->last - range->first + 1;
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                std::to_string(range->last) + "/" + std::to_string(size));
        }
    }
    const std::string contentType = ContentType(real);
    // Only an empty file gets here with length 0, since a range covers at least one byte.
    if (length == 0) {
        res.set_content("", contentType);
        return;
    }
    // Shared with the provider below, which httplib calls after this function has returned; the
    // file stays open until the answer is dropped.
    auto in = std::make_shared<std::ifstream>(real, std::ios::binary);
    if (!*in) {
        res.status = 404;
        return;
    }
    res.set_content_provider(
        static_cast<size_t>(length), contentType,
        [in, first](size_t offset, size_t want, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            // httplib counts offset from the start of the answer, not of the file: in a range from
            // byte 800, offset 0 reads byte 800. Each call sends at most 64 KiB and httplib asks
            // again for the rest.
            in->seekg(static_cast<std::streamoff>(first + offset));
            in->read(buffer, static_cast<std::streamsize>(std::min(want, sizeof buffer)));
            const std::streamsize got = in->gcount();
            if (got <= 0) return false;  // the file got shorter: end the answer
            return sink.write(buffer, static_cast<size_t>(got));
        });
}

}  // namespace

struct Server::Impl {
    // Declared before http so that it is destroyed after it: the HTTP server keeps a reference to
    // these options.
    ServeOptions options;
    fs::path realRoot;
    std::unique_ptr<HttpServer> http;
    int port = 0;
    std::thread thread;
};

// Throws std::runtime_error when the folder cannot be served or the port not bound. Afterwards the
// port is bound and port() valid, though no request is answered before Start() or Run().
Server::Server(ServeOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    Impl& d = *impl_;
    if (!fs::is_directory(d.options.root)) throw std::runtime_error("\"" + d.options.root + "\" is not a folder");
    std::error_code ec;
    d.realRoot = fs::canonical(d.options.root, ec);
    if (ec) throw std::runtime_error("cannot serve \"" + d.options.root + "\": " + ec.message());
    d.http = std::make_unique<HttpServer>(d.options);
    // Registered ahead of the catch-all, because httplib takes the first pattern that matches; a
    // file of this path below the root is therefore not served.
    d.http->Get("/user/hotupdate", [&d](const httplib::Request& req, httplib::Response& res) {
        res.set_content(WhitelistAnswer(d.options.whitelistFile, req.get_param_value("sDeviceId")),
                        "application/json");
    });
    d.http->Get(".*", [&d](const httplib::Request& req, httplib::Response& res) { ServeFile(d.realRoot, req, res); });
    // Called on the connection threads, several at a time, so options.log has to do its own
    // locking.
    d.http->set_logger([&d](const httplib::Request& req, const httplib::Response& res) {
        if (!d.options.log) return;
        std::string target = req.path;
        if (!req.params.empty()) {
            target += '?';
            bool first = true;
            for (const auto& [k, v] : req.params) {
                if (!first) target += '&';
                target += k + "=" + v;
                first = false;
            }
        }
        // A file is sent through a provider and leaves body empty, so its length is kept apart;
        // for a range this is the length of the range.
        const size_t size = res.content_provider_ ? res.content_length_ : res.body.size();
        d.options.log(req.method + " " + target + " " + std::to_string(res.status) + " " + std::to_string(size));
    });
    // A port above 0 is taken exactly or not at all; otherwise the system picks a free one. Either
    // way a failure leaves -1.
    d.port = d.options.port > 0 ? (d.http->bind_to_port("127.0.0.1", d.options.port) ? d.options.port : -1)
                                : d.http->bind_to_any_port("127.0.0.1");
    if (d.port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(d.options.port));
    d.http->WidenBacklog();
}

Server::~Server() {
    Stop();
}

int Server::port() const {
    return impl_->port;
}

void Server::Start() {
    // The wait below lasts until the listener runs: httplib's stop() has no effect before that,
    // and a Stop() right after Start() would then join a thread that does not end.
    impl_->thread = std::thread([this] { impl_->http->listen_after_bind(); });
    while (!impl_->http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::Run() {
    impl_->http->listen_after_bind();
}

// The listener ends its connections as it stops (ConnectionThreads::shutdown), so this stays safe to
// call from a signal handler.
void Server::Stop() {
    impl_->http->stop();
    // After Run(), or on a second call, there is no thread to join. The id test keeps the listener
    // thread from joining itself.
    if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id()) impl_->thread.join();
}

namespace {

// A signal handler gets no argument of ours, so the server it should stop is found here; null
// while none is running.
std::atomic<Server*> g_running{nullptr};

void OnSignal(int) {
    // Stop only flags the listener; the main thread returns from Run.
    if (Server* s = g_running.load()) s->Stop();
}

std::string Usage() {
    return "usage: zelua-serve SERVER_ROOT [--port P] [--whitelist FILE] [--header-timeout SECONDS]\n"
           "                   [--idle-timeout SECONDS]\n";
}

}  // namespace

// Takes the arguments without the program's name. Returns 0 after a normal stop or --help, 2 for a
// bad command line and 1 when the server cannot start or fails.
int Main(const std::vector<std::string>& args) {
    std::optional<std::string> root, whitelist;
    ServeOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << Usage();
            return 0;
        }
        if (a == "--port" || a == "--whitelist" || a == "--header-timeout" || a == "--idle-timeout") {
            if (i + 1 >= args.size()) {
                std::cerr << "zelua-serve: option " << a << " needs a value\n" << Usage();
                return 2;
            }
            const std::string& v = args[++i];
            if (a == "--whitelist") {
                whitelist = v;
                continue;
            }
            try {
                size_t used = 0;
                if (a == "--port") {
                    options.port = std::stoi(v, &used);
                    // stoi stops at the first character that is not a digit: "8080x" gives 8080
                    // with used at 4 of 5, and is refused here.
                    if (used != v.size() || options.port < 1 || options.port > 65535) throw std::out_of_range(v);
                } else {
                    const double seconds = std::stod(v, &used);
                    // Written as !(seconds > 0) so that "nan" is refused too. The limit of one
                    // day, 86400 s, is 86400000 ms and fits an int; "1.5" becomes 1500.
                    if (used != v.size() || !(seconds > 0) || seconds > 86400) throw std::out_of_range(v);
                    (a == "--header-timeout" ? options.headerTimeoutMs : options.idleTimeoutMs) =
                        static_cast<int>(seconds * 1000);
                }
            } catch (const std::exception&) {
                std::cerr << "zelua-serve: bad value \"" << v << "\" for " << a << "\n" << Usage();
                return 2;
            }
        } else if (a.rfind("--", 0) == 0 || root) {
            std::cerr << "zelua-serve: unexpected argument \"" << a << "\"\n" << Usage();
            return 2;
        } else {
            root = a;
        }
    }
    if (!root) {
        std::cerr << Usage();
        return 2;
    }
    try {
        // Static, so the log function can use it without a capture; it keeps lines from different
        // connection threads apart.
        static std::mutex outMutex;
        options.root = *root;
        options.whitelistFile = whitelist;
        options.log = [](const std::string& line) {
            std::lock_guard<std::mutex> lock(outMutex);
            std::cout << line << std::endl;
        };
        Server server(options);
        std::cout << "zelua-serve: serving " << *root << " on http://127.0.0.1:" << server.port() << "/" << std::endl;
        // Set before the handlers are installed, so a signal that reaches OnSignal finds the
        // server.
        g_running = &server;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        server.Run();
        // Cleared before `server` is destroyed at the end of this block; the handlers stay
        // installed, and a later signal finds null and does nothing.
        g_running = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "zelua-serve: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zelua::serve
