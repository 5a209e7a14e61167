#include "serve/Server.h"

#include <asio.hpp>

#include <fcntl.h>
#include <linux/openat2.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace zelua::serve {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string_view TrimmedView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// True when the comma-separated list holds `token`, as the Connection header names its options.
bool HasToken(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (EqualsNoCase(TrimmedView(list.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; in a query "+" is a space. A "%" not followed by two hex digits stays as it is.
std::string Decoded(std::string_view s, bool query) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else if (query && s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string HttpDate(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

const char* ContentType(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const std::string_view ext =
        dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ? "" : path.substr(dot);
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain";
    if (ext == ".html" || ext == ".htm") return "text/html";
    return "application/octet-stream";
}

const char* StatusText(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 414: return "URI Too Long";
        case 416: return "Range Not Satisfiable";
        case 431: return "Request Header Fields Too Large";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

struct ByteRange {
    uint64_t first = 0, last = 0;
};

// One range of a "bytes=" header against a file of `size` bytes. Nothing when the header asks for
// several ranges (the whole file is served then); `unsatisfiable` when it asks for bytes the file
// does not have.
std::optional<ByteRange> ParseRange(const std::string& header, uint64_t size, bool& unsatisfiable) {
    unsatisfiable = false;
    const std::string prefix = "bytes=";
    if (header.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string range = Trimmed(header.substr(prefix.size()));
    if (range.find(',') != std::string::npos) return std::nullopt;
    const size_t dash = range.find('-');
    if (dash == std::string::npos) {
        unsatisfiable = true;
        return std::nullopt;
    }
    auto number = [](const std::string& s, uint64_t& v) {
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
        r.first = n >= size ? 0 : size - n;
        r.last = size - 1;
        return r;
    }
    uint64_t first = 0, last = size ? size - 1 : 0;
    if (!number(a, first) || (!b.empty() && !number(b, last)) || first >= size || (!b.empty() && last < first)) {
        unsatisfiable = true;
        return std::nullopt;
    }
    r.first = first;
    r.last = std::min(last, size - 1);
    return r;
}

// A request's head is capped: a client that sends header lines without end is refused long before
// they could pile up.
constexpr size_t kMaxHeadBytes = 16 * 1024;
constexpr size_t kMaxHeaderLines = 100;
// Files up to this size go out in one send with their head; larger ones are streamed by sendfile.
constexpr uint64_t kInlineBytes = 64 * 1024;
// After refusing a request, what the client still sends is read and dropped for a while, so that
// the refusal reaches it instead of being wiped out by a reset.
constexpr size_t kLingerBytes = 256 * 1024;
constexpr auto kLingerTime = milliseconds(2000);
constexpr auto kSweepEvery = milliseconds(100);

struct Request {
    std::string_view method, target, version;
    std::string_view connection, range, ifRange, contentLength, transferEncoding, acceptEncoding;
};

// Whether an Accept-Encoding value takes gzip: named (or "*") without q=0.
bool AcceptsGzip(std::string_view value) {
    bool gzip = false, star = false, gzipNamed = false;
    while (!value.empty()) {
        const size_t comma = value.find(',');
        std::string_view item = TrimmedView(value.substr(0, comma));
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        const size_t semi = item.find(';');
        const std::string_view coding = TrimmedView(item.substr(0, semi));
        bool refused = false;
        if (semi != std::string_view::npos) {
            std::string_view param = TrimmedView(item.substr(semi + 1));
            if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
                param.remove_prefix(2);
                refused = param.find_first_not_of("0.") == std::string_view::npos;
            }
        }
        if (EqualsNoCase(coding, "gzip") || EqualsNoCase(coding, "x-gzip")) {
            gzipNamed = true;
            gzip = !refused;
        } else if (coding == "*") {
            star = !refused;
        }
    }
    return gzipNamed ? gzip : star;
}

// Parses a complete head (request line and header lines, without the blank line). Returns the status
// to refuse it with, or 0.
int ParseHead(std::string_view head, Request& r) {
    size_t lineEnd = head.find('\n');
    std::string_view line = TrimmedView(head.substr(0, lineEnd));
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return 400;
    r.method = line.substr(0, sp1);
    r.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    r.version = line.substr(sp2 + 1);
    if (r.method.empty() || r.target.empty()) return 400;
    if (r.version.substr(0, 5) != "HTTP/") return 400;
    if (r.version != "HTTP/1.1" && r.version != "HTTP/1.0") return 505;
    size_t lines = 0;
    while (lineEnd != std::string_view::npos) {
        const size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        line = head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (++lines > kMaxHeaderLines) return 431;
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos || line[0] == ' ' || line[0] == '\t') return 400;
        const std::string_view name = line.substr(0, colon);
        if (name.find_first_of(" \t") != std::string_view::npos) return 400;
        const std::string_view value = TrimmedView(line.substr(colon + 1));
        if (EqualsNoCase(name, "Connection")) r.connection = value;
        else if (EqualsNoCase(name, "Range")) r.range = value;
        else if (EqualsNoCase(name, "If-Range")) r.ifRange = value;
        else if (EqualsNoCase(name, "Content-Length")) r.contentLength = value;
        else if (EqualsNoCase(name, "Transfer-Encoding")) r.transferEncoding = value;
        else if (EqualsNoCase(name, "Accept-Encoding")) r.acceptEncoding = value;
    }
    return 0;
}

// The path below the root a request names ("" for the root itself); nullopt for one that may not be
// served: only a plain path, no encoded NUL, no ".." segment.
std::optional<std::string> RootRelative(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return std::nullopt;
    std::string rel;
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view segment = std::string_view(path).substr(start, end - start);
        if (segment == "..") return std::nullopt;
        if (!segment.empty() && segment != ".") {
            if (!rel.empty()) rel += '/';
            rel += segment;
        }
        start = end + 1;
    }
    return rel;
}

long OpenBeneath(int dirFd, const char* path) {
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;  // a FIFO in the tree must not stop the loop
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return ::syscall(SYS_openat2, dirFd, path, &how, sizeof how);
}

// The published tree: files below the root by their real path.
class Tree {
  public:
    explicit Tree(const fs::path& realRoot) : realRoot_(realRoot) {
        rootFd_ = ::open(realRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (rootFd_ < 0) throw ServeError("cannot open \"" + realRoot.string() + "\": " + std::strerror(errno));
    }
    ~Tree() { ::close(rootFd_); }

    // Opens a regular file at `rel` (a relative path without "." or ".." segments); -1 when there is
    // none inside the root.
    int Open(const std::string& rel, struct stat& st) const {
        int fd = -1;
        if (beneath_) {
            const long r = OpenBeneath(rootFd_, rel.c_str());
            if (r >= 0) fd = static_cast<int>(r);
            else if (errno == ENOSYS || errno == EPERM) beneath_ = false;  // an older kernel, or a filter
            else if (errno != EXDEV && errno != ELOOP) return -1;
        }
        if (fd < 0) {
            // A link that the quick look would not follow (an absolute one, say) may still lead to a
            // file inside: decide by the real path.
            std::error_code ec;
            const fs::path real = fs::canonical(realRoot_ / rel, ec);
            const fs::path inside = ec ? fs::path() : real.lexically_relative(realRoot_);
            if (ec || inside.empty() || *inside.begin() == "..") return -1;
            fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) return -1;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

  private:
    fs::path realRoot_;
    int rootFd_ = -1;
    mutable std::atomic<bool> beneath_{true};
};

struct Shared {
    ServeOptions options;
    std::unique_ptr<Tree> tree;
    size_t connectionsPerLoop = 1;
};

class Connection;

// One event loop on one thread, with the connections it serves. Everything a connection does runs on
// its loop's thread, so nothing in it is locked.
struct Loop {
    explicit Loop(const Shared& s) : shared(s), sweep(context) {}
    asio::io_context context{1};
    const Shared& shared;
    std::list<std::shared_ptr<Connection>> connections;
    asio::steady_timer sweep;
    std::string date;
    std::time_t dateOf = 0;
    char scratch[64 * 1024];
    std::thread thread;

    void Adopt(asio::ip::tcp::socket socket);
    void Sweep();
    void UpdateDate() {
        const std::time_t now = std::time(nullptr);
        if (now != dateOf) {
            dateOf = now;
            date = HttpDate(now);
        }
    }
};

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    enum class Phase { Waiting, Head, Answering, Lingering, Closed };

    Connection(Loop& loop, asio::ip::tcp::socket socket) : loop_(loop), socket_(std::move(socket)) {}
    ~Connection() { CloseFile(); }

    std::list<std::shared_ptr<Connection>>::iterator self;

    void Start() {
        std::error_code ec;
        socket_.non_blocking(true, ec);
        socket_.set_option(asio::ip::tcp::no_delay(true), ec);
        Enter(Phase::Waiting);
        OnReadable();
    }

    Phase phase() const { return phase_; }
    Clock::time_point phaseStart() const { return phaseStart_; }

    // Closes the connection once its time in the present phase is up.
    void CheckTime(Clock::time_point now) {
        const ServeOptions& o = loop_.shared.options;
        Clock::time_point until = Clock::time_point::max();
        switch (phase_) {
            case Phase::Waiting:
                // The last answer may be out of this process but still queued in the kernel for the
                // client: it is under the answer's limits until the client has taken it all, and the
                // idle time starts then.
                if (answerDue_) {
                    const int queued = Queued();
                    if (queued > 0) {
                        if (queued != lastQueued_) lastQueued_ = queued, lastProgress_ = now;
                        if (now >= *answerDue_ || now >= lastProgress_ + milliseconds(o.writeTimeoutMs))
                            return Abort();
                        return;
                    }
                    answerDue_.reset();
                    lastProgress_ = now;
                }
                until = lastProgress_ + milliseconds(o.idleTimeoutMs);
                break;
            case Phase::Head:
                until = std::min(phaseStart_ + milliseconds(o.headerTimeoutMs),
                                 lastProgress_ + milliseconds(o.idleTimeoutMs));
                break;
            case Phase::Answering:
                until = std::min(*answerDue_, lastProgress_ + milliseconds(o.writeTimeoutMs));
                break;
            case Phase::Lingering: until = phaseStart_ + kLingerTime; break;
            case Phase::Closed: return;
        }
        if (now < until) return;
        if (phase_ == Phase::Head) {
            static constexpr std::string_view kTimedOut =
                "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(Fd(), kTimedOut.data(), kTimedOut.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } else if (phase_ == Phase::Answering || Queued() > 0) {
            return Abort();
        }
        Close();
    }

    // Closes with a reset: what is still queued for the client is dropped now rather than trickled
    // out to it after the close.
    void Abort() {
        std::error_code ec;
        socket_.set_option(asio::socket_base::linger(true, 0), ec);
        Close();
    }

    void Close() {
        if (phase_ == Phase::Closed) return;
        phase_ = Phase::Closed;
        CloseFile();
        std::error_code ec;
        socket_.close(ec);
        auto keep = shared_from_this();  // the list held the last reference, perhaps
        loop_.connections.erase(self);
    }

  private:
    int Fd() { return socket_.native_handle(); }

    // Bytes sent that the client has not acknowledged yet.
    int Queued() {
        int queued = 0;
        return ::ioctl(Fd(), SIOCOUTQ, &queued) == 0 ? queued : 0;
    }

    void Enter(Phase p) {
        phase_ = p;
        phaseStart_ = lastProgress_ = Clock::now();
        lastQueued_ = -1;
    }

    void CloseFile() {
        if (file_ >= 0) ::close(file_);
        file_ = -1;
    }

    void WaitReadable() {
        socket_.async_wait(asio::socket_base::wait_read, [self = shared_from_this()](const std::error_code& ec) {
            if (!ec && self->phase_ != Phase::Closed) self->OnReadable();
        });
    }

    void WaitWritable() {
        socket_.async_wait(asio::socket_base::wait_write, [self = shared_from_this()](const std::error_code& ec) {
            if (!ec && self->phase_ != Phase::Closed) self->Write();
        });
    }

    // Reads what has arrived (until the socket has no more, or a head's worth is waiting), then acts
    // on it. The socket is only waited on once it has been read dry.
    void OnReadable() {
        for (;;) {
            const ssize_t n = ::recv(Fd(), loop_.scratch, sizeof loop_.scratch, 0);
            if (n > 0) {
                lastProgress_ = Clock::now();
                if (phase_ == Phase::Lingering) {
                    lingered_ += static_cast<size_t>(n);
                    if (lingered_ > kLingerBytes) return Close();
                    continue;
                }
                in_.append(loop_.scratch, static_cast<size_t>(n));
                if (in_.size() > kMaxHeadBytes) {
                    readDry_ = false;
                    break;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                readDry_ = true;
                break;
            }
            return Close();  // the client closed, or the connection broke
        }
        if (phase_ == Phase::Lingering) return WaitReadable();
        Process();
    }

    // Answers the next complete request in what was read, or waits for more of it.
    void Process() {
        if (!in_.empty() && phase_ == Phase::Waiting) {
            // The head's time starts with its first byte, even a stray line break.
            Enter(Phase::Head);
            scanned_ = 0;
        }
        if (scanned_ == 0) in_.erase(0, std::min(in_.find_first_not_of("\r\n"), in_.size()));
        if (in_.empty()) {
            if (in_.capacity() > 4096) std::string().swap(in_);
            return readDry_ ? WaitReadable() : OnReadable();
        }
        size_t end = std::string::npos, bodyAt = 0;
        for (size_t i = scanned_ > 3 ? scanned_ - 3 : 0; i < in_.size() && i <= kMaxHeadBytes; ++i) {
            if (in_[i] != '\n') continue;
            if (i + 1 < in_.size() && in_[i + 1] == '\n') {
                end = i, bodyAt = i + 2;
                break;
            }
            if (i + 2 < in_.size() && in_[i + 1] == '\r' && in_[i + 2] == '\n') {
                end = i, bodyAt = i + 3;
                break;
            }
        }
        if (end == std::string::npos) {
            scanned_ = in_.size();
            if (in_.size() <= kMaxHeadBytes) return readDry_ ? WaitReadable() : OnReadable();
            // Too long: a request line without end, or too much of the headers.
            const size_t firstLine = in_.find('\n');
            return Refuse(firstLine == std::string::npos || firstLine >= kMaxHeadBytes ? 414 : 431);
        }
        scanned_ = 0;
        Request request;
        const int refusal = ParseHead(std::string_view(in_).substr(0, end), request);
        if (refusal) return Refuse(refusal);
        Answer(request, bodyAt);
    }

    // Refuses what was sent and closes after a short linger.
    void Refuse(int status) {
        in_.clear();
        scanned_ = 0;
        http10_ = false;
        StartAnswer(status, {}, "", true);
        out_ += "\r\n";
        lingerAfter_ = true;
        Write();
    }

    void Answer(const Request& r, size_t consumed) {
        const ServeOptions& o = loop_.shared.options;
        http10_ = r.version == "HTTP/1.0";
        closeAfter_ = http10_ ? !HasToken(r.connection, "keep-alive") : HasToken(r.connection, "close");
        // Bodies are not expected here: whatever one holds is not read, and the connection ends with
        // the answer.
        const bool body = !r.transferEncoding.empty() || (!r.contentLength.empty() && r.contentLength != "0");
        if (body) closeAfter_ = true;
        const bool head = r.method == "HEAD";
        std::string_view target = r.target;
        if (target.substr(0, 7) == "http://") {
            const size_t slash = target.find('/', 7);
            target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
        }
        const size_t question = target.find('?');
        const std::string path = Decoded(target.substr(0, question), false);
        std::string logged = path;
        std::string deviceId;
        if (question != std::string_view::npos) {
            std::string_view query = target.substr(question + 1);
            bool first = true, found = false;
            while (!query.empty()) {
                const size_t amp = query.find('&');
                const std::string_view pair = query.substr(0, amp);
                if (!pair.empty()) {
                    const size_t eq = pair.find('=');
                    const std::string key = Decoded(pair.substr(0, eq), true);
                    const std::string value = eq == std::string_view::npos ? "" : Decoded(pair.substr(eq + 1), true);
                    logged += (first ? "?" : "&") + key + "=" + value;
                    first = false;
                    if (key == "sDeviceId" && !found) deviceId = value, found = true;
                }
                if (amp == std::string_view::npos) break;
                query.remove_prefix(amp + 1);
            }
        }
        uint64_t bodyBytes = 0;
        int status = 200;
        if (r.method != "GET" && !head) {
            status = 405;
            StartAnswer(status, "Allow: GET, HEAD\r\n", "", closeAfter_);
            out_ += "\r\n";
        } else if (path == "/user/hotupdate") {
            const std::string answer = WhitelistAnswer(o.whitelistFile, deviceId);
            bodyBytes = answer.size();
            StartAnswer(status, "", "application/json", closeAfter_, bodyBytes);
            out_ += "\r\n";
            if (!head) out_ += answer;
        } else {
            status = AnswerFile(r, path, head, bodyBytes);
        }
        if (o.log) o.log(std::string(r.method) + " " + logged + " " + std::to_string(status) + " " + std::to_string(bodyBytes));
        in_.erase(0, consumed);  // the request's views point into it until here
        if (body) in_.clear(), lingerAfter_ = true;
        Write();
    }

    // Sets out_ to the status line and the common headers, ending with Content-Length (no blank line).
    void StartAnswer(int status, std::string_view extra, std::string_view contentType, bool close,
                     uint64_t length = 0) {
        closeAfter_ = close;
        lingerAfter_ = false;
        loop_.UpdateDate();
        Enter(Phase::Answering);
        answerDue_ = phaseStart_ + milliseconds(loop_.shared.options.answerTimeoutMs);
        out_.clear();
        outSent_ = 0;
        out_ += "HTTP/1.1 ";
        out_ += std::to_string(status);
        out_ += ' ';
        out_ += StatusText(status);
        out_ += "\r\nServer: zelua-serve\r\nDate: ";
        out_ += loop_.date;
        out_ += "\r\n";
        out_ += extra;
        if (!contentType.empty()) {
            out_ += "Content-Type: ";
            out_ += contentType;
            out_ += "\r\n";
        }
        out_ += "Content-Length: ";
        out_ += std::to_string(length);
        out_ += "\r\n";
        if (close) out_ += "Connection: close\r\n";
        else if (http10_) out_ += "Connection: keep-alive\r\n";
    }

    int AnswerFile(const Request& r, const std::string& path, bool head, uint64_t& bodyBytes) {
        const std::optional<std::string> rel = RootRelative(path);
        if (!rel) return AnswerEmpty(400);
        ServedFile file = OpenServed(r, *rel);
        if (file.fd < 0) return AnswerEmpty(404);
        const uint64_t size = static_cast<uint64_t>(file.st.st_size);
        char etag[64];
        std::snprintf(etag, sizeof etag, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                      static_cast<unsigned long long>(file.st.st_mtim.tv_sec) * 1000000000ull +
                          static_cast<unsigned long long>(file.st.st_mtim.tv_nsec));
        const std::string lastModified = HttpDate(file.st.st_mtim.tv_sec);
        std::string extra;
        extra.reserve(160);
        extra += "ETag: ";
        extra += etag;
        extra += "\r\nLast-Modified: ";
        extra += lastModified;
        extra += "\r\n";
        // Ranges are of the file itself, not of its compressed copy.
        if (!file.gzipped) extra += "Accept-Ranges: bytes\r\n";
        extra += file.encoding;

        uint64_t first = 0, length = size;
        int status = 200;
        if (!r.range.empty()) {
            // A range is answered only while the client's copy is still this file's.
            const bool current = r.ifRange.empty() || r.ifRange == etag || r.ifRange == lastModified;
            bool unsatisfiable = false;
            const auto range = ParseRange(std::string(r.range), size, unsatisfiable);
            if (current && unsatisfiable) {
                ::close(file.fd);
                StartAnswer(416, extra + "Content-Range: bytes */" + std::to_string(size) + "\r\n", "", closeAfter_);
                out_ += "\r\n";
                return 416;
            }
            if (current && range) {
                first = range->first;
                length = range->last - range->first + 1;
                status = 206;
                extra += "Content-Range: bytes " + std::to_string(range->first) + "-" + std::to_string(range->last) +
                         "/" + std::to_string(size) + "\r\n";
            }
        }
        StartAnswer(status, extra, ContentType(path), closeAfter_, length);
        out_ += "\r\n";
        bodyBytes = length;
        if (head || length == 0)
            ::close(file.fd);
        else
            QueueBody(file.fd, first, length);
        return status;
    }

    int AnswerEmpty(int status) {
        StartAnswer(status, "", "", closeAfter_);
        out_ += "\r\n";
        return status;
    }

    // An open file to answer with, and the headers that say which form of it that is.
    struct ServedFile {
        int fd = -1;
        struct stat st {};
        bool gzipped = false;
        std::string encoding;  // Vary and Content-Encoding lines
    };

    // A compressed copy beside the file ("<name>.gz") goes to a client that takes gzip, as static
    // servers do. Never for a range (those resume the file itself), and never a copy older than the
    // file, which would be another version of it.
    ServedFile OpenServed(const Request& r, const std::string& rel) {
        ServedFile file;
        if (rel.empty()) return file;
        file.fd = loop_.shared.tree->Open(rel, file.st);
        if (file.fd < 0) return file;
        struct stat gzSt{};
        const int gzFd = loop_.shared.tree->Open(rel + ".gz", gzSt);
        if (gzFd < 0) return file;
        file.encoding = "Vary: Accept-Encoding\r\n";
        const struct stat& st = file.st;
        const bool fresh = gzSt.st_mtim.tv_sec > st.st_mtim.tv_sec ||
                           (gzSt.st_mtim.tv_sec == st.st_mtim.tv_sec && gzSt.st_mtim.tv_nsec >= st.st_mtim.tv_nsec);
        if (fresh && r.range.empty() && AcceptsGzip(r.acceptEncoding)) {
            ::close(file.fd);
            file.fd = gzFd;
            file.st = gzSt;
            file.gzipped = true;
            file.encoding += "Content-Encoding: gzip\r\n";
        } else {
            ::close(gzFd);
        }
        return file;
    }

    // Small bodies go out with the head; larger ones stream from the file as the client takes them.
    void QueueBody(int fd, uint64_t first, uint64_t length) {
        if (length > kInlineBytes) {
            file_ = fd;
            fileOffset_ = static_cast<off_t>(first);
            fileLeft_ = length;
            return;
        }
        const size_t at = out_.size();
        out_.resize(at + length);
        size_t got = 0;
        while (got < length) {
            const ssize_t n = ::pread(fd, out_.data() + at + got, length - got, static_cast<off_t>(first + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        // The file got shorter: what there is goes out and the connection ends short of its length.
        if (got < length) out_.resize(at + got), closeAfter_ = true, shortFile_ = true;
    }

    void Write() {
        while (outSent_ < out_.size()) {
            const int more = fileLeft_ > 0 ? MSG_MORE : 0;
            const ssize_t n = ::send(Fd(), out_.data() + outSent_, out_.size() - outSent_, MSG_NOSIGNAL | more);
            if (n > 0) {
                outSent_ += static_cast<size_t>(n);
                lastProgress_ = Clock::now();
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return WaitWritable();
            return Close();
        }
        if (fileLeft_ > 0 && !corked_) {
            // Full segments while the file streams; the last one goes out when the cork comes off.
            const int on = 1;
            ::setsockopt(Fd(), IPPROTO_TCP, TCP_CORK, &on, sizeof on);
            corked_ = true;
        }
        while (fileLeft_ > 0) {
            const ssize_t n =
                ::sendfile(Fd(), file_, &fileOffset_, static_cast<size_t>(std::min<uint64_t>(fileLeft_, 1 << 24)));
            if (n > 0) {
                fileLeft_ -= static_cast<uint64_t>(n);
                lastProgress_ = Clock::now();
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return WaitWritable();
            return Close();  // the file got shorter, or the connection broke
        }
        CloseFile();
        if (corked_) {
            const int off = 0;
            ::setsockopt(Fd(), IPPROTO_TCP, TCP_CORK, &off, sizeof off);
            corked_ = false;
        }
        if (shortFile_) return Close();
        if (lingerAfter_) {
            // Stop reading requests, but take what the client still sends for a while.
            ::shutdown(Fd(), SHUT_WR);
            lingered_ = 0;
            Enter(Phase::Lingering);
            return OnReadable();
        }
        if (closeAfter_) return Close();
        Enter(Phase::Waiting);
        out_.clear();
        if (out_.capacity() > kInlineBytes * 2) std::string().swap(out_);
        // The next request is taken up from the loop, not from here: a client that keeps requests
        // coming must not deepen the stack with each answer.
        asio::post(loop_.context, [self = shared_from_this()] {
            if (self->phase_ == Phase::Closed) return;
            if (!self->in_.empty()) return self->Process();  // a request sent before this answer was out
            self->OnReadable();
        });
    }

    Loop& loop_;
    asio::ip::tcp::socket socket_;
    Phase phase_ = Phase::Waiting;
    Clock::time_point phaseStart_, lastProgress_;
    std::optional<Clock::time_point> answerDue_;
    int lastQueued_ = -1;
    std::string in_;
    size_t scanned_ = 0;
    bool readDry_ = false;
    std::string out_;
    size_t outSent_ = 0;
    int file_ = -1;
    off_t fileOffset_ = 0;
    uint64_t fileLeft_ = 0;
    bool closeAfter_ = false, lingerAfter_ = false, shortFile_ = false, http10_ = false, corked_ = false;
    size_t lingered_ = 0;
};

void Loop::Adopt(asio::ip::tcp::socket socket) {
    if (connections.size() >= shared.connectionsPerLoop) {
        // Full: the connection that has waited longest for a request makes room. One that is being
        // answered is not cut short for a newcomer.
        Connection* oldest = nullptr;
        for (const auto& c : connections) {
            if (c->phase() == Connection::Phase::Answering) continue;
            if (!oldest || c->phaseStart() < oldest->phaseStart()) oldest = c.get();
        }
        if (!oldest) return;  // the socket closes as it goes
        oldest->Close();
    }
    auto c = std::make_shared<Connection>(*this, std::move(socket));
    connections.push_front(c);
    c->self = connections.begin();
    c->Start();
}

void Loop::Sweep() {
    sweep.expires_after(kSweepEvery);
    sweep.async_wait([this](const std::error_code& ec) {
        if (ec) return;
        const auto now = Clock::now();
        for (auto it = connections.begin(); it != connections.end();) {
            auto c = *it++;  // Close unlinks the connection
            c->CheckTime(now);
        }
        Sweep();
    });
}

}  // namespace

std::string WhitelistAnswer(const std::optional<std::string>& whitelistFile, const std::string& deviceId) {
    bool listed = false;
    if (whitelistFile && !deviceId.empty()) {
        std::ifstream in(*whitelistFile);
        std::string line;
        while (!listed && std::getline(in, line)) {
            const size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            listed = Trimmed(line) == deviceId;
        }
    }
    return nlohmann::json{{"nCanHotupdate", listed ? "1" : "0"}}.dump();
}

struct Server::Impl {
    Shared shared;
    std::vector<std::unique_ptr<Loop>> loops;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    std::unique_ptr<asio::steady_timer> retryTimer;
    size_t next = 0;
    int port = 0;
    std::mutex stopMutex;
    bool stopped = false;

    void Accept() {
        Loop& target = *loops[next];
        next = (next + 1) % loops.size();
        acceptor->async_accept(target.context, [this, &target](const std::error_code& ec,
                                                                asio::ip::tcp::socket socket) {
            if (ec == asio::error::operation_aborted) return;
            if (ec) {
                // Out of descriptors, say: try again shortly rather than never accept again.
                retryTimer->expires_after(milliseconds(50));
                retryTimer->async_wait([this](const std::error_code& e) {
                    if (!e) Accept();
                });
                return;
            }
            asio::post(target.context, [&target, s = std::move(socket)]() mutable { target.Adopt(std::move(s)); });
            Accept();
        });
    }

    void RunLoop(Loop& loop) {
        for (;;) {
            try {
                loop.context.run();
                return;
            } catch (const std::exception& e) {
                std::cerr << "zelua-serve: " << e.what() << "\n";
            }
        }
    }
};

Server::Server(ServeOptions options) : impl_(std::make_unique<Impl>()) {
    // sendfile has no flag against SIGPIPE: a client that goes away mid-answer must not end the process
    // the server runs in (a test, a tool), so the signal is ignored unless someone handles it already.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
    Impl& d = *impl_;
    d.shared.options = std::move(options);
    const ServeOptions& o = d.shared.options;
    if (!fs::is_directory(o.root)) throw ServeError("\"" + o.root + "\" is not a folder");
    std::error_code ec;
    const fs::path realRoot = fs::canonical(o.root, ec);
    if (ec) throw ServeError("cannot serve \"" + o.root + "\": " + ec.message());
    d.shared.tree = std::make_unique<Tree>(realRoot);
    int threads = o.threads;
    if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    // Each connection may hold a file open beside its socket.
    rlimit files{};
    size_t cap = std::max<size_t>(o.maxConnections, 1);
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 128)
        cap = std::min<size_t>(cap, (files.rlim_cur - 64) / 2);
    d.shared.connectionsPerLoop = std::max<size_t>(1, cap / static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) d.loops.push_back(std::make_unique<Loop>(d.shared));
    auto& first = d.loops.front()->context;
    d.retryTimer = std::make_unique<asio::steady_timer>(first);
    try {
        d.acceptor = std::make_unique<asio::ip::tcp::acceptor>(first);
        const asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(o.port));
        d.acceptor->open(at.protocol());
        d.acceptor->set_option(asio::socket_base::reuse_address(true));
        d.acceptor->bind(at);
        d.acceptor->listen(asio::socket_base::max_listen_connections);
        d.port = d.acceptor->local_endpoint().port();
    } catch (const std::exception&) {
        throw ServeError("cannot listen on 127.0.0.1:" + std::to_string(o.port));
    }
    for (auto& loop : d.loops) {
        loop->UpdateDate();
        loop->Sweep();
    }
    d.Accept();
}

Server::~Server() {
    Stop();
    Impl& d = *impl_;
    // Unhook every connection while the loops still exist, then let them drop what was pending.
    std::error_code ec;
    d.acceptor->close(ec);
    for (auto& loop : d.loops) {
        while (!loop->connections.empty()) loop->connections.front()->Close();
        loop->sweep.cancel();
    }
    d.retryTimer->cancel();
    for (auto& loop : d.loops) {
        loop->context.restart();
        loop->context.poll();
    }
}

int Server::port() const {
    return impl_->port;
}

void Server::Start() {
    for (auto& loop : impl_->loops) {
        Loop* l = loop.get();
        loop->thread = std::thread([this, l] { impl_->RunLoop(*l); });
    }
}

void Server::Run() {
    for (size_t i = 1; i < impl_->loops.size(); ++i) {
        Loop* l = impl_->loops[i].get();
        l->thread = std::thread([this, l] { impl_->RunLoop(*l); });
    }
    impl_->RunLoop(*impl_->loops.front());
}

void Server::Stop() {
    std::lock_guard lock(impl_->stopMutex);
    for (auto& loop : impl_->loops) loop->context.stop();
    bool allJoined = true;  // no loop can still be running: its queue may be run from here
    for (auto& loop : impl_->loops) {
        if (loop->thread.joinable() && loop->thread.get_id() != std::this_thread::get_id())
            loop->thread.join();
        else
            allJoined = false;
    }
    // A stopped server refuses: a client connecting later is turned away instead of waiting on a listen
    // queue nobody reads, and open connections see their end.
    if (!impl_->stopped) {
        impl_->stopped = true;
        std::error_code ec;
        impl_->acceptor->close(ec);
        // A connection accepted just before the stop may still wait in its loop's queue to be adopted:
        // run what is queued (the threads are gone) so that it is adopted, and closed with the others.
        for (int round = 0; round < 8 && allJoined; ++round) {
            size_t ran = 0;
            for (auto& loop : impl_->loops) {
                loop->context.restart();
                ran += loop->context.poll();
            }
            if (ran == 0) break;
        }
        for (auto& loop : impl_->loops)
            while (!loop->connections.empty()) loop->connections.front()->Close();
    }
}

}  // namespace zelua::serve
