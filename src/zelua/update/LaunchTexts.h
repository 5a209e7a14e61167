#pragma once
// The words of the launch and update screens, looked up in the game's language table so that a game
// shipping in another language shows its own; the screen template's texts (and the built-in ones of
// the package road) stay the defaults.
#include <cstdint>
#include <map>
#include <string>

#include "zelua/i18n/LanguageManager.h"

namespace zelua::update {

struct LaunchTextKeys {
    // Updater text N of the screen template (1 to 12) is the row 90000 + N.
    static constexpr int32_t kUpdaterText = 90000;
    // The package road's prompts.
    static constexpr int32_t kGameDownloadTitle = 90101;     // "游戏下载"
    static constexpr int32_t kNewGameVersion = 90102;        // "需要下载新的游戏版本！"
    static constexpr int32_t kOk = 90103;                    // "确定"
    static constexpr int32_t kMobileDataWarning = 90104;     // "当前为非Wifi网络环境，下载需要消耗手机流量，继续下载？"
    static constexpr int32_t kInstalledTitle = 90105;        // "安装完毕"
    static constexpr int32_t kInstalledRestart = 90106;      // "安装完毕,请重启游戏"
    static constexpr int32_t kConfirm = 90107;               // "确认"
    static constexpr int32_t kDownloadedTitle = 90108;       // "下载完毕"
    static constexpr int32_t kDownloadedInstall = 90109;     // "游戏下载完毕，确认安装？"
    static constexpr int32_t kInstall = 90110;               // "安装"
    static constexpr int32_t kDownloadFailedTitle = 90111;   // "下载失败"
    static constexpr int32_t kDownloadFailed = 90112;        // "游戏下载失败！"
    static constexpr int32_t kInstallFailedTitle = 90113;    // "安装失败"
    static constexpr int32_t kInstallFailed = 90114;         // "游戏安装失败！"
};

class LaunchTexts {
  public:
    // Reads the game's language file ("Config/Language.json" of the loaded configuration bundle);
    // a game without one keeps the defaults, quietly.
    void Load();
    // The row's text in the current language when the scripts' table or the game's file has a
    // non-empty one; otherwise `fallback`.
    std::string Get(int32_t key, const std::string& fallback) const;

  private:
    std::map<int32_t, LanguageUtil::LanguageInfo> table_;
};

}  // namespace zelua::update
