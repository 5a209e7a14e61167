// What the whitelist answer and the URL list say, and what they lead to in the update.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UpdateFixture.h"
#include "vanto/base/Text.h"
#include "vanto/core/Engine.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/config/URLSetting.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/UpdateLists.h"

using zelua::update::AssetbundleUpdater;
using zelua::config::URLSetting;

namespace zelua_update_test {
namespace {

namespace fs = std::filesystem;
using Fault = FaultServer::Fault;

// Looks in the running scene because the launch, not the test, creates the updater. Null without
// an engine or before the updater exists, so tests assert on it first.
AssetbundleUpdater* Updater() {
    vanto::Engine* engine = vanto::Engine::Current();
    return engine ? engine->FindObjectOfType<AssetbundleUpdater>() : nullptr;
}

// One answer of the whitelist query with its expected outcome. An empty appDownloadUrl means that
// no package address may be set at all.
struct WhitelistCase {
    const char* name;
    const char* answer;  // body of the whitelist query
    bool whitelistApkKey;
    bool whitelisted;
    const char* appDownloadUrl;
};

class Whitelist : public UpdateTest, public ::testing::WithParamInterface<WhitelistCase> {};

// The two key sets point at two copies of the tree, so the requests show which set was read.
TEST_P(Whitelist, DeviceReadsTheKeysOfItsSetOnly) {
    const WhitelistCase& c = GetParam();
    Prepare("Online", 1, {.resVersion = "1.0.0"});
    fs::create_directories(serverRoot_ + "/white");
    // Has to follow Prepare, which publishes the tree being copied. Both copies hold the same
    // files, so the update succeeds from either one and only the request paths differ.
    fs::copy(serverRoot_ + "/AssetBundles", serverRoot_ + "/white/AssetBundles", fs::copy_options::recursive);
    const std::string listFile = serverRoot_ + "/NewCorvix/GameUpdateConf.json";
    // The published list is read back and only the address keys are changed, so everything else
    // Prepare wrote stays valid.
    auto list = nlohmann::json::parse(zelua_test::ReadFile(listFile));
    list["res_url_Online_Android"] = server_->base() + "AssetBundles/";
    list["res_url_Online_Android_WhiteList"] = server_->base() + "white/AssetBundles/";
    list["apk_url_Online_Android"] = "http://normal.example/game.apk";
    // The key is erased explicitly in the other case, so the result does not depend on whether
    // Prepare wrote one.
    if (c.whitelistApkKey)
        list["apk_url_Online_Android_WhiteList"] = "http://white.example/game.apk";
    else
        list.erase("apk_url_Online_Android_WhiteList");
    zelua_test::WriteFile(listFile, list.dump());
    // The fault has no status and no count, so each query gets this body with status 200 in place
    // of the server's own whitelist answer. It must be set before the launch asks.
    server_->SetFault("/user/hotupdate", {.body = c.answer});

    Launch();
    ASSERT_TRUE(Until([&] { return GameStarted(); }));
    // Targets keep the query string, which is where the device id is sent; the recorded paths
    // would not show it.
    const std::vector<std::string> targets = server_->Targets();
    EXPECT_NE(std::find(targets.begin(), targets.end(), "/user/hotupdate?sDeviceId=device-1"), targets.end());
    ASSERT_NE(Updater(), nullptr);
    EXPECT_EQ(Updater()->TakeSnapshot().whiteListUpdate, c.whitelisted);
    const std::string used = c.whitelisted ? "/white/AssetBundles/" : "/AssetBundles/";
    const std::string unused = c.whitelisted ? "/AssetBundles/" : "/white/AssetBundles/";
    // Exactly one request in the chosen tree and none in the other: a device that tried both sets,
    // or retried, would fail here.
    for (const char* file : {"app_version.bytes", "res_version.bytes"}) {
        EXPECT_EQ(server_->CountRequests(used + file), 1) << file;
        EXPECT_EQ(server_->CountRequests(unused + file), 0) << file;
    }
    // The base already ends in a slash, so the leading one of the path is dropped:
    // "/white/AssetBundles/" is appended as "white/AssetBundles/".
    EXPECT_EQ(URLSetting::SERVER_RESOURCE_URL().value_or(""), server_->base() + used.substr(1));
    EXPECT_EQ(URLSetting::APP_DOWNLOAD_URL().value_or(""), c.appDownloadUrl);
}

// The text "1" and the number 1 both list the device. A listed device without its own package key
// ends up with no package address, although the normal key is present.
INSTANTIATE_TEST_SUITE_P(Cases, Whitelist,
                         ::testing::Values(WhitelistCase{"Listed", R"({"nCanHotupdate":"1"})", true, true,
                                                         "http://white.example/game.apk"},
                                           WhitelistCase{"ListedAsNumber", R"({"nCanHotupdate":1})", true,
                                                         true, "http://white.example/game.apk"},
                                           // A whitelisted device never falls back to the normal package key.
                                           WhitelistCase{"ListedWithoutItsPackageKey",
                                                         R"({"nCanHotupdate":"1"})", false, true, ""},
                                           WhitelistCase{"NotListed", R"({"nCanHotupdate":"0"})", true, false,
                                                         "http://normal.example/game.apk"},
                                           WhitelistCase{"AnswerWithoutTheKey", R"({"other":"1"})", true,
                                                         false, "http://normal.example/game.apk"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Served matters only when a notice is announced; without an address nothing is fetched.
struct NoticeCase {
    const char* name;
    bool announced;  // the URL list carries "notice_url" and "notice_version"
    bool served;     // the notice address answers
};

class UpdateNotice : public UpdateTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(UpdateNotice, IsFetchedAfterTheUpdateAndStoredOnlyWhenItArrives) {
    const NoticeCase& c = GetParam();
    Publication p;
    // Left unset, the two fields keep the notice keys out of the published list, which is the case
    // where nothing about the notice may change.
    if (c.announced) {
        p.noticeUrl = server_->base() + "notice/update.txt";
        p.noticeVersion = "2.0.3";
    }
    Prepare("Online", 1, p);
    // When it is not served the file simply does not exist, so the server answers the fetch with
    // 404.
    if (c.served) zelua_test::WriteFile(serverRoot_ + "/notice/update.txt", "维护公告：新活动已上线");
    // An older notice is planted so that a failed or skipped fetch can be seen to leave it
    // untouched, not just to write nothing.
    zelua_test::WriteFile(Persistent("update_notice.bytes"), "old notice");
    Launch();
    ASSERT_TRUE(UntilNotice());
    EXPECT_EQ(NoticeTitle(), Text(5));
    ASSERT_TRUE(ClickNotice(0));
    // No further prompt, whatever the notice fetch does.
    ASSERT_TRUE(Until([&] { return GameStarted() || NoticeShowing(); }));
    EXPECT_TRUE(GameStarted());
    ExpectUpdated();

    auto* channel = GameChannel::ChannelManager::instance();
    std::vector<std::string> noticeTargets;
    // A reverse search limited to position 0 is a prefix test. Targets are used because the cache
    // breaker is in the query.
    for (const auto& t : server_->Targets())
        if (t.rfind("/notice/", 0) == 0) noticeTargets.push_back(t);
    if (!c.announced) {
        EXPECT_TRUE(noticeTargets.empty());
        // Without an announcement the channel keeps its starting version and no version file is
        // written.
        EXPECT_EQ(channel->noticeVersion(), "1.0.0");
        EXPECT_FALSE(fs::exists(Persistent("notice_version.bytes")));
        EXPECT_EQ(zelua_test::ReadFile(Persistent("update_notice.bytes")), "old notice");
        return;
    }
    // This holds for the Missing case as well: the announced version is stored although the text
    // never arrived.
    EXPECT_EQ(channel->noticeVersion(), "2.0.3");
    EXPECT_EQ(zelua_test::ReadFile(Persistent("notice_version.bytes")), "2.0.3");
    EXPECT_EQ(URLSetting::NOTICE_URL().value_or(""), *p.noticeUrl);
    EXPECT_TRUE(log_->Contains("NOTIFY_URL = " + *p.noticeUrl + "\n"));
    EXPECT_TRUE(log_->Contains("noticeVersion = 2.0.3\n"));
    // One fetch, with the launch's time stamp as its cache breaker.
    ASSERT_NE(Updater(), nullptr);
    // The whole list is compared, so a second attempt after a failure would show. The time stamp
    // follows "?v" directly, with no equals sign.
    EXPECT_EQ(noticeTargets,
              std::vector<std::string>{"/notice/update.txt?v" +
                                       vanto::text::ToText(Updater()->TakeSnapshot().timeStamp)});
    EXPECT_EQ(zelua_test::ReadFile(Persistent("update_notice.bytes")),
              c.served ? "维护公告：新活动已上线" : "old notice");
}

// The unserved but announced case is the important one: the update still completes and the old
// text stays.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateNotice,
                         ::testing::Values(NoticeCase{"Served", true, true},
                                           NoticeCase{"Missing", true, false},
                                           NoticeCase{"NotAnnounced", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using MaybeText = std::optional<std::string>;

// Everything a URL list sets for a device off the whitelist of channel "Online", in the key table's order.
std::vector<MaybeText> SetByUrlList(const zelua::update::UrlList& list) {
    // An empty optional means that the list leaves the setting alone, which differs from setting
    // it to an empty text.
    const zelua::update::UrlListSettings s = zelua::update::SettingsOf(list);
    const auto [apkKey, resKey] = zelua::update::ApkAndResKeysOf("Online", false);
    const zelua::update::ApkAndResInfo info = zelua::update::ApkAndResInfoOf(list, apkKey, resKey);
    // The expected vectors of the cases below are compared by position, so a change of order or a
    // new entry here has to be made in each of them.
    return {s.serverListUrl, s.loginUrl,  s.reportErrorUrl,    s.serverAppVersion,    s.serverResVersion,
            s.noticeVersion, s.noticeUrl, info.appDownloadUrl, info.serverResourceUrl};
}

// For a body that is no list, the expected settings are not compared; such rows carry the empty
// set only as a filler.
struct UrlListAnswerCase {
    const char* name;
    const char* body;
    bool isList;
    std::vector<MaybeText> set;  // as SetByUrlList gives it
};

TEST(UrlListAnswer, SetsEachKeyByItsRuleAndRefusesAnythingButAnObject) {
    // Nine unset entries, one for each value SetByUrlList returns; the sizes must match or the
    // comparison fails.
    const std::vector<MaybeText> none(9);
    // An empty text is taken over by the three addresses at the front but leaves the other six
    // unset. Null reads as an empty text and follows the same rule, so serverlist_url becomes ""
    // while notice_url stays unset. Other types turn into text: true into "True", 1.5 into "1.5",
    // arrays and objects into compact JSON. Keys of another channel or of the whitelist are
    // ignored.
    const std::vector<UrlListAnswerCase> cases{
        {"Complete",
         R"({"serverlist_url":"http://s/list","verifying_url":"http://s/login","logserver_url":"http://s/log",
             "new_Apk_version":"1.2.0","res_version":"1.2.3","notice_version":"2.0.1","notice_url":"http://s/n",
             "apk_url_Online_Android":"http://s/g.apk","res_url_Online_Android":"http://s/AB/",
             "apk_url_Online_Android_WhiteList":"http://w/g.apk","res_url_OnlineVomu_Android":"http://v/AB/"})",
         true,
         {"http://s/list", "http://s/login", "http://s/log", "1.2.0", "1.2.3", "2.0.1", "http://s/n",
          "http://s/g.apk", "http://s/AB/"}},
        {"NoKnownKey", R"({"other":"x","apk_url_Online":"y"})", true, none},
        {"EmptyValuesSetOnlyTheThreeAddresses",
         R"({"serverlist_url":"","verifying_url":"","logserver_url":"","new_Apk_version":"","res_version":"",
             "notice_version":"","notice_url":"","apk_url_Online_Android":"","res_url_Online_Android":""})",
         true,
         {"", "", "", {}, {}, {}, {}, {}, {}}},
        {"OtherTypesAsText",
         R"({"serverlist_url":null,"verifying_url":7,"logserver_url":true,"new_Apk_version":1.5,
             "res_version":[1,"2"],"notice_version":{"a":1},"notice_url":null,"apk_url_Online_Android":false,
             "res_url_Online_Android":-3})",
         true,
         {"", "7", "True", "1.5", R"([1,"2"])", R"({"a":1})", {}, "False", "-3"}},
        {"Array", R"([{"serverlist_url":"http://s/list"}])", false, none},
        {"String", R"("{\"serverlist_url\":\"x\"}")", false, none},
        {"Number", "42", false, none},
        {"Null", "null", false, none},
        {"Truncated", R"({"serverlist_url":"http://s/list")", false, none},
        {"TrailingText", R"({"serverlist_url":"x"} {})", false, none},
        {"Empty", "", false, none},
    };
    for (const UrlListAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<zelua::update::UrlList> list = zelua::update::ParseUrlList(c.body);
        // A mismatch ends the whole test, so later cases do not run; the trace names the one that
        // failed.
        ASSERT_EQ(list.has_value(), c.isList);
        if (list) {
            EXPECT_EQ(SetByUrlList(*list), c.set);
        }
    }
}

TEST(UrlListAnswer, WhitelistedDevicesReadTheirOwnKeys) {
    // The key is the prefix, the channel and the platform, with a suffix added for whitelisted
    // devices. The channel name is used in full, so OnlineVomu does not share the keys of Online.
    EXPECT_EQ(zelua::update::ApkAndResKeysOf("Online", false),
              std::make_pair(std::string("apk_url_Online_Android"), std::string("res_url_Online_Android")));
    EXPECT_EQ(zelua::update::ApkAndResKeysOf("OnlineVomu", true),
              std::make_pair(std::string("apk_url_OnlineVomu_Android_WhiteList"),
                             std::string("res_url_OnlineVomu_Android_WhiteList")));
}

TEST(WhitelistAnswer, OnlyTheTextOneListsTheDevice) {
    // The value tells what was read and the flag what follows from it. An empty text means the key
    // was there with null; an unset value means there was no key or no valid object.
    struct Case {
        const char* body;
        MaybeText value;
        bool whitelisted;
    };
    // Only the exact text "1" counts after conversion. The number 1 becomes that text and passes,
    // while " 1" and "01" are neither trimmed nor read as numbers and fail, as does true, which
    // becomes "True".
    const std::vector<Case> cases{
        {R"({"nCanHotupdate":"1"})", "1", true},
        {R"({"nCanHotupdate":1})", "1", true},
        {R"({"nCanHotupdate":"0"})", "0", false},
        {R"({"nCanHotupdate":2})", "2", false},
        {R"({"nCanHotupdate":true})", "True", false},
        {R"({"nCanHotupdate":" 1"})", " 1", false},
        {R"({"nCanHotupdate":"01"})", "01", false},
        {R"({"nCanHotupdate":null})", "", false},
        {R"({"nCanHotupdate":["1"]})", R"(["1"])", false},
        {R"({"other":"1"})", {}, false},
        {R"([{"nCanHotupdate":"1"}])", {}, false},
        {R"("1")", {}, false},
        {"1", {}, false},
        {R"({"nCanHotupdate":"1")", {}, false},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A malformed or empty body still gives an answer, one without a value and not
        // whitelisted, so the caller needs no separate error path.
        const zelua::update::WhitelistAnswer answer = zelua::update::ReadWhitelistAnswer(c.body);
        EXPECT_EQ(answer.value, c.value);
        EXPECT_EQ(answer.whitelisted(), c.whitelisted);
    }
}

}  // namespace
}  // namespace zelua_update_test
