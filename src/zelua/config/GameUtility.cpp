/*
 * Does the file work of the game: whole-file reads and writes, moves, copies, folder deletion,
 * listings and name matching. Content is written to a temporary file beside the target, flushed
 * and renamed over it, so an interrupted write leaves the old file in place. The temporary name
 * carries the writer's process id, which the sweep for abandoned files reads back and checks
 * against the running processes. Methods with Safe in their name catch exceptions, log them and
 * report failure in their result, while DeleteDirectory and the listings let file system errors
 * reach the caller. Links met inside a folder tree are not followed into.
 */
#include "zelua/config/GameUtility.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include "vanto/base/Path.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "zelua/log/Logger.h"

namespace zelua::config {

namespace fs = std::filesystem;
using zelua::log::Logger;

namespace {

fs::path P(std::string_view s) {
    return fs::path(std::string(s));
}

// Reads errno, so it has to run before another system call can overwrite it; the cleanup paths
// below save and restore errno for that reason.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// A file that exists as something other than a folder (the runtime's "file exists").
bool FileExists(const fs::path& p) {
    // Links are followed: a link to a file counts as a file, a dangling one does not. A status
    // error also gives false.
    std::error_code ec;
    auto st = fs::status(p, ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool DirExists(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// "Normal attributes": the file becomes owner-writable. Links are left alone, so a target outside the
// tree is never changed.
void SetNormalAttributes(const fs::path& p) {
    std::error_code ec;
    // Looks at the entry itself, so a link shows up as a link and is skipped by the regular-file
    // test.
    auto st = fs::symlink_status(p, ec);
    if (ec || !fs::is_regular_file(st)) return;
    // Adds one bit and keeps the others: 0444 becomes 0644. This overload throws when the change
    // is refused, which ends the calling operation.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none)
        fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
}

void SyncFolder(const fs::path& folder) {
    // Flushing a folder makes a new or renamed entry in it survive a crash. A bare file name has
    // an empty parent, which stands for the current folder. Failures are ignored, as the file
    // itself is already in place.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A folder made here is an entry of its parent: flushed too, or a crash could lose the file written in it.
void CreateParentFolder(const fs::path& file) {
    fs::path parent = file.parent_path();
    if (parent.empty() || DirExists(parent)) return;
    std::vector<fs::path> missing;
    // The missing levels must be noted before they are created, since afterwards they can't be
    // told from older ones. The walk ends at an existing folder, at the empty path of a relative
    // name or at the root. With only "a" present, "a/b/c" yields "a/b/c" and "a/b".
    for (fs::path p = parent; !p.empty() && !DirExists(p) && p != p.parent_path(); p = p.parent_path())
        missing.push_back(p);
    fs::create_directories(parent);
    // Each new folder is recorded in its parent, so the parent is what gets flushed: "a/b" and "a"
    // in that case.
    for (const fs::path& made : missing) SyncFolder(made.parent_path());
}

// Written by TempNameFor and searched for by TempWriterOf; with a changed mark, files left by
// earlier runs would no longer be recognized.
constexpr std::string_view kTempMark = ".tmp-";

// "<target>.tmp-<pid>-<n>": the writer's process id lets a later start tell an abandoned file from one
// still being written.
std::string TempNameFor(const fs::path& target) {
    // Keeps names apart within one process, also between threads; the process id does so between
    // processes. A first write to "a.bin" by process 4321 uses "a.bin.tmp-4321-0".
    static std::atomic<unsigned> counter{0};
    return target.string() + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// The writer's process id when `name` is a temporary name of ReplaceFileContents.
std::optional<pid_t> TempWriterOf(std::string_view name) {
    // The last mark counts, so a target whose own name contains the mark still parses. A name that
    // begins with the mark has no target part and is refused.
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    std::string_view rest = name.substr(mark + kTempMark.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
    auto digits = [](std::string_view s) {
        // Ten digits at most keep std::stoll below from overflowing. "a.bin.tmp-4321-0" passes,
        // while "a.bin.tmp-12-3-4" fails because "3-4" is not a number.
        return s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return std::nullopt;
    const long long pid = std::stoll(std::string(rest.substr(0, dash)));
    // Zero is refused because kill() takes it as the caller's process group, not as one process.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Seconds since the epoch at which process `pid` started, when the system tells.
std::optional<double> ProcessStartTime(pid_t pid) {
    // The /proc files are a Linux facility; where they can't be read the result is null, and the
    // caller then assumes a live writer.
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(statFile, line)) return std::nullopt;
    const size_t close = line.rfind(')');  // the command name may hold spaces and parentheses
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Field 22 is the start time in clock ticks since boot; fields 3.. follow the name.
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field)) return std::nullopt;
    std::ifstream system("/proc/stat");
    // Stays negative when no "btime" line is found, which the check further down turns into null.
    long long bootTime = -1;
    for (std::string key; system >> key;) {
        if (key == "btime") {
            system >> bootTime;
            break;
        }
        // Skips the rest of the line, so the next word read is again the first of a line.
        system.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || ticks <= 0) return std::nullopt;
    char* endOfNumber = nullptr;
    const double sinceBoot = std::strtod(field.c_str(), &endOfNumber);
    if (endOfNumber == field.c_str()) return std::nullopt;
    // A boot time of 1700000000 and 12345 ticks at 100 per second give 1700000123.45.
    return static_cast<double>(bootTime) + sinceBoot / static_cast<double>(ticks);
}

// Whether the writer of a temporary file may still be at work: its process exists and is not a later
// process that reuses the id (one that started after the file last changed). In doubt: still at work.
bool WriterMayBeRunning(pid_t pid, const struct stat& st) {
    // Signal 0 delivers nothing and only tests for the process. Other errors, such as a missing
    // permission, don't prove that it is gone, so only ESRCH settles the matter.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    const std::optional<double> started = ProcessStartTime(pid);
    if (!started) return true;
    // For a file last changed at 5000.0, a process started at 5001.5 may still be the writer; one
    // started at 5003.0 must have got the id later, so the file is abandoned.
    const double changed = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
    // The boot time is known to the second only.
    return *started <= changed + 2.0;
}

void SweepTempFiles(const fs::path& dir, int& removed) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // The link itself is examined, so linked folders are not swept and linked files are not
        // removed. An error here skips one entry; the increment then sets the error code anew and
        // the loop goes on.
        const auto st = it->symlink_status(ec);
        if (ec) continue;
        if (fs::is_directory(st)) {
            SweepTempFiles(p, removed);
            continue;
        }
        if (!fs::is_regular_file(st)) continue;
        const std::optional<pid_t> writer = TempWriterOf(p.filename().string());
        struct stat info {};
        // The name is tested first, so a file without the temporary pattern is never touched. The
        // file's change time is needed to recognize a reused process id.
        if (!writer || ::lstat(p.c_str(), &info) != 0 || WriterMayBeRunning(*writer, info)) continue;
        if (::unlink(p.c_str()) == 0) ++removed;
    }
}

// Writes `data` next to `target`, flushes it to disk and renames it over `target`, so the file is either
// the old one or the complete new one. An existing file keeps its permission bits.
void ReplaceFileContents(const fs::path& target, std::string_view data) {
    CreateParentFolder(target);
    std::optional<mode_t> keepMode;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        SetNormalAttributes(target);
        // The mode was read before the call above, so the owner's write bit is added here as well:
        // 0555 becomes 0755. A target that doesn't exist leaves keepMode empty, and the new file
        // gets 0666 less the umask.
        keepMode = (st.st_mode & 07777) | S_IWUSR;
    }
    const std::string tmp = TempNameFor(target);
    // The file lies in the target's folder because a rename can't cross file systems. O_TRUNC
    // clears a leftover of the same name from an earlier process with this id.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) ThrowErrno("cannot create \"" + tmp + "\"");
    auto fail = [&](const std::string& what) {
        // close and unlink may overwrite errno, and the message needs the value of the failed
        // call.
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = err;
        ThrowErrno(what);
    };
    size_t done = 0;
    while (done < data.size()) {
        // One call may take only part of the data, so the rest is offered again, and a call
        // interrupted by a signal is repeated. Empty data skips the loop and produces an empty
        // file.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write \"" + tmp + "\"");
        }
        done += static_cast<size_t>(n);
    }
    // The mode given to open is reduced by the umask, so the bits to keep have to be set
    // explicitly.
    if (keepMode && ::fchmod(fd, *keepMode) != 0) fail("cannot set the mode of \"" + tmp + "\"");
    // The content must be on disk before the rename; otherwise a crash could leave the target's
    // name on incomplete data.
    if (::fsync(fd) != 0) fail("cannot flush \"" + tmp + "\"");
    // Doesn't use fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        errno = err;
        ThrowErrno("cannot close \"" + tmp + "\"");
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        errno = err;
        ThrowErrno("cannot replace \"" + target.string() + "\"");
    }
    // The rename is a change to the folder and needs its own flush to survive a crash.
    SyncFolder(target.parent_path());
}

// Copies `from` over `to` as a whole (see ReplaceFileContents).
void ReplaceFileWithCopy(const fs::path& from, const fs::path& to) {
    // Also serves moves between file systems: the slow copy goes to a name beside `to`, so the
    // last step is a rename within one file system.
    const std::string tmp = TempNameFor(to);
    try {
        fs::copy_file(from, tmp, fs::copy_options::overwrite_existing);
        // A descriptor opened for reading is enough for fsync. This flush is an extra: the copy
        // goes ahead if the file can't be opened.
        int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        fs::rename(tmp, to);
    } catch (...) {
        // The error code keeps a failed cleanup from replacing the exception that is passed on.
        std::error_code ec;
        fs::remove(tmp, ec);
        throw;
    }
    SyncFolder(to.parent_path());
}

std::string ReadFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) ThrowErrno("cannot open \"" + p.string() + "\"");
    std::string data;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    // The size only serves as a hint for the buffer; reading goes on to the end of the stream
    // whatever it says.
    if (size > 0) data.reserve(static_cast<size_t>(size));
    in.seekg(0, std::ios::beg);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) ThrowErrno("cannot read \"" + p.string() + "\"");
    return data;
}

