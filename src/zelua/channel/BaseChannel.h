#pragma once
// The publishing channel of a build: what kind of build it is, its names, and the package requests it
// carries to the Android SDK.
#include <cstdint>
#include <functional>
#include <string>

#include "vanto/base/Time.h"
#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/config/BuildSettings.h"

namespace GameChannel {

class BaseChannel {
  public:
    virtual ~BaseChannel() = default;

    virtual void Init() = 0;
    virtual void DataTrackInit() {}
    virtual std::string GetCompanyName() { return "Morvane"; }
    virtual std::string GetBundleID() = 0;
    virtual std::string GetProductName() = 0;
    virtual std::string GetASProjectName() { return "corvix"; }
    virtual std::string GetCurProductName();
    virtual std::string GetBuildApkSuffix();
    virtual std::string GetBuildApkName();
    virtual bool IsInternalChannel() { return false; }
    virtual bool IsGooglePlay() { return false; }
    // Element 0 is the url, element 1 the save name; a list of fewer than two elements is refused
    // with std::invalid_argument.
    virtual void DownloadGame(const SdkArgs& list) = 0;
    virtual void InstallApk() = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual void Pay(const SdkArgs& list) = 0;

    void InitBstQuickVerifyApiSDK();
    void GetQuickLoginToken();
    void GetQuickVerifyToken();

    // The class name, as the start-up line and the build settings name it.
    virtual const char* ClassName() const = 0;
    // The object's text form: its full type name.
    std::string ToString() const { return std::string("GameChannel.") + ClassName(); }

    // The calendar the package-name suffix reads; null restores local time.
    static void set_DateSource(std::function<vanto::clock::LocalDateTime()> now);

  protected:
    // How a show-id channel derives its bundle identifier from the configured one.
    enum class ShowIdBundle { AppendUnlessOne, AlternateUnlessOne, AlwaysAppend };

    void WriteInitLine(bool trwPrefix) const;
    void StartDownload(const SdkArgs& list);
    void StartInstall();
    zelua::config::BuildSettings::ChannelSettings Settings() const;
    static std::string ShowIdApkName(const char* pattern, std::int32_t showId);
    std::string ShowIdBundleID(ShowIdBundle rule, std::int32_t showId) const;

  private:
    static std::string GetDateString();
};

}  // namespace GameChannel
