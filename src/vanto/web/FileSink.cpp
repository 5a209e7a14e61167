/*
 * Takes a download's body from the answer's headers to a finished file. Open checks the status and
 * range, opens the file and, when resuming, rehashes the bytes already there. Write holds pieces
 * back until the filter has its head, then passes them to Store, which filters, hashes and writes.
 * Finish flushes a body too short for the head, takes the digest and closes. The begun flag tells
 * Write and Finish whether the filter has started.
 */
#include "vanto/web/FileSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "vanto/web/BodyFilter.h"

namespace vanto::web_detail {


namespace {

std::string SysError(const std::string& what, int err) {
    return what + ": " + std::generic_category().message(err);
}

// Only the letters of `name` are folded, so `wanted` must be given in lower case.
bool HeaderIs(const std::string& name, const char* wanted) {
    if (name.size() != std::char_traits<char>::length(wanted)) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != wanted[i]) return false;
    }
    return true;
}

const std::string* HeaderValue(const std::vector<std::pair<std::string, std::string>>& headers,
                               const char* wanted) {
    for (const auto& [name, value] : headers)
        if (HeaderIs(name, wanted)) return &value;
    return nullptr;
}

// A strong ETag, else Last-Modified: what If-Range may carry. "" without either.
std::string ValidatorOf(const std::vector<std::pair<std::string, std::string>>& headers) {
    if (const std::string* etag = HeaderValue(headers, "etag"); etag && !etag->empty() && etag->rfind("W/", 0) != 0)
        return *etag;
    const std::string* modified = HeaderValue(headers, "last-modified");
    return modified ? *modified : std::string();
}

// The whole body's length: Content-Length of a full answer, the total of a partial one's Content-Range.
uint64_t BodyLengthOf(long status, const std::vector<std::pair<std::string, std::string>>& headers) {
    if (status == 206) {
        const std::string* range = HeaderValue(headers, "content-range");
        const size_t slash = range ? range->rfind('/') : std::string::npos;
        return slash == std::string::npos ? 0 : ParseCount(std::string_view(*range).substr(slash + 1)).value_or(0);
    }
    const std::string* length = HeaderValue(headers, "content-length");
    return length ? ParseCount(*length).value_or(0) : 0;
}

// The first byte position of "Content-Range: bytes A-B/N", or -1.
int64_t RangeStart(const std::vector<std::pair<std::string, std::string>>& headers) {
    const std::string* range = HeaderValue(headers, "content-range");
    if (!range || range->rfind("bytes ", 0) != 0) return -1;
    const size_t dash = range->find('-', 6);
    if (dash == std::string::npos) return -1;
    // Position 6 is just past "bytes ": for "bytes 500-999/1000" the dash is at 9, so three
    // characters, "500", are parsed.
    const std::optional<uint64_t> start = ParseCount(std::string_view(*range).substr(6, dash - 6));
    return start && *start <= uint64_t(INT64_MAX) ? int64_t(*start) : -1;
}

// write may take fewer bytes than asked, so the loop advances until all are out. On false, errno
// still holds the reason for the caller's message.
bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

std::optional<uint64_t> ParseCount(std::string_view text) {
    // The largest 19-digit number, just under 10^19, fits in 64 unsigned bits, so the sum below
    // cannot overflow. It can exceed INT64_MAX, which RangeStart checks for itself.
    if (text.empty() || text.size() > 19) return std::nullopt;
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + uint64_t(c - '0');
    }
    return n;
}

