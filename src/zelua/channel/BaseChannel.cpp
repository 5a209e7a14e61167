/*
 * Supplies what the publishing channels share: package and product names, bundle identifiers, and
 * requests sent to the Android activity through AndroidSDKHelper. Concrete channels provide
 * ClassName, which selects their build settings, and can build their overrides on the protected
 * helpers. The one piece of shared state is the replaceable date source, which feeds the package
 * suffix of every channel.
 */
#include "zelua/channel/BaseChannel.h"

#include <stdexcept>

#include "vanto/base/Text.h"
#include "zelua/config/GameConfig.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace GameChannel {

namespace {

// A function-local static is built on first use, so it does not depend on the order of static
// initialisation.
std::function<vanto::clock::LocalDateTime()>& DateSource() {
    static std::function<vanto::clock::LocalDateTime()> source;
    return source;
}

std::optional<std::string> TextOrNone(const SdkValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return std::nullopt;
}

// A missing text becomes an empty value, which reaches Java as null rather than as an empty
// string.
SdkValue AsArgument(const std::optional<std::string>& s) {
    return s ? SdkValue(*s) : SdkValue();
}

}  // namespace

std::string BaseChannel::GetCurProductName() {
    std::string name = GetProductName();
    // A blank name is returned as it is; otherwise "A:B" becomes "A_B".
    if (vanto::text::Trim(name).empty()) return name;
    return vanto::text::ReplaceAll(name, ":", "_");
}

std::string BaseChannel::GetBuildApkSuffix() {
    return "vlerqo" + GetDateString();
}

std::string BaseChannel::GetBuildApkName() {
    return NSGameConfig::GameConfig::sBuildApkName();
}

void BaseChannel::InitBstQuickVerifyApiSDK() {
    AndroidSDKHelper::FuncCall("InitBstQuickVerifyApiSDK");
}
void BaseChannel::GetQuickLoginToken() {
    AndroidSDKHelper::FuncCall("GetQuickLoginToken");
}
void BaseChannel::GetQuickVerifyToken() {
    AndroidSDKHelper::FuncCall("GetQuickVerifyToken");
}

void BaseChannel::set_DateSource(std::function<vanto::clock::LocalDateTime()> now) {
    DateSource() = std::move(now);
}

// Month and day without the year: 5 March gives "0305", so the suffix is "vlerqo0305".
std::string BaseChannel::GetDateString() {
    const auto& source = DateSource();
    const vanto::clock::LocalDateTime now = source ? source() : vanto::clock::NowLocal();
    return vanto::clock::FormatLocal(now, "MMdd");
}

void BaseChannel::WriteInitLine(bool trwPrefix) const {
    Logger::Log(std::string(trwPrefix ? "trw;" : "") + ClassName() + " init");
}

// An element that is not a text is sent as null, and elements after the second are ignored.
void BaseChannel::StartDownload(const SdkArgs& list) {
    if (list.size() < 2) throw std::invalid_argument("DownloadGame needs the url and the save name");
    AndroidSDKHelper::FuncCall("DownloadGame",
                               {AsArgument(TextOrNone(list[0])), AsArgument(TextOrNone(list[1]))});
}

void BaseChannel::StartInstall() {
    AndroidSDKHelper::FuncCall("InstallApk");
}

zelua::config::BuildSettings::ChannelSettings BaseChannel::Settings() const {
    return zelua::config::BuildSettings::Current().Channel(ClassName());
}

// Show id 1 fills the pattern with nothing; id 2 fills it with 2.
std::string BaseChannel::ShowIdApkName(const char* pattern, std::int32_t showId) {
    return showId == 1 ? vanto::text::Fmt(pattern, "") : vanto::text::Fmt(pattern, showId);
}

// With a configured identifier "app", show id 3 gives "app3" under AppendUnlessOne and
// AlwaysAppend, and bundleIdAlt under AlternateUnlessOne. Show id 1 gives "app", except under
// AlwaysAppend, which gives "app1".
std::string BaseChannel::ShowIdBundleID(ShowIdBundle rule, std::int32_t showId) const {
    const auto s = Settings();
    switch (rule) {
        case ShowIdBundle::AppendUnlessOne:
            return showId == 1 ? s.bundleId : s.bundleId + vanto::text::ToText(showId);
        case ShowIdBundle::AlternateUnlessOne:
            return showId == 1 ? s.bundleId : s.bundleIdAlt;
        case ShowIdBundle::AlwaysAppend:
            return s.bundleId + vanto::text::ToText(showId);
    }
    return s.bundleId;
}

}  // namespace GameChannel
