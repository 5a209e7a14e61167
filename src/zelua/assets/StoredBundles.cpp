#include "zelua/assets/StoredBundles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/base/Path.h"
#include "vanto/crypto/Crypto.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/config/GameUtility.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/log/Logger.h"

using zelua::config::GameUtility;
using zelua::log::Logger;

namespace AssetBundles {

namespace {

namespace fs = std::filesystem;

// A file's identity as the system keeps it. The change time moves on every write and cannot be set
// back from user space, so a rewritten file never passes for the one that was checked.
struct Identity {
    std::uint64_t dev = 0, ino = 0, size = 0;
    std::int64_t mtime = 0, ctime = 0;
    bool operator==(const Identity&) const = default;
};

struct Checked {
    Identity id;
    vanto::Hash128 hash;
    unsigned pass = 0;  // the last check that found the file listed
};

struct State {
    bool loaded = false;
    std::string loadedFrom;
    std::unordered_map<std::string, Checked> checked;  // by stored name
    unsigned pass = 0;
    std::vector<std::string> toFetch;
};

// Checks run beside the frames while the loaders ask what to pass over: the record is held under one
// lock for a whole check; the loaders' set under its own, taken only to read it or put a new one in place.
std::mutex& StateMutex() {
    static std::mutex m;
    return m;
}

State& S() {
    static State s;
    return s;
}

std::mutex& IgnoredMutex() {
    static std::mutex m;
    return m;
}

std::unordered_set<std::string>& IgnoredSet() {
    static std::unordered_set<std::string> set;
    return set;
}

std::string Root() { return AssetBundleUtility::GetPersistentDataPath(""); }
std::string RecordPath() { return AssetBundleUtility::GetPersistentDataPath(StoredBundles::kRecordName); }

std::int64_t Nanos(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Only a plain file counts: a link could make a bundle out of anything.
std::optional<Identity> IdentityOf(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return Identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                    static_cast<std::uint64_t>(st.st_size), Nanos(st.st_mtim), Nanos(st.st_ctim)};
}

std::optional<Identity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return IdentityOf(st);
}

// The content hash of a file, read in pieces; nothing when it cannot be read.
std::optional<vanto::Hash128> HashOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    vanto::crypto::Sha256Stream sha;
    std::vector<std::uint8_t> buffer(1 << 18);
    bool ok = true;
    while (true) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        sha.Update({buffer.data(), static_cast<size_t>(n)});
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    const auto digest = sha.Final();
    vanto::Hash128 hash;
    std::copy_n(digest.begin(), hash.bytes.size(), hash.bytes.begin());
    return hash;
}

// A relative name with no ".." part.
bool Confined(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// What the bundles folder holds, from one walk: its files, its folders, and whatever is neither (links,
// devices), since a name that runs through a link reaches a file elsewhere.
struct FolderContents {
    std::unordered_set<std::string> files, folders, others;
};

void Walk(int folder, std::string& relative, FolderContents& out, int depth) {
    DIR* dir = ::fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return;
    }
    const size_t base = relative.size();
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        relative.resize(base);
        relative += name;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
        }
        if (type == DT_REG) {
            out.files.insert(relative);
            continue;
        }
        if (type != DT_DIR) {
            out.others.insert(relative);
            continue;
        }
        out.folders.insert(relative);
        const int sub = depth < 64 ? ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (sub < 0) {
            out.others.insert(relative);  // not walked: what lies below is looked up one by one
            continue;
        }
        relative += '/';
        Walk(sub, relative, out, depth + 1);
    }
    relative.resize(base);
    ::closedir(dir);
}

// Whether something may stand at `name`: found by the walk, or below something the walk did not enter.
bool MayBeStored(const FolderContents& contents, const std::string& name) {
    if (contents.files.contains(name) || contents.folders.contains(name) || contents.others.contains(name))
        return true;
    if (contents.others.empty()) return false;
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        if (contents.others.contains(name.substr(0, slash))) return true;
    return false;
}

