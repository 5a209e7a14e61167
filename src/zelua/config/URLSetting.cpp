/*
 * Supplies the start-up address from GameConfig and clears the slots filled by the update flow.
 */
#include "zelua/config/URLSetting.h"

#include "zelua/config/GameConfig.h"

namespace zelua::config {

std::string URLSetting::START_UP_URL() {
    return NSGameConfig::GameConfig::sUpdateConfigUrl();
}

void URLSetting::Reset() {
    serverResourceUrl_.reset();
    appDownloadUrl_.reset();
    // ReportUpload holds this slot, so it is cleared through the setter.
    set_REPORT_ERROR_URL(std::nullopt);
    noticeUrl_.reset();
    loginUrl_.reset();
    serverListUrl_.reset();
}

}  // namespace zelua::config
