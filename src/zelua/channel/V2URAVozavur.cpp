/*
 * Sends the start-up and update steps to the Android SDK as JSON reports. Each step returns at
 * once while bNeedUpInfo is false; otherwise it collects its event data and goes through Report,
 * which wraps them and hands the text to SubmitEvent. GameUpdate and GameUnZip store the start
 * time they are given and the following step measures from it, so update, unzip and unzip success
 * must be called in that order for update_time to make sense.
 */
#include "zelua/channel/V2URAVozavur.h"

#include <nlohmann/json.hpp>

#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/crypto/CryptoPrefs.h"

namespace App::GameSDKTool {

namespace {

using Json = nlohmann::ordered_json;
using GameChannel::AndroidSDKHelper;

Json ToJson(const V2URAVozavur::EventValue& v) {
    // Keeps the stored type: a boolean becomes true or false and a number a JSON number, not
    // quoted text.
    return std::visit([](const auto& x) { return Json(x); }, v);
}

}  // namespace

V2URAVozavur::EventData V2URAVozavur::VersionData() const {
    auto* m = GameChannel::ChannelManager::instance();
    return {{"version", m->resVersion()}, {"appversion", m->appVersion()}};
}

double V2URAVozavur::SecondsSinceStart() const {
    return std::chrono::duration<double>(Clock::now() - m_StartTime).count();
}

void V2URAVozavur::AppStart() {
    if (!bNeedUpInfo) return;
    EventData data{{"is_first", true}};
    for (auto& kv : VersionData()) data.push_back(std::move(kv));
    Report("app_start_first", std::move(data), true);
}

void V2URAVozavur::CheckRes() {
    if (bNeedUpInfo) SubmitCommon("check_res_first");
}

void V2URAVozavur::ForcedUpdatePop() {
    if (bNeedUpInfo) SubmitCommon("forced_update_pop_first");
}

void V2URAVozavur::ForcedUpdateJump() {
    if (bNeedUpInfo) SubmitCommon("forced_update_jump_first");
}

void V2URAVozavur::GameUpdateBefore() {
    if (bNeedUpInfo) SubmitCommon("game_update_before_first");
}

void V2URAVozavur::GameUpdate(const std::string& oldVersion, const std::string& newVersion,
                              TimePoint startTime) {
    if (!bNeedUpInfo) return;
    m_StartTime = startTime;
    Report("game_update_first", {{"before_version", oldVersion},
                                 {"after_version", newVersion},
                                 {"appversion", GameChannel::ChannelManager::instance()->appVersion()}});
}

void V2URAVozavur::GameUnZip(const std::string& oldVersion, const std::string& newVersion,
                             TimePoint startTime) {
    if (!bNeedUpInfo) return;
    // Taken before m_StartTime is overwritten, because it is the length of the update step; read
    // afterwards, it would measure from the start of the unzip.
    const double updateTime = SecondsSinceStart();
    m_StartTime = startTime;
    Report("game_unzip_first", {{"update_time", updateTime},
                                {"before_version", oldVersion},
                                {"after_version", newVersion},
                                {"appversion", GameChannel::ChannelManager::instance()->appVersion()}});
}

void V2URAVozavur::GameUnZipSuccess() {
    if (!bNeedUpInfo) return;
    Report("game_unzip_success_first", {{"update_time", SecondsSinceStart()}});
}

void V2URAVozavur::OnAIHelp() {
    if (bNeedUpInfo) AndroidSDKHelper::FuncCall("RNSDKShowGameUpdateAIHelpSupport");
}

void V2URAVozavur::OnGameUpdateAIHelp() {
    if (!bNeedUpInfo) return;
    const std::string stored = App::Crypto::CryptoPrefs::GetString(sSavePlayerKey, "");
    bool vip = false;
    if (!stored.empty()) {
        // With exceptions turned off, damaged text gives a discarded value that is not an object,
        // so vip stays false. A VipLevel of 3 gives true; 0, or "3" stored as text, gives false.
        const Json info = Json::parse(stored, nullptr, false);
        if (info.is_object()) {
            auto it = info.find("VipLevel");
            vip = it != info.end() && it->is_number() && it->get<double>() > 0;
        }
    }
    Json args{{"sEntry", "GameUpdate"}, {"bIsVip", vip}, {"sEntranceId", "E001"}};
    // The replace handler swaps invalid UTF-8 bytes for U+FFFD, where the default handler would
    // throw.
    AndroidSDKHelper::FuncCall("RNSDKShowAIHelpSupport",
                               {args.dump(-1, ' ', false, Json::error_handler_t::replace)});
}

void V2URAVozavur::SubmitCommon(const std::string& sEvent) {
    Report(sEvent, VersionData());
}

void V2URAVozavur::SubmitEvent(const std::string& json) {
    AndroidSDKHelper::FuncCall("RNSDKSubmitEvent", {json});
}

void V2URAVozavur::Report(const std::string& sEvent, EventData data, bool firstStart) {
    tEventData = std::move(data);
    const std::optional<std::string> checkId = AndroidSDKHelper::FuncCallByString("GetOaId");
    Json eventData = Json::object();
    // Keys come out in the order they were added; a repeated key would keep its first place and
    // take the last value.
    for (const auto& [key, value] : tEventData) eventData[key] = ToJson(value);
    Json report = Json::object();
    report["sEventType"] = sEvent;
    report["nFirst"] = "1";
    // Without an answer to GetOaId the key is still present, with null as its value.
    report["sCheckId"] = checkId ? Json(*checkId) : Json(nullptr);
    report["tEventData"] = std::move(eventData);
    // Only AppStart asks for this; the flag is stored before the report is sent.
    if (firstStart) App::Crypto::CryptoPrefs::SetInt(sFirstKey, 0);
    SubmitEvent(report.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace App::GameSDKTool