// One line per file: device inode size mtime ctime hash name (the name last: it may hold spaces); and
// "fetch <name>" for each damaged bundle the next update must fetch again.
void Load(State& s) {
    const std::string record = RecordPath();
    if (s.loaded && s.loadedFrom == record) return;
    s = State{};
    s.loaded = true;
    s.loadedFrom = record;
    // A plain read: this file is ours, written as plain ASCII.
    const int fd = ::open(record.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::optional<std::string> text(std::in_place);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) text->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text->size()) {
        const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    text->resize(got);
    s.checked.reserve(got / 100 + 1);
    // Read by hand: at thousands of files a stream parser costs more than the rest of the check.
    std::string_view rest(*text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.starts_with("fetch ")) {
            s.toFetch.emplace_back(line.substr(6));
            continue;
        }
        Checked c;
        std::uint64_t* const numbers[] = {&c.id.dev, &c.id.ino, &c.id.size};
        bool ok = true;
        const auto field = [&]() {
            const size_t space = line.find(' ');
            if (space == std::string_view::npos) {
                ok = false;
                return std::string_view();
            }
            std::string_view f = line.substr(0, space);
            line.remove_prefix(space + 1);
            return f;
        };
        for (std::uint64_t* n : numbers) {
            const std::string_view f = field();
            ok = ok && std::from_chars(f.data(), f.data() + f.size(), *n).ec == std::errc();
        }
        for (std::int64_t* n : {&c.id.mtime, &c.id.ctime}) {
            const std::string_view f = field();
            ok = ok && std::from_chars(f.data(), f.data() + f.size(), *n).ec == std::errc();
        }
        const std::optional<vanto::Hash128> hash = ok ? vanto::Hash128::Parse(field()) : std::nullopt;
        if (!ok || !hash || line.empty()) continue;
        c.hash = *hash;
        s.checked.emplace(std::string(line), c);
    }
}

void Save(const State& s) {
    std::vector<const std::pair<const std::string, Checked>*> rows;
    rows.reserve(s.checked.size());
    for (const auto& row : s.checked) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string text;
    text.reserve(rows.size() * 120);
    for (const std::string& name : s.toFetch) text += "fetch " + name + '\n';
    for (const auto* row : rows) {
        const Identity& id = row->second.id;
        text += std::to_string(id.dev) + ' ' + std::to_string(id.ino) + ' ' + std::to_string(id.size) + ' ' +
                std::to_string(id.mtime) + ' ' + std::to_string(id.ctime) + ' ' + row->second.hash.ToString() + ' ' +
                row->first + '\n';
    }
    // Losing it costs a re-read at the next start, nothing more.
    GameUtility::SafeWriteAllText(RecordPath(), text);
}


// The content hash of the packaged copy, which may ship scrambled.
std::optional<vanto::Hash128> PackagedHash(const std::string& name) {
    const std::optional<std::string> path =
        vanto::path::JoinConfined(AssetBundleUtility::GetStreamingAssetsDataPath(""), name);
    if (!path) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = GameUtility::SafeReadAllBytes(*path);
    if (!bytes) return std::nullopt;
    zelua::crypto::AESTool::DeCryByte(*bytes);
    return vanto::Hash128::OfBundleFile(*bytes);
}

}  // namespace

void SetAsideStoredFile(const std::string& path, const std::string& what, std::string_view after) {
    const std::string aside = path + ".corrupt";
    std::error_code ec;
    fs::remove_all(aside, ec);
    fs::rename(path, aside, ec);
    if (ec) {
        // It cannot be kept; out of the way it must be all the same.
        std::error_code ignored;
        fs::remove_all(path, ignored);
        Logger::LogError("trw;GameLaunch;stored file {0} {1}; removed ({2}){3}", path, what, ec.message(),
                         std::string(after));
        return;
    }
    Logger::LogError("trw;GameLaunch;stored file {0} {1}; kept as {2}{3}", path, what, aside, std::string(after));
}


namespace {

// One check: the record, what it finds and where it looks.
struct CheckPass {
    State& s;
    bool storedManifest;
    unsigned pass;
    StoredBundles::Outcome outcome;
    std::unordered_set<std::string> ignored;
    bool changed = false;
    std::string path;  // the bundles folder, then each file's path
    size_t rootLength;
    int folder;

