// The URL list, the whitelist answer and the size list.
#include "zelua/update/UpdateLists.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "vanto/base/JsonText.h"
#include "vanto/base/Text.h"
#include "vanto/crypto/Crypto.h"
#include "zelua/log/Logger.h"

namespace zelua::update {

using zelua::log::Logger;

namespace {

// Broken text does not throw; it fails the object test just as a valid array or a bare number
// does.
std::optional<nlohmann::json> ParseObject(const std::string& text) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    return json;
}

std::optional<std::string> TextOf(const UrlList& list, const std::string& key) {
    auto it = list.texts.find(key);
    if (it == list.texts.end()) return std::nullopt;
    return it->second;
}

// Makes an empty text count as absent, a difference that TextOf preserves.
std::optional<std::string> NonEmptyTextOf(const UrlList& list, const std::string& key) {
    std::optional<std::string> text = TextOf(list, key);
    if (text && text->empty()) return std::nullopt;
    return text;
}

}  // namespace

// Values are flattened to text, so a number or a boolean is kept and not refused.
std::optional<UrlList> ParseUrlList(const std::string& body) {
    std::optional<nlohmann::json> object = ParseObject(body);
    if (!object) return std::nullopt;
    UrlList list;
    for (const auto& item : object->items())
        list.texts.emplace(item.key(), vanto::text::JsonValueAsText(item.value()));
    return list;
}

// The first three addresses are passed on even when empty, while an empty version or notice entry
// counts as not given.
UrlListSettings SettingsOf(const UrlList& urlList) {
    return {.serverListUrl = TextOf(urlList, "serverlist_url"),
            .loginUrl = TextOf(urlList, "verifying_url"),
            .reportErrorUrl = TextOf(urlList, "logserver_url"),
            .serverAppVersion = NonEmptyTextOf(urlList, "new_Apk_version"),
            .serverResVersion = NonEmptyTextOf(urlList, "res_version"),
            .noticeVersion = NonEmptyTextOf(urlList, "notice_version"),
            .noticeUrl = NonEmptyTextOf(urlList, "notice_url")};
}

// For "demo" the first key is "apk_url_demo_Android", or "apk_url_demo_Android_WhiteList" when
// bWhiteList is set; the second differs only in starting with "res_url_".
std::pair<std::string, std::string> ApkAndResKeysOf(const std::string& sChanneUpdateName, bool bWhiteList) {
    const std::string suffix = sChanneUpdateName + (bWhiteList ? "_Android_WhiteList" : "_Android");
    return {"apk_url_" + suffix, "res_url_" + suffix};
}

ApkAndResInfo ApkAndResInfoOf(const UrlList& urlList, const std::string& sApkKey,
                              const std::string& sResKey) {
    return {.appDownloadUrl = NonEmptyTextOf(urlList, sApkKey),
            .serverResourceUrl = NonEmptyTextOf(urlList, sResKey)};
}

// The body has the same flat form as the URL list. An empty text under the key is passed on as it
// is, and a body without the key gives no value.
WhitelistAnswer ReadWhitelistAnswer(const std::string& body) {
    WhitelistAnswer answer;
    if (std::optional<UrlList> list = ParseUrlList(body)) answer.value = TextOf(*list, "nCanHotupdate");
    return answer;
}

int DownloadSizeOf(const std::string& sizeList, const std::vector<std::string>& bundles) {
    return DownloadSizeOf(SizeListOf(sizeList), bundles);
}

std::map<std::string, int> SizeListOf(const std::string& sizeList) {
    // Trimming drops the final line break, which would otherwise be logged as an empty line.
    // Removing carriage returns keeps them out of the size field: "ui,120\r\n" gives "ui" the size
    // 120.
    const std::string text = vanto::text::ReplaceAll(vanto::text::Trim(sizeList), "\r", "");
    std::map<std::string, int> sizes;
    for (const std::string& line : vanto::text::Split(text, '\n')) {
        if (line.empty()) {
            Logger::LogError("line empty!");
            continue;
        }
        const std::vector<std::string> fields = vanto::text::Split(line, ',');
        if (fields.size() < 2) {
            Logger::LogError("line split err : " + line);
            continue;
        }
        std::optional<std::int32_t> size = vanto::text::ParseInt32(fields[1]);
        if (!size) Logger::LogError("size TryParse err : " + line);
        // An unreadable size is stored as 0, so the bundle counts as listed but adds nothing to a
        // total. A name listed twice keeps its last size, and fields after the second are ignored.
        sizes[fields[0]] = size.value_or(0);
    }
    return sizes;
}

// A bundle missing from the list is logged and adds nothing, so the total may be too low. A name
// given twice is counted twice.
int DownloadSizeOf(const std::map<std::string, int>& sizes, const std::vector<std::string>& bundles) {
    // Summed wide: sizes from the server's list could overflow a 32-bit total.
    std::int64_t total = 0;
    for (const std::string& name : bundles) {
        auto it = sizes.find(name);
        if (it == sizes.end())
            Logger::LogError("no assetbundle size info : " + name);
        else
            total += it->second;
    }
    // Limits the result where a plain cast could wrap: two sizes of 1500000000 sum to 3000000000
    // and return 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

std::string KBSizeToString(int kbSize) {
    if (kbSize < 1024) return vanto::text::ToText(kbSize) + "K";
    // The factor is 1/1024, so 1536 gives "1.5M", while 1023 has already returned as "1023K".
    const float mb = static_cast<float>(kbSize) * 0.0009765625f;
    return vanto::text::FormatNumber(mb, "0.0") + "M";
}

std::optional<Rollout> ParseRollout(const std::string& text) {
    const std::optional<nlohmann::json> j = ParseObject(text);
    if (!j) return std::nullopt;
    // All three fields must be present with the right type, or the whole text is refused. A
    // percent written as 25.0 is a floating-point number in JSON and fails the integer test.
    auto version = j->find("version"), percent = j->find("percent"), folder = j->find("folder");
    if (version == j->end() || !version->is_string() || percent == j->end() || !percent->is_number_integer() ||
        folder == j->end() || !folder->is_string())
        return std::nullopt;
    const int share = percent->get<int>();
    // Both ends are allowed: 0 and 100 are valid shares.
    if (share < 0 || share > 100) return std::nullopt;
    return Rollout{version->get<std::string>(), share, folder->get<std::string>()};
}

std::string RolloutText(const Rollout& r) {
    // The ordered type writes the fields in the order given here, where the plain one would sort
    // them by name.
    nlohmann::ordered_json j = {{"version", r.version}, {"percent", r.percent}, {"folder", r.folder}};
    return j.dump(2) + "\n";
}

// Gives a device a fixed bucket from 0 to 99 for one version. As the version is hashed too, the
// same devices do not land in the low buckets each time. The line break keeps the parts apart, so
// "a1" with "2" hashes differently from "a" with "12".
int RolloutBucket(const std::string& deviceId, const std::string& version) {
    const vanto::crypto::Bytes digest = vanto::crypto::Sha256(vanto::crypto::AsBytes(deviceId + "\n" + version));
    // Joins the first four digest bytes with the highest first, so the result does not depend on
    // the machine's byte order. Bytes 0, 0, 1, 0 make 256, which falls in bucket 56. The casts
    // come before the shifts so that a high first byte cannot overflow a signed int.
    const std::uint32_t head = (std::uint32_t(digest[0]) << 24) | (std::uint32_t(digest[1]) << 16) |
                               (std::uint32_t(digest[2]) << 8) | std::uint32_t(digest[3]);
    return static_cast<int>(head % 100);
}

}  // namespace zelua::update