void AppendUtf16(std::string& out, std::string_view bytes, bool bigEndian) {
    auto unit = [&](size_t i) -> char32_t {
        auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate needs a complete second unit. D83D followed by DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, and the pair uses four bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                vanto::text::AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner becomes U+FFFD and uses up only its own two bytes, so
        // the unit after it is still read.
        vanto::text::AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
    }
    // An odd byte at the end can't form a unit and is marked by one replacement character.
    if (bytes.size() % 2 != 0) vanto::text::AppendUtf8(out, 0xFFFD);
}

void AppendUtf32(std::string& out, std::string_view bytes, bool bigEndian) {
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        uint32_t c = 0;
        for (int k = 0; k < 4; ++k) {
            // Bytes are taken from the most significant down: little-endian 00 F6 01 00 is read
            // backwards and gives 0x1F600.
            auto b = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            c = c << 8 | b;
        }
        vanto::text::AppendUtf8(out, (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? 0xFFFD : c);
    }
    if (bytes.size() % 4 != 0) vanto::text::AppendUtf8(out, 0xFFFD);
}

// Text of a file: UTF-8 unless a byte-order mark says otherwise; ill-formed bytes become U+FFFD.
std::string DecodeText(std::string_view b) {
    auto starts = [&](std::string_view bom) { return b.substr(0, bom.size()) == bom; };
    std::string out;
    // Must come before the UTF-16 test, because FF FE is also the start of this mark. The explicit
    // length is needed as the literal contains zero bytes, at which a plain C string would end.
    if (starts(std::string_view("\xFF\xFE\x00\x00", 4))) {
        AppendUtf32(out, b.substr(4), false);
    } else if (starts(std::string_view("\x00\x00\xFE\xFF", 4))) {
        AppendUtf32(out, b.substr(4), true);
    } else if (starts("\xFF\xFE")) {
        AppendUtf16(out, b.substr(2), false);
    } else if (starts("\xFE\xFF")) {
        AppendUtf16(out, b.substr(2), true);
    } else {
        if (starts("\xEF\xBB\xBF")) b.remove_prefix(3);
        // Well-formed text is copied as it stands; only text with bad bytes goes through the
        // character loop.
        if (vanto::text::IsValidUtf8(b)) return std::string(b);
        for (size_t i = 0; i < b.size();) {
            size_t len = 1;
            vanto::text::AppendUtf8(out, vanto::text::DecodeUtf8(b, i, len));
            i += len;
        }
    }
    return out;
}

