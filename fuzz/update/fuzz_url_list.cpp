// The URL list (GameUpdateConf.json): any body is refused or read for the texts of its values, what it
// sets follows from those texts, and the versions it names are compared with the client's as the update
// does.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/DataUtils.h"
#include "zelua/update/UpdateLists.h"

using zelua::config::BuildUtils;
using zelua::config::DataUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    const std::string body = DataUtils::BytesToString({data, size});
    const std::optional<zelua::update::UrlList> list = zelua::update::ParseUrlList(body);
    if (!list) return 0;

    // The texts are a fixed point: the list written back as strings reads as the same list.
    nlohmann::json strings = nlohmann::json::object();
    for (const auto& [key, text] : list->texts) strings[key] = text;
    const std::optional<zelua::update::UrlList> again = zelua::update::ParseUrlList(strings.dump());
    if (!again || again->texts != list->texts) __builtin_trap();

    // Versions, notice and package addresses are taken only when they are not empty.
    auto empty = [](const std::optional<std::string>& v) { return v && v->empty(); };
    const zelua::update::UrlListSettings s = zelua::update::SettingsOf(*list);
    if (empty(s.serverAppVersion) || empty(s.serverResVersion) || empty(s.noticeVersion) || empty(s.noticeUrl))
        __builtin_trap();
    // The seeds' update channel, off and on the whitelist.
    for (bool whiteList : {false, true}) {
        const auto [apkKey, resKey] = zelua::update::ApkAndResKeysOf("OnlineVomu", whiteList);
        const zelua::update::ApkAndResInfo info = zelua::update::ApkAndResInfoOf(*list, apkKey, resKey);
        if (empty(info.appDownloadUrl) || empty(info.serverResourceUrl)) __builtin_trap();
    }

    // The update's decisions over the named versions; a version is never newer than itself.
    const std::string app = s.serverAppVersion.value_or("");
    const std::string res = s.serverResVersion.value_or("");
    for (const std::string* v : {&app, &res})
        if (BuildUtils::CheckIsNewVersion(*v, *v, false) != 0 ||
            BuildUtils::CheckIsNewVersion(*v, *v, true) != 0)
            __builtin_trap();
    for (int r :
         {BuildUtils::CheckIsNewVersion("1.0.0", app, false),
          BuildUtils::CheckIsNewVersion("1.0.0", res, true), BuildUtils::CheckIsNewVersion(res, app, true)})
        if (r < 0 || r > 3) __builtin_trap();
    return 0;
}
