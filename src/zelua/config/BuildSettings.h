#pragma once
// The build's deployment settings: update hosts, hot-update endpoints, the resource cipher's key byte
// and name suffixes, the preference cipher's key and IV, channel product names and bundle identifiers,
// and the manifest verification key. They live in one JSON file of the packaged resources (keys are
// described in docs/settings.md); none is written into the source, and none is ever logged.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "vanto/base/Result.h"
#include "zelua/config/ServerType.h"

namespace zelua::config {

class BuildSettings {
  public:
    static constexpr int kUpdateHostGroups = 17;
    // Relative to the packaged resources directory.
    static constexpr const char* kDefaultRelativePath = "AssetBundles/zelua_settings.json";

    struct ChannelSettings {
        std::string productName;
        std::string bundleId;
        std::string bundleIdAlt;  // only OnlineDriskChannel: the identifier for show ids other than 1
    };

    // Empty settings: every host, key and name is "" and the key byte is 0.
    BuildSettings() = default;

    // Fails, with a reason that names the file and the problem, for a missing or unreadable file,
    // invalid JSON, a missing, unknown or invalid key (named by its JSON path) and a malformed host or
    // endpoint.
    static vanto::Result<BuildSettings> LoadFile(const std::string& path);
    static vanto::Result<BuildSettings> FromJsonText(std::string_view text, std::string_view sourceName);
    // The settings file of the packaged resources directory.
    static std::string DefaultPath();

    // The settings in force; empty until SetCurrent. Main thread only.
    static const BuildSettings& Current();
    static void SetCurrent(BuildSettings settings);

    // Where the settings came from ("" for settings built in code).
    const std::string& SourceName() const { return source_; }

    // Authority ("host" or "host:port") of an update host group 1..17; "" outside that range.
    const std::string& UpdateHost(int group) const;
    // "host:port" of a hot-update endpoint.
    const std::string& HotUpdateEndpointText(NSGameConfig::HotUpdateEndpoint e) const;
    std::uint8_t CipherKeyByte() const { return keyByte_; }
    // Bundle-name suffix of a hashing server type; "" for every other server type.
    const std::string& NameSuffix(NSGameConfig::ServerType t) const;
    const std::string& CryptoPrefsKey() const { return prefsKey_; }
    const std::string& CryptoPrefsIV() const { return prefsIV_; }
    // A channel class without an entry gets the default product name and an empty bundle identifier.
    ChannelSettings Channel(std::string_view channelClass) const;
    const std::string& DefaultProductName() const { return defaultProductName_; }
    // Empty: manifests are not verified.
    const std::string& ManifestVerificationKey() const { return manifestKey_; }
    static constexpr double kDefaultDownloadStallSeconds = 30;
    // A resource download that receives nothing for this long fails (and takes the retry path).
    double DownloadStallSeconds() const { return stallSeconds_; }
    static constexpr double kDefaultReleaseTrialSeconds = 10;
    // How long a newly installed release runs after its start before it counts as good.
    double ReleaseTrialSeconds() const { return trialSeconds_; }
    // After this many failed steps of the update check, the failure notice also offers to start with
    // the installed resources; 0 (the default) keeps it a retry without a limit.
    int StartInstalledAfterFailures() const { return startInstalledAfter_; }
    static constexpr double kDefaultMaxAnswerBytes = 64.0 * 1024 * 1024;
    // The largest manifest, URL list, size list, version file or other small answer the update takes;
    // a longer one fails (and takes the retry path).
    double MaxAnswerBytes() const { return maxAnswerBytes_; }
    static constexpr double kDefaultMinTransferRate = 1024;
    static constexpr double kDefaultMinTransferRateSeconds = 60;
    // A resource download slower than this many bytes a second over the window fails (and is resumed by
    // the retry); 0: no minimum.
    double MinTransferRate() const { return minRate_; }
    double MinTransferRateSeconds() const { return minRateSeconds_; }

    // For settings built in code (tests, tools); no validation here.
    void set_UpdateHost(int group, std::string authority);
    void set_HotUpdateEndpointText(NSGameConfig::HotUpdateEndpoint e, std::string hostPort);
    void set_CipherKeyByte(std::uint8_t key) { keyByte_ = key; }
    void set_NameSuffix(NSGameConfig::ServerType t, std::string suffix);
    void set_CryptoPrefs(std::string key, std::string iv);
    void set_Channel(std::string channelClass, ChannelSettings settings);
    void set_DefaultProductName(std::string name) { defaultProductName_ = std::move(name); }
    void set_ManifestVerificationKey(std::string key) { manifestKey_ = std::move(key); }
    void set_DownloadStallSeconds(double seconds) { stallSeconds_ = seconds; }
    void set_ReleaseTrialSeconds(double seconds) { trialSeconds_ = seconds; }
    void set_StartInstalledAfterFailures(int failures) { startInstalledAfter_ = failures; }
    void set_MaxAnswerBytes(double bytes) { maxAnswerBytes_ = bytes; }
    void set_MinTransferRate(double bytesPerSecond, double seconds) {
        minRate_ = bytesPerSecond;
        minRateSeconds_ = seconds;
    }

  private:
    friend struct BuildSettingsParser;
    std::string source_;
    std::array<std::string, kUpdateHostGroups> hosts_;
    std::array<std::string, 3> endpoints_;
    std::uint8_t keyByte_ = 0;
    std::map<NSGameConfig::ServerType, std::string> suffixes_;
    std::string prefsKey_;
    std::string prefsIV_;
    std::map<std::string, ChannelSettings, std::less<>> channels_;
    std::string defaultProductName_;
    std::string manifestKey_;
    double stallSeconds_ = kDefaultDownloadStallSeconds;
    double trialSeconds_ = kDefaultReleaseTrialSeconds;
    int startInstalledAfter_ = 0;
    double maxAnswerBytes_ = kDefaultMaxAnswerBytes;
    double minRate_ = kDefaultMinTransferRate;
    double minRateSeconds_ = kDefaultMinTransferRateSeconds;
};

}  // namespace zelua::config