// Lines end at "\r\n", "\n" or "\r"; a final line break opens no empty line.
std::vector<std::string> SplitLines(std::string_view text) {
    // "a\r\nb\n\nc" gives "a", "b", "" and "c"; adding a final "\n" changes nothing, and an empty
    // text gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the second half of "\r\n", which would otherwise count as another, empty
        // line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// Files of a folder before its sub-folders, each level in name order; linked folders are not entered.
void CollectFiles(const fs::path& dir, std::vector<std::string>& out, bool wantFiles) {
    std::vector<fs::path> files, dirs;
    // Throws for a missing or unreadable folder, and the listing methods pass that on.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const auto st = entry.symlink_status();
        // Real folders are descended into. Links to files and dangling links are listed as files,
        // while links to folders appear in neither list.
        if (fs::is_directory(st))
            dirs.push_back(entry.path());
        else if (!fs::is_symlink(st) || !fs::is_directory(entry.status()))
            files.push_back(entry.path());
    }
    // The file system returns entries in no particular order; sorting makes the listing
    // repeatable.
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    if (wantFiles)
        for (const auto& f : files) out.push_back(f.string());
    for (const auto& d : dirs) {
        // A folder is listed before its own sub-folders.
        if (!wantFiles) out.push_back(d.string());
        CollectFiles(d, out, wantFiles);
    }
}

