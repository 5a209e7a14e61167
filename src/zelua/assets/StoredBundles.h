#pragma once
// What the writable bundles folder may hand to the loaders. A stored bundle is used only while its bytes
// are the ones the manifest in force lists; files already checked are remembered by their identity
// (device, inode, size, modification and change times), so a start re-reads only what changed.
#include <string>
#include <string_view>
#include <vector>

namespace vanto {
class AssetBundleManifest;
}

namespace AssetBundles {

// Moves a damaged stored file out of the way as "<path>.corrupt" (removes it when it cannot be moved)
// and logs one error: "stored file <path> <what>; kept as <aside><after>" or "...; removed (<reason>)<after>".
void SetAsideStoredFile(const std::string& path, const std::string& what, std::string_view after = {});

class StoredBundles {
  public:
    struct Outcome {
        std::vector<std::string> setAside;  // damaged: kept as "<file>.corrupt"
        std::vector<std::string> toFetch;   // set aside with no packaged copy of the same bytes
        std::vector<std::string> notInForce;  // left in place (a later release's), not used
        int hashed = 0;                        // files read in full this time
    };

    // Checks every stored bundle `inForce` lists. With `storedManifest` the manifest was committed with
    // these files, so a mismatch is damage: the file is set aside. Without it (the packaged manifest is in
    // force) a mismatching file belongs to an update that never committed: it stays for that update to
    // reuse, but no loader reads it.
    static Outcome Check(const vanto::AssetBundleManifest& inForce, bool storedManifest);

    // A file just stored after its hash was checked: the next check need not read it.
    static void NoteVerified(const std::string& path, const std::string& hashText);

    // Any thread may call these; a check holds the others (not Ignored) until it is done.
    // Whether the loaders must pass over the stored copy of `storedName` (relative to the bundles folder).
    static bool Ignored(std::string_view storedName);
    // Bundles the next update must fetch although the manifests agree on them.
    static std::vector<std::string> ToFetch();
    static void ClearToFetch();
    // Drops what this process remembers, so the next check reads the record again as a new process would.
    static void Forget();

    // The record of checked files, inside the bundles folder.
    static constexpr const char* kRecordName = "verified_bundles.txt";
};

}  // namespace AssetBundles
