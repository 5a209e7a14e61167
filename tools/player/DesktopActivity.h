#pragma once
// The player's activity: the package road done for real on the desktop. "DownloadGame" fetches the
// package into the writable data directory and reports progress and the result to the listener object,
// "InstallApk" reports success, "QuitApp" ends the player (exit 0) and "RestartApp" ends it asking the
// host to start it again with the same arguments. The device queries a phone answers on every run
// (cut-out, brand, battery, network, clipboard) get desktop answers; other methods are not there, as on
// a bare activity.
#include <memory>
#include <optional>
#include <string>

#include "vanto/android/Activity.h"

namespace zelua::player {

class DesktopActivity : public vanto::android::Activity {
  public:
    explicit DesktopActivity(std::string listenerObject = "AndroidSDKListener");

    vanto::android::JavaValue Call(const std::string& method, std::span<const vanto::android::JavaValue> args,
                                   vanto::android::JavaType result) override;

    // The host reads this after the engine has stopped: start the player again with the same arguments.
    bool restartRequested() const { return restartRequested_; }
    // Where the last download went (empty before one succeeded).
    const std::string& downloadedPackage() const { return downloaded_; }

  private:
    std::optional<vanto::android::JavaValue> DesktopAnswer(const std::string& method,
                                                           std::span<const vanto::android::JavaValue> args,
                                                           vanto::android::JavaType result) const;
    void StartDownload(const std::string& url, const std::string& saveName);

    std::string listener_;
    bool restartRequested_ = false;
    std::string downloaded_;
    std::string clipboard_;
};

}  // namespace zelua::player
