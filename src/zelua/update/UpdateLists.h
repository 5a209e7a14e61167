#pragma once
// Readers of the small server answers the update decides on: the URL list, the whitelist answer and the
// bundle size list. They only read; the updater applies what they find.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelua::update {

// The URL list: the text of each of its values by key (any JSON value counts, in its text form).
struct UrlList {
    std::map<std::string, std::string> texts;
};

// What a URL list sets besides the package and resource addresses; a field is empty where the list
// leaves its target as it is.
struct UrlListSettings {
    // Taken whenever the key is present, even with an empty value.
    std::optional<std::string> serverListUrl, loginUrl, reportErrorUrl;
    // Taken when present and non-empty.
    std::optional<std::string> serverAppVersion, serverResVersion, noticeVersion, noticeUrl;
};

// The package and resource addresses under a channel's two keys, each when present and non-empty.
struct ApkAndResInfo {
    std::optional<std::string> appDownloadUrl, serverResourceUrl;
};

// The URL list of an answer body; nothing when the body is not a JSON object.
std::optional<UrlList> ParseUrlList(const std::string& body);
UrlListSettings SettingsOf(const UrlList& urlList);
// The package and resource keys of update channel `sChanneUpdateName` for a device on the whitelist
// or off it.
std::pair<std::string, std::string> ApkAndResKeysOf(const std::string& sChanneUpdateName, bool bWhiteList);
ApkAndResInfo ApkAndResInfoOf(const UrlList& urlList, const std::string& sApkKey, const std::string& sResKey);

// The whitelist answer: the text of "nCanHotupdate" when the body is a JSON object holding it; the
// device is on the whitelist when that text is "1".
struct WhitelistAnswer {
    std::optional<std::string> value;
    bool whitelisted() const { return value == "1"; }
};
WhitelistAnswer ReadWhitelistAnswer(const std::string& body);

// The download size in KB of `bundles` by the size list's lines "name,KB" (lines that do not parse
// are logged and count 0).
int DownloadSizeOf(const std::string& sizeList, const std::vector<std::string>& bundles);
// The size list's sizes in KB by bundle name (each rounds its bundle's bytes up), and their sum over
// `bundles`.
std::map<std::string, int> SizeListOf(const std::string& sizeList);
int DownloadSizeOf(const std::map<std::string, int>& sizes, const std::vector<std::string>& bundles);
std::string KBSizeToString(int kbSize);

// A release published to a share of the devices, beside the full one the version files name.
struct Rollout {
    static constexpr const char* kFileName = "release_rollout.json";
    std::string version;
    int percent = 0;     // 0..100
    std::string folder;  // where its manifest and bundles are, relative to the resource address
};
// The rollout file's text; nothing when it does not read as one.
std::optional<Rollout> ParseRollout(const std::string& text);
std::string RolloutText(const Rollout& rollout);
// The device's place among all devices for `version`, 0..99: fixed for a device and a release, so a
// device that took a share keeps it when the share grows, and different releases pick different devices.
int RolloutBucket(const std::string& deviceId, const std::string& version);
inline bool InRollout(const std::string& deviceId, const Rollout& r) {
    return RolloutBucket(deviceId, r.version) < r.percent;
}

}  // namespace zelua::update
