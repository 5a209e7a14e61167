#pragma once
// Reports the steps of the start-up and update funnel to the RN SDK and opens its AIHelp support
// entry. Inert while bNeedUpInfo is false.
#include <chrono>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelua/singleton/Singleton.h"

namespace App::GameSDKTool {

class V2URAVozavur : public zelua::singleton::Singleton<V2URAVozavur> {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    // A value of the event data: a text, a boolean or a number.
    using EventValue = std::variant<std::string, bool, double>;
    // Keys in insertion order.
    using EventData = std::vector<std::pair<std::string, EventValue>>;

    static constexpr const char* sFirstKey = "R2SDKFirstAppStart";
    static constexpr const char* sSavePlayerKey = "sR2GameUpdateAIHelpUserInfo";
    static std::string GetFirstKey() { return sFirstKey; }
    static std::string GetSavePlayerKey() { return sSavePlayerKey; }

    EventData tEventData;
    TimePoint m_StartTime{};
    bool bNeedUpInfo = false;

    void AppStart();
    void CheckRes();
    void ForcedUpdatePop();
    void ForcedUpdateJump();
    void GameUpdateBefore();
    void GameUpdate(const std::string& oldVersion, const std::string& newVersion, TimePoint startTime);
    void GameUnZip(const std::string& oldVersion, const std::string& newVersion, TimePoint startTime);
    void GameUnZipSuccess();
    void OnAIHelp();
    void OnGameUpdateAIHelp();

    // Builds and sends a report whose data are "version" and "appversion"; does not look at bNeedUpInfo.
    void SubmitCommon(const std::string& sEvent);
    // Hands the report's JSON text to the SDK.
    void SubmitEvent(const std::string& json);

  private:
    // Clears the event data, adds `data` in order, and sends the report of `sEvent`.
    void Report(const std::string& sEvent, EventData data, bool firstStart = false);
    EventData VersionData() const;
    double SecondsSinceStart() const;
};

}  // namespace App::GameSDKTool
