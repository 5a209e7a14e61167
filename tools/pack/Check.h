#pragma once
// zelua-pack check: the mistakes in a game's package folder that would otherwise show only when the
// game runs (or not at all: a language table stops loading at its first bad row without a word).
#include <string>
#include <vector>

namespace zelua::pack {

struct CheckOptions {
    std::string assetsDir;  // the AssetsPackage folder
    // With hot update off for the channel the hotfix script and the launch templates are not needed.
    bool hotUpdate = true;
};

// One finding per line, "<package path>[:line[:column]]: <what>", in path order.
std::vector<std::string> Check(const CheckOptions& options);

}  // namespace zelua::pack
