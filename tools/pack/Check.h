#pragma once
// zelua-pack check: the mistakes in a game's package folder that would otherwise show only when the
// game runs (or not at all: a language table stops loading at its first bad row without a word).
#include <optional>
#include <string>
#include <vector>

namespace zelua::pack {

struct CheckOptions {
    std::string assetsDir;  // the AssetsPackage folder
    // With hot update off for the channel the hotfix script and the launch templates are not needed.
    bool hotUpdate = true;
    // Rules can name hidden files, which are packed then.
    std::optional<std::string> rulesFile;
};

struct Finding {
    // An error is what cannot work (the build refuses it, or the game fails on it); a warning is what
    // the game runs without.
    bool error = true;
    std::string text;  // "<package path>[:line[:column]]: <what>"
};

struct CheckResult {
    std::vector<Finding> findings;     // in path order
    std::vector<std::string> leftOut;  // package paths the build leaves out (hidden, backup, swap files)
    bool HasErrors() const;
};

CheckResult Check(const CheckOptions& options);

}  // namespace zelua::pack
