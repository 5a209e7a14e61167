#pragma once
// The launch's checks of what earlier runs left in the writable bundles directory. The framework
// replaces its files whole, so a damaged stored file comes from elsewhere (a failing disk, a hand edit);
// it must not stop the game at every launch. A file that does not open is moved aside, kept as
// "<file>.corrupt" for a look, and the packaged one takes its place; the update then repairs the install.
#include <optional>
#include <string>

namespace zelua::launch {

// Moves `path` to "<path>.corrupt" (replacing an older one) and logs why, once: the next launch no
// longer finds it.
void SetAsideStoredFile(const std::string& path, const std::string& why);

// The stored copy of a version file as a launch finds it.
struct StoredVersion {
    // The text that was read, one set aside included; nothing when the copy is absent or unreadable.
    std::optional<std::string> read;
    // The copy's text; nothing when it is absent, or when it cannot be read or holds something other
    // than a version (then it is set aside). An empty copy is kept as it is.
    std::optional<std::string> version;
};
StoredVersion ReadStoredVersion(const std::string& path);

// Checks that the stored manifest and path map open. When either does not, the damaged one is set
// aside and the stored manifest goes too (a healthy one is removed): the comparison must then run
// against the packaged manifest, so that the update fetches what the packaged files lack. Returns
// whether anything was set aside; the stored resource version then no longer describes the files.
bool SetAsideDamagedStoredBundles();

}  // namespace zelua::launch
