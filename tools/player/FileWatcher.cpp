/*
 * Keeps one inotify watch per folder, because inotify does not look into subfolders, and turns the
 * raw events into changes with paths relative to the root. The constructor watches the tree that
 * exists, and Poll drains the queue, adds watches for new folders and merges events by path. Both
 * rely on dirs_ to lead from a watch descriptor back to its folder.
 */
#include "player/FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include "pack/Package.h"

namespace zelua::player {

namespace fs = std::filesystem;

namespace {

// Files editors write while saving (write tests, temporary copies), and those the build leaves out
// (hidden files, backups, swap files).
bool IsEditorTemporary(const std::string& name) {
    if (name.empty() || name == "4913" || pack::IsHiddenOrBackupName(name)) return true;
    for (std::string_view ending : {".swx", ".tmp", "___jb_tmp___", "___jb_old___"})
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}

// IN_CREATE matters for folders alone, since a new file is reported by its close or move.
constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF;
}

FileWatcher::FileWatcher(std::string root) : root_(std::move(root)) {
    // Nonblocking, so that the read in Poll fails on an empty queue and ends the loop instead of
    // waiting.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) AddTree("");
}

FileWatcher::~FileWatcher() {
    if (fd_ >= 0) close(fd_);
}

void FileWatcher::AddTree(const std::string& relative) {
    const fs::path dir = relative.empty() ? fs::path(root_) : fs::path(root_) / relative;
    // The watch is set before the folder is listed: a subfolder made in between is then either
    // listed or reported as an event.
    const int wd = inotify_add_watch(fd_, dir.c_str(), kMask | IN_ONLYDIR);
    if (wd < 0) return;
    // A folder already watched gives its old descriptor again, so after a rename within the tree
    // this replaces the old path.
    dirs_[wd] = relative;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Hidden folders are editors' and tools' own (.git, the player's .zelua work folder).
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec) && !name.empty() && name[0] != '.')
            AddTree(relative.empty() ? name : relative + "/" + name);
    }
}

std::vector<FileWatcher::Change> FileWatcher::Poll() {
    std::vector<Change> changes;
    if (fd_ < 0) return changes;
    // The last state wins: a file deleted and then written between two polls is one change with
    // removed false, at its first place in the list.
    auto note = [&](const std::string& path, bool removed) {
        auto same = std::find_if(changes.begin(), changes.end(), [&](const Change& c) { return c.path == path; });
        if (same != changes.end())
            same->removed = removed;
        else
            changes.push_back({path, removed});
    };
    alignas(inotify_event) char buf[16 * 1024];
    while (true) {
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
            // Advances past the event and its name first, so that each continue below goes on to
            // the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            // An overflow event belongs to no watch (its descriptor is -1), so it must be tested
            // before the lookup.
            if (ev->mask & IN_Q_OVERFLOW) {
                overflowed_ = true;
                continue;
            }
            auto dir = dirs_.find(ev->wd);
            if (dir == dirs_.end()) continue;
            if (ev->mask & (IN_DELETE_SELF | IN_IGNORED)) {
                dirs_.erase(dir);
                continue;
            }
            if (ev->len == 0) continue;
            const std::string name = ev->name;
            // Holds for folders too: a new one with such a name gets no watch here.
            if (IsEditorTemporary(name)) continue;
            const std::string path = dir->second.empty() ? name : dir->second + "/" + name;
            if (ev->mask & IN_ISDIR) {
                if (ev->mask & (IN_CREATE | IN_MOVED_TO)) {
                    AddTree(path);
                    // Files may have landed in the new folder before its watch existed.
                    std::error_code ec;
                    for (auto it = fs::recursive_directory_iterator(fs::path(root_) / path, ec);
                         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                        if (it->is_regular_file(ec))
                            note(fs::relative(it->path(), root_).generic_string(), false);
                } else {
                    note(path, true);
                }
                continue;
            }
            // A created file is reported when it is closed after writing (or moved in).
            if (ev->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) note(path, false);
            // A rename inside the tree gives two changes, the old path removed and the new one
            // written.
            if (ev->mask & (IN_DELETE | IN_MOVED_FROM)) note(path, true);
        }
    }
    return changes;
}

}  // namespace zelua::player