    // A stored file the manifest lists, found as `st`.
    void Look(const vanto::AssetBundleManifest::Entry& entry, const struct stat& st) {
        const vanto::Hash128& expected = entry.hash;
        const std::optional<Identity> id = IdentityOf(st);
        auto known = s.checked.find(entry.name);
        if (id && known != s.checked.end() && known->second.id == *id && known->second.hash == expected) {
            known->second.pass = pass;
            if (!s.toFetch.empty()) changed |= std::erase(s.toFetch, entry.name) > 0;
            return;
        }
        std::optional<vanto::Hash128> actual;
        if (id) {
            actual = HashOf(path);
            ++outcome.hashed;
        }
        // The read may have raced a change: keep the identity seen before it only if it still holds.
        if (actual && *actual == expected && IdentityOf(path) == id) {
            s.checked[entry.name] = Checked{*id, expected, pass};
            std::erase(s.toFetch, entry.name);
            changed = true;
            return;
        }
        if (s.checked.erase(entry.name)) changed = true;
        const std::string why = !id       ? "is not a plain file"
                                : !actual ? "cannot be read"
                                          : "has content hash " + actual->ToString() + ", not the manifest's " +
                                                expected.ToString();
        if (!storedManifest) {
            Logger::Log("trw;GameLaunch;stored file {0} {1}; left for the update, not used", path, why);
            ignored.insert(entry.name);
            outcome.notInForce.push_back(entry.name);
            return;
        }
        SetAsideStoredFile(path, why);
        outcome.setAside.push_back(entry.name);
        if (PackagedHash(entry.name) != expected) {
            outcome.toFetch.push_back(entry.name);
            if (std::find(s.toFetch.begin(), s.toFetch.end(), entry.name) == s.toFetch.end()) {
                s.toFetch.push_back(entry.name);
                changed = true;
            }
        }
    }

    // Forgets what this check did not find listed and stored.
    void DropUnseen() {
        for (auto it = s.checked.begin(); it != s.checked.end();) {
            if (it->second.pass == pass) {
                ++it;
                continue;
            }
            it = s.checked.erase(it);
            changed = true;
        }
    }
};

}  // namespace

StoredBundles::Outcome StoredBundles::Check(const vanto::AssetBundleManifest& inForce, bool storedManifest) {
    std::lock_guard lock(StateMutex());
    State& s = S();
    Load(s);
    const std::string root = Root();
    CheckPass check{s, storedManifest, ++s.pass, {}, {}, false, root.ends_with('/') ? root : root + "/", 0, -1};
    check.rootLength = check.path.size();
    // Names are looked up from the folder itself: thousands of them, each walking the whole path, would
    // cost more than the rest of the check.
    check.folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A large game stores few of its bundles: what the folder holds is listed once, and only those of the
    // manifest's names are looked at one by one.
    std::optional<FolderContents> contents;
    if (check.folder >= 0) {
        if (const int walked = ::dup(check.folder); walked >= 0) {
            std::string relative;
            Walk(walked, relative, contents.emplace(), 0);
        }
    }
    for (const auto& entry : inForce.entries()) {
        // Names come from the manifest: one that climbs out of the folder is never looked at.
        if (!Confined(entry.name)) continue;
        if (contents && !MayBeStored(*contents, entry.name)) continue;  // the packaged copy serves
        check.path.resize(check.rootLength);
        check.path += entry.name;
        struct stat st {};
        if ((check.folder >= 0 ? ::fstatat(check.folder, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW)
                               : ::lstat(check.path.c_str(), &st)) != 0) {
            if (s.checked.erase(entry.name)) check.changed = true;
            continue;  // not stored: the packaged copy serves
        }
        check.Look(entry, st);
    }
    if (check.folder >= 0) ::close(check.folder);
    check.DropUnseen();
    if (check.changed) Save(s);
    {
        std::lock_guard ignoredLock(IgnoredMutex());
        IgnoredSet().swap(check.ignored);
    }
    return std::move(check.outcome);
}

void StoredBundles::NoteVerified(const std::string& path, const std::string& hashText) {
    std::lock_guard lock(StateMutex());
    State& s = S();
    Load(s);
    const std::string root = Root();
    const std::string prefix = root.ends_with('/') ? root : root + "/";
    if (!path.starts_with(prefix)) return;
    const std::optional<vanto::Hash128> hash = vanto::Hash128::Parse(hashText);
    if (const std::optional<Identity> id = IdentityOf(path); id && hash)
        s.checked[path.substr(prefix.size())] = Checked{*id, *hash};
}

bool StoredBundles::Ignored(std::string_view storedName) {
    std::lock_guard lock(IgnoredMutex());
    const auto& ignored = IgnoredSet();
    return !ignored.empty() && ignored.contains(std::string(storedName));
}

std::vector<std::string> StoredBundles::ToFetch() {
    std::lock_guard lock(StateMutex());
    Load(S());
    return S().toFetch;
}

void StoredBundles::Forget() {
    std::lock_guard lock(StateMutex());
    S() = State{};
    std::lock_guard ignoredLock(IgnoredMutex());
    IgnoredSet().clear();
}

void StoredBundles::ClearToFetch() {
    std::lock_guard lock(StateMutex());
    State& s = S();
    Load(s);
    if (s.toFetch.empty()) return;
    s.toFetch.clear();
    Save(s);
}

}  // namespace AssetBundles
