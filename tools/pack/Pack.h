#pragma once
// zelua-pack: builds resource bundles from an AssetsPackage folder and lays out a packaged resources
// directory. The library serves the program and the tests that build their fixtures.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelua::pack {

// Bad input or a failed write; the message says what and where.
class PackError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct BuildOptions {
    std::string assetsDir;  // the AssetsPackage folder
    std::string outDir;
    std::string channel;  // a ChannelType member name
    std::optional<std::string> rulesFile;
    std::optional<std::string> settingsFile;  // else the settings in force (BuildSettings::Current)
    // What travels is compressed where that makes it smaller (under Compressed/ beside the bundles).
    bool compression = true;
};

// The folder of a build that holds the compressed form of the bundles that have one.
inline constexpr const char* kCompressedFolder = "Compressed";

struct BuiltBundle {
    std::string logicalName;
    std::string storedName;
    std::vector<std::string> assets;        // package paths
    std::vector<std::string> dependencies;  // stored names
    std::string hash;                       // 32 hex digits of the plain file's content hash
    std::uint64_t size = 0;
    std::uint64_t travelSize = 0;  // of the compressed form, or `size` when it travels plain
};

struct BuildResult {
    bool scrambled = false;
    bool hashedNames = false;
    bool hashSuffixes = false;
    std::vector<BuiltBundle> bundles;  // manifest order; the path map bundle last
    // Links left out of the package (to folders, loops, dangling), one line each.
    std::vector<std::string> warnings;
};

BuildResult Build(const BuildOptions& options);

struct StageOptions {
    std::string buildDir;
    std::string streamingDir;
    std::string channel;
    std::string appVersion;
    std::string resVersion;
    std::optional<std::string> serverUrl;
    std::optional<std::string> dontAbDir;
    std::optional<std::string> settingsFile;
    std::optional<std::string> updateHost;  // "host:port"
};

void Stage(const StageOptions& options);

struct PublishOptions {
    std::string buildDir;
    std::string serverRoot;
    std::string channel;
    std::string appVersion;
    std::string resVersion;
    std::string baseUrl;  // where SERVER_ROOT is served; a missing final "/" is added
    std::optional<std::string> apkFile;
    std::optional<std::string> noticeVersion;
    std::optional<std::string> noticeUrl;
    std::optional<std::string> signKeyFile;  // a private key made by KeyGen; else $ZELUA_SIGN_KEY
    bool force = false;  // publish even a resource version that is not newer than the tree's
    // The build's settings: when they carry a manifestVerificationKey, publishing unsigned or with
    // another key is refused.
    std::optional<std::string> settingsFile;
    // A share of the devices (0..100) that take this release; the others stay on the full release.
    std::optional<int> rollout;
    // Publishes the content of this earlier release of SERVER_ROOT instead of a build folder.
    std::optional<std::string> fromRelease;
    // Patches from each changed bundle as this many earlier releases had it; 0 writes none.
    int patchDepth = 3;
    // Releases before this one kept for republishing (at least the patch depth's).
    int keepReleases = 5;
};

// Writes a resource server tree: AssetBundles/ (bundles, manifest, size list, version files, and the
// manifest's signature with a signing key) and the URL list NewCorvix/GameUpdateConf.json, whose keys
// for other channels are kept.
struct PublishResult {
    int patches = 0;          // written
    int patchesTooLarge = 0;  // made but left out, larger than half their bundle
    std::uint64_t patchBytes = 0;
    // Why no patches could be made, when none could.
    std::optional<std::string> noPatches;
};
PublishResult Publish(const PublishOptions& options);

// Makes an Ed25519 signing key: the private key (PEM, owner-only) goes to `privateKeyFile` and the public
// key to PublicKeyFileOf(privateKeyFile), neither of which may exist yet; returns the public key as the
// settings' manifestVerificationKey text (Base64 of its 32 bytes).
std::string KeyGen(const std::string& privateKeyFile);
// The key file with the extension ".pub".
std::string PublicKeyFileOf(const std::string& privateKeyFile);
// The settings line for a public key: "manifestVerificationKey": "<key>".
std::string SettingsLine(const std::string& publicKey);
// The public key of a private key file of KeyGen, as KeyGen returns it.
std::string PublicKeyOf(const std::string& privateKeyFile);
// Sets manifestVerificationKey in a settings file, keeping the rest; refuses to replace another key.
void WriteVerificationKey(const std::string& settingsFile, const std::string& publicKey);
// The Base64 Ed25519 signature of `bytes` made with a private key file of KeyGen.
std::string SignBytes(const std::string& privateKeyFile, std::span<const std::uint8_t> bytes);

// The program: returns the exit code; messages go to `out` and `err`.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string Usage();

}  // namespace zelua::pack
