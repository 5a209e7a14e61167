#pragma once
// Changes below a folder, over inotify: files written and closed, moved in or out, created, deleted.
// Folders created later are watched as they appear. Polled; never blocks.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zelua::player {

class FileWatcher {
public:
    explicit FileWatcher(std::string root);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    bool ok() const { return fd_ >= 0; }
    struct Change {
        std::string path;  // relative to the root, with forward slashes
        bool removed = false;
    };
    // The changes since the last call, one per path, in the order first seen.
    std::vector<Change> Poll();
    // True (once) when the kernel dropped events since the last call: anything may have changed.
    bool TakeOverflow() { return std::exchange(overflowed_, false); }

private:
    void AddTree(const std::string& relative);

    std::string root_;
    int fd_ = -1;
    bool overflowed_ = false;
    std::map<int, std::string> dirs_;  // watch descriptor -> folder relative to the root ("" for it)
};

}  // namespace zelua::player
