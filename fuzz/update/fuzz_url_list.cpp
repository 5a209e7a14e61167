// The URL list (GameUpdateConf.json): any body is refused or read for its texts, and the versions it
// names are compared with the client's as the update does.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "UpdateAnswers.h"
#include "zelua/launch/URLSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    auto list = zfuzz::ParseObject(std::string(zfuzz::Text(data, size)));
    if (!list) return 0;
    for (const char* key : {"serverlist_url", "verifying_url", "logserver_url", "notice_url", "notice_version",
                            "apk_url_Online_Android", "res_url_Online_Android_WhiteList"})
        zfuzz::NonEmptyTextOf(*list, key);
    if (auto v = zfuzz::NonEmptyTextOf(*list, "serverlist_url")) URLSetting::set_SERVER_LIST_URL(*v);
    const std::string app = zfuzz::NonEmptyTextOf(*list, "new_Apk_version").value_or("");
    const std::string res = zfuzz::NonEmptyTextOf(*list, "res_version").value_or("");
    BuildUtils::CheckIsNewVersion("1.0.0", app, false);
    BuildUtils::CheckIsNewVersion("1.0.0", res, true);
    BuildUtils::CheckIsNewVersion(res, app, true);
    return 0;
}