Status FileSink::Open(long status, const std::vector<std::pair<std::string, std::string>>& headers,
                    bool local) {
    // A repeated call must not truncate the file or restart the digest in the middle of a body.
    if (opened) return {};
    const bool partial = !local && status == 206 && resumeFrom > 0;
    if (!local && status == 206 && !partial) {
        return Fail("Unexpected partial answer for \"" + path + "\"");
    }
    // With resumeFrom 500 only a range starting at 500 is accepted; any other start would leave a
    // gap or an overlap in the file. A missing or malformed header gives -1 and fails too.
    if (partial && RangeStart(headers) != int64_t(resumeFrom)) {
        return Fail("The partial answer does not continue \"" + path + "\"");
    }
    std::error_code ec;
    // A local read leaves the validator empty, and WriteRecord then writes nothing.
    if (!local) {
        validator = ValidatorOf(headers);
        bodyLength = BodyLengthOf(status, headers);
    }
    // The record of an earlier answer must never stand beside the bytes of another.
    if (!partial && !recordPath.empty()) std::filesystem::remove(recordPath, ec);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Read access is needed to hash the existing bytes on a resume, and O_TRUNC must be left out
    // there or those bytes would be lost.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (partial ? 0 : O_TRUNC), 0666);
    if (fd < 0) {
        return Fail(SysError("Cannot create \"" + path + "\"", errno));
    }
    sha.Reset();
    head.clear();
    size = 0;
    if (partial) {
        // The bytes already there are part of the digest; read them back rather than trust a saved state.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || uint64_t(st.st_size) < resumeFrom) {
            return Fail("The partial file \"" + path + "\" is shorter than its record");
        }
        // Bytes past the resume point are cut off: with resumeFrom 1000 and a file of 1200 bytes,
        // the last 200 go and arrive again from the server.
        if (::ftruncate(fd, off_t(resumeFrom)) != 0) {
            return Fail(SysError("Cannot truncate \"" + path + "\"", errno));
        }
        uint8_t buf[65536];
        while (size < resumeFrom) {
            ssize_t n =
                ::pread(fd, buf, size_t(std::min<uint64_t>(sizeof buf, resumeFrom - size)), off_t(size));
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file ended early although its size was checked; errno is not set
            // then, so EIO stands in.
            if (n <= 0) {
                return Fail(SysError("Cannot read \"" + path + "\"", n < 0 ? errno : EIO));
            }
            sha.Update({buf, size_t(n)});
            size += uint64_t(n);
        }
        // pread leaves the file position alone, while WriteAll writes at it, so it has to be moved
        // to the end of the kept bytes.
        if (::lseek(fd, off_t(size), SEEK_SET) < 0) {
            return Fail(SysError("Cannot seek in \"" + path + "\"", errno));
        }
        begun = true;  // the filter goes on where it stopped
        WriteRecord();
    } else {
        begun = false;
    }
    resumed = partial;
    opened = true;
    return {};
}

Status FileSink::Write(const uint8_t* data, size_t n) {
    std::vector<uint8_t>& piece = scratch;
    if (!begun) {
        const size_t want = filter ? filter->HeadLength() : 0;
        // With a HeadLength of 16 and two pieces of 10 bytes, the first call only stores its 10;
        // the second reaches 20, Begin sees the first 16, and all 20 go to Store. Without a filter
        // nothing is held back.
        head.insert(head.end(), data, data + n);
        if (head.size() < want) return {};
        if (filter) filter->Begin(std::span<const uint8_t>(head.data(), want));
        begun = true;
        // Must follow Begin, since SaveState is valid only from then on.
        WriteRecord();
        // Swapping hands over the held bytes without copying them.
        piece.swap(head);
        head.clear();
    } else {
        // Copied because the filter changes the bytes in place and `data` is const.
        piece.assign(data, data + n);
    }
    return Store(piece);
}

Status FileSink::Store(std::vector<uint8_t>& piece) {
    // Filtering comes before hashing so that the digest covers the bytes as they stand in the
    // file, the same ones Open reads back on a resume.
    if (filter) filter->Apply(piece);
    sha.Update(piece);
    if (!WriteAll(fd, piece.data(), piece.size())) {
        return Fail(SysError("Cannot write \"" + path + "\"", errno));
    }
    size += piece.size();
    return {};
}

Status FileSink::Finish() {
    // Reached when the body is empty or shorter than the head; Begin then gets whatever there is.
    if (!begun) {
        if (filter) filter->Begin(head);
        begun = true;
        std::vector<uint8_t> piece;
        piece.swap(head);
        if (Status stored = Store(piece); !stored) return stored;
    }
    digest = sha.Final();
    if (::close(fd) != 0) {
        // The descriptor is given up even when close fails, so that Close, run by the destructor,
        // does not close it a second time.
        fd = -1;
        return Fail(SysError("Cannot close \"" + path + "\"", errno));
    }
    fd = -1;
    return {};
}

void FileSink::WriteRecord() {
    if (recordPath.empty() || validator.empty()) return;
    const std::string state = filter ? filter->SaveState() : std::string();
    // The record holds one field to a line, so a state with a line break could not be read back.
    if (state.find_first_of("\r\n") != std::string::npos) return;
    // Replaced by a rename, so a reader finds the old record or the new one, never a mix. A record that
    // cannot be written only costs the resume in another process.
    const std::string fresh = recordPath + ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << "validator " << validator << "\nlength " << bodyLength << "\nfilter " << state << "\n";
        if (!out.flush()) {
            std::error_code ec;
            std::filesystem::remove(fresh, ec);
            return;
        }
    }
    if (std::rename(fresh.c_str(), recordPath.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::remove(fresh, ec);
    }
}

// Harmless after Finish, which leaves fd at -1; after a failure it releases the file still open.
void FileSink::Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace vanto::web_detail