std::vector<std::string> AllFiles(std::string_view path) {
    std::vector<std::string> out;
    CollectFiles(P(path), out, true);
    return out;
}

// Lets WildcardMatch compare characters, so that "?" stands for one character even when it takes
// several bytes.
std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        out.push_back(vanto::text::DecodeUtf8(s, i, len));
        i += len;
    }
    return out;
}

}  // namespace

// Returns the number of files removed. Folders that can't be read and files that can't be deleted
// are passed over without an error.
int GameUtility::RemoveAbandonedTempFiles(std::string_view folderPath) {
    int removed = 0;
    if (!folderPath.empty()) SweepTempFiles(P(folderPath), removed);
    return removed;
}

// Creates missing parent folders. False means an empty path or a logged failure.
bool GameUtility::SafeWriteAllBytes(std::string_view outFile, std::span<const std::uint8_t> outBytes) {
    if (outFile.empty()) return false;
    try {
        ReplaceFileContents(
            P(outFile), std::string_view(reinterpret_cast<const char*>(outBytes.data()), outBytes.size()));
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeWriteAllBytes failed! path = {0} with err = {1}", outFile, e.what());
        return false;
    }
}

bool GameUtility::SafeWriteAllLines(std::string_view outFile, const std::vector<std::string>& outLines) {
    if (outFile.empty()) return false;
    try {
        std::string text;
        // The last line gets its line break too, which SafeReadAllLines doesn't turn into an extra
        // line. An empty list writes an empty file.
        for (const auto& line : outLines) {
            text += line;
            text += '\n';
        }
        ReplaceFileContents(P(outFile), text);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeWriteAllLines failed! path = {0} with err = {1}", outFile, e.what());
        return false;
    }
}

bool GameUtility::SafeWriteAllText(std::string_view outFile, std::string_view text) {
    if (outFile.empty()) return false;
    try {
        ReplaceFileContents(P(outFile), text);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeWriteAllText failed! path = {0} with err = {1}", outFile, e.what());
        return false;
    }
}

