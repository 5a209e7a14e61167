#include "zelua/launch/URLSetting.h"

#include "zelua/launch/GameConfig.h"

std::string URLSetting::START_UP_URL() {
    return NSGameConfig::GameConfig::sUpdateConfigUrl();
}

void URLSetting::Reset() {
    serverResourceUrl_.reset();
    appDownloadUrl_.reset();
    reportErrorUrl_.reset();
    noticeUrl_.reset();
    loginUrl_.reset();
    serverListUrl_.reset();
}
