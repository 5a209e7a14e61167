#pragma once
// zelua-pack: builds resource bundles from an AssetsPackage folder and lays out a packaged resources
// directory. The library serves the program and the tests that build their fixtures.
#include <cstdint>
#include <iosfwd>
#include <optional>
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
};

struct BuiltBundle {
    std::string logicalName;
    std::string storedName;
    std::vector<std::string> assets;        // package paths
    std::vector<std::string> dependencies;  // stored names
    std::string hash;                       // 32 hex digits of the plain file's content hash
    std::uint64_t size = 0;
};

struct BuildResult {
    bool scrambled = false;
    bool hashedNames = false;
    bool hashSuffixes = false;
    std::vector<BuiltBundle> bundles;  // manifest order; the path map bundle last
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

// The program: returns the exit code; messages go to `out` and `err`.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string Usage();

}  // namespace zelua::pack