// Null means an empty path, no such file or a logged failure; an existing empty file gives an
// empty vector.
std::optional<std::vector<std::uint8_t>> GameUtility::SafeReadAllBytes(std::string_view inFile) {
    if (inFile.empty() || !FileExists(P(inFile))) return std::nullopt;
    try {
        SetNormalAttributes(P(inFile));
        std::string data = ReadFileBytes(P(inFile));
        return std::vector<std::uint8_t>(data.begin(), data.end());
    } catch (const std::exception& e) {
        Logger::LogError("SafeReadAllBytes failed! path = {0} with err = {1}", inFile, e.what());
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> GameUtility::SafeReadAllLines(std::string_view inFile) {
    if (inFile.empty() || !FileExists(P(inFile))) return std::nullopt;
    try {
        // Inside the try because a refused permission change throws as well.
        SetNormalAttributes(P(inFile));
        return SplitLines(DecodeText(ReadFileBytes(P(inFile))));
    } catch (const std::exception& e) {
        Logger::LogError("SafeReadAllLines failed! path = {0} with err = {1}", inFile, e.what());
        return std::nullopt;
    }
}

std::optional<std::string> GameUtility::SafeReadAllText(std::string_view inFile) {
    if (inFile.empty() || !FileExists(P(inFile))) return std::nullopt;
    try {
        SetNormalAttributes(P(inFile));
        return DecodeText(ReadFileBytes(P(inFile)));
    } catch (const std::exception& e) {
        Logger::LogError("SafeReadAllText failed! path = {0} with err = {1}", inFile, e.what());
        return std::nullopt;
    }
}

bool GameUtility::SafeClearDir(std::string_view folderPath) {
    if (folderPath.empty()) return true;
    try {
        // The folder is deleted and made anew. If the path is a link to a folder, only the link
        // goes and a real folder takes its place.
        if (DirExists(P(folderPath))) DeleteDirectory(folderPath);
        fs::create_directories(P(folderPath));
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeClearDir failed! path = {0} with err = {1}", folderPath, e.what());
        return false;
    }
}

bool GameUtility::SafeDeleteDir(std::string_view folderPath) {
    if (folderPath.empty() || !DirExists(P(folderPath))) return true;
    try {
        DeleteDirectory(folderPath);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeDeleteDir failed! path = {0} with err: {1}", folderPath, e.what());
        return false;
    }
}

bool GameUtility::SafeDeleteFile(std::string_view filePath) {
    // Nothing to delete counts as success. A path that names a folder gives true too, and the
    // folder stays.
    if (filePath.empty() || !FileExists(P(filePath))) return true;
    try {
        SetNormalAttributes(P(filePath));
        fs::remove(P(filePath));
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeDeleteFile failed! path = {0} with err: {1}", filePath, e.what());
        return false;
    }
}

bool GameUtility::SafeRenameFile(std::string_view sourceFileName, std::string_view destFileName) {
    if (sourceFileName.empty()) return false;
    // A missing source is reported as success, so true does not prove that the destination exists.
    // SafeCopyFile answers false in that case.
    if (!FileExists(P(sourceFileName))) return true;
    try {
        const fs::path from = P(sourceFileName), to = P(destFileName);
        // The rename replaces the destination in one step; deleting it first would leave a moment with
        // neither file.
        if (FileExists(to)) SetNormalAttributes(to);
        SetNormalAttributes(from);
        std::error_code ec;
        fs::rename(from, to, ec);
        // A plain rename can't reach another file system, so the content is copied instead. The
        // source is removed only once the copy is in place; a failed copy throws and leaves it.
        if (ec == std::errc::cross_device_link) {
            ReplaceFileWithCopy(from, to);
            fs::remove(from);
        } else if (ec) {
            throw fs::filesystem_error("cannot move the file", from, to, ec);
        }
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeRenameFile failed! path = {0} with err: {1}", sourceFileName, e.what());
        return false;
    }
}

bool GameUtility::SafeCopyFile(std::string_view fromFile, std::string_view toFile) {
    if (fromFile.empty() || !FileExists(P(fromFile))) return false;
    try {
        const fs::path to = P(toFile);
        // Has to come first, since the temporary copy is created in the destination's folder.
        CreateParentFolder(to);
        if (FileExists(to)) SetNormalAttributes(to);
        ReplaceFileWithCopy(P(fromFile), to);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeCopyFile failed! formFile = {0}, toFile = {1}, with err = {2}", fromFile,
                         toFile, e.what());
        return false;
    }
}

// Works from the contents outwards and throws at the first failure, which can leave the tree
// partly deleted; SafeClearDir and SafeDeleteDir turn that into false.
void GameUtility::DeleteDirectory(std::string_view dirPath) {
    const fs::path dir = P(dirPath);
    // A linked folder is removed as a link: its target lies outside the tree being deleted.
    if (fs::is_symlink(fs::symlink_status(dir))) {
        fs::remove(dir);
        return;
    }
    std::vector<fs::path> subDirs;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Judged without following links, so a linked folder falls through to the removal below,
        // which takes away just the link.
        if (fs::is_directory(entry.symlink_status())) {
            subDirs.push_back(entry.path());
            continue;
        }
        SetNormalAttributes(entry.path());
        fs::remove(entry.path());
    }
    for (const auto& sub : subDirs) DeleteDirectory(sub.string());
    // Removes only an empty folder, hence the last step.
    fs::remove(dir);
}

void GameUtility::CheckFileAndCreateDirWhenNeeded(std::string_view filePath) {
    if (filePath.empty()) {
        Logger::Log("空文件");
        return;
    }
    // Throws when a folder can't be created; there is no try block here as in the Safe methods.
    CreateParentFolder(P(filePath));
}

void GameUtility::CheckDirAndCreateWhenNeeded(std::string_view folderPath) {
    if (!folderPath.empty() && !DirExists(P(folderPath))) fs::create_directories(P(folderPath));
}

bool GameUtility::IsHasFile(std::string_view filePath) {
    if (filePath.empty()) return false;
    fs::path parent = P(filePath).parent_path();
    if (!parent.empty() && !DirExists(parent)) return false;
    return FileExists(P(filePath));
}

std::string GameUtility::FormatToVantoPath(std::string_view path) {
    return vanto::text::ReplaceAll(path, "\\", "/");
}

std::string GameUtility::FormatToSysFilePath(std::string_view path) {
    return vanto::text::ReplaceAll(path, "/", "\\");
}

std::optional<std::string> GameUtility::FullPathToAssetPath(std::string_view full_path) {
    const std::string path = FormatToVantoPath(full_path);
    const std::string& dataPath = vanto::Application::dataPath();
    if (!path.starts_with(dataPath)) return std::nullopt;
    // With a data path of "/game/Assets", "/game/Assets/ui/a.png" becomes AssetsFolderName
    // followed by "/ui/a.png".
    return std::string(AssetsFolderName) + path.substr(dataPath.size());
}

std::string GameUtility::GetFileExtension(std::string_view path) {
    return vanto::text::ToLowerAscii(vanto::path::GetExtension(path));
}

std::optional<std::vector<std::string>> GameUtility::GetSpecifyFilesInFolder(
    std::string_view path, const std::optional<std::vector<std::string>>& extensions, bool exclude) {
    // An empty path gives null, whereas a folder that doesn't exist throws.
    if (path.empty()) return std::nullopt;
    std::vector<std::string> files = AllFiles(path);
    if (!extensions) return files;
    std::erase_if(files, [&](const std::string& f) {
        // The extension is in lower case here, so the entries of the list must be too or they
        // match nothing.
        const std::string ext = GetFileExtension(f);
        const bool listed = std::find(extensions->begin(), extensions->end(), ext) != extensions->end();
        // With exclude false the unlisted files are dropped, with exclude true the listed ones.
        return listed == exclude;
    });
    return files;
}

std::optional<std::vector<std::string>> GameUtility::GetSpecifyFilesInFolder(std::string_view path,
                                                                             std::string_view pattern) {
    if (path.empty()) return std::nullopt;
    std::vector<std::string> files = AllFiles(path);
    std::erase_if(files,
                  [&](const std::string& f) { return !WildcardMatch(vanto::path::GetFileName(f), pattern); });
    return files;
}

std::optional<std::vector<std::string>> GameUtility::GetAllFilesInFolder(std::string_view path) {
    return GetSpecifyFilesInFolder(path, std::nullopt, false);
}

std::vector<std::string> GameUtility::GetAllDirsInFolder(std::string_view path) {
    std::vector<std::string> out;
    CollectFiles(P(path), out, false);
    return out;
}

bool GameUtility::WildcardMatch(std::string_view name, std::string_view pattern) {
    // "*.*" is the customary way to ask for every file, names without a dot included.
    if (pattern == "*.*") pattern = "*";
    const auto n = CodePoints(name), p = CodePoints(pattern);
    size_t ni = 0, pi = 0, starP = std::string::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || (p[pi] != U'*' && p[pi] == n[ni]))) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == U'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::string::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}

}  // namespace zelua::config
