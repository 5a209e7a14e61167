// The launch screen as the updater finds it (texts and pictures), and the store update.
#include <gtest/gtest.h>

#include "UpdateFixture.h"
#include "vanto/android/Activity.h"
#include "vanto/android/TestActivity.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/assets/Texture.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/config/GameConfig.h"
#include "zelua/i18n/LanguageManager.h"
#include "zelua/update/AssetbundleUpdater.h"

using zelua::update::AssetbundleUpdater;

namespace zelua_update_test {
namespace {

namespace fs = std::filesystem;

// A screen whose Language nodes are those of `languageIds`, node n holding "text n".
std::string ScreenTemplate(const std::vector<int>& languageIds) {
    // A comma is written only once something precedes it, so {2, 3} gives two objects with one
    // comma between them and an empty list gives an empty children array.
    std::string languages;
    for (int id : languageIds)
        languages += std::string(languages.empty() ? "" : ",") + R"({"name": "Language)" +
                     std::to_string(id) + R"(", "components": [{"type": "Text", "text": "text )" +
                     std::to_string(id) + R"("}]})";
    // Some values exist to be checked later: the slider starts at 0.5 so that a reset to 0 shows,
    // and the colours of Bg and Fill let a test see that only their alpha changes.
    return R"({"name": "Launch", "children": [
  {"name": "Bg", "components": [{"type": "Image", "color": [0.2, 0.4, 0.6, 1]}]},
  {"name": "_Root", "children": [
    {"name": "Image_Logo", "components": [{"type": "Image"}]},
    {"name": "_Slider_UpdatePro", "components": [{"type": "Slider", "value": 0.5}], "children": [
      {"name": "Background", "components": [{"type": "Image"}]},
      {"name": "Fill Area", "children": [{"name": "Fill", "components": [{"type": "Image", "color": [1, 0, 0, 1]}]}]}]},
    {"name": "Language", "children": [)" +
           languages + "]}]}]}";
}

class UpdaterScreen : public UpdateTest {
  protected:
    AssetbundleUpdater* MakeScreen(const std::vector<int>& languageIds) {
        auto tpl = vanto::GameObjectTemplate::Parse("Prefabs/SceneLaunch/Launch.prefab",
                                                    ScreenTemplate(languageIds)).value_or(nullptr);
        if (!tpl) return nullptr;
        vanto::GameObject* screen = tpl->Instantiate(nullptr);
        return screen ? screen->AddComponent<AssetbundleUpdater>() : nullptr;
    }
};

TEST_F(UpdaterScreen, TextsComeFromTheLanguageNodesAndAMissingNodeTakesThePreviousText) {
    // No Language1 (nothing found before it) and no Language5 (Language4's text).
    AssetbundleUpdater* updater = MakeScreen({2, 3, 4, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_NE(updater, nullptr);
    // Node 1 is absent with nothing before it, so its text is empty, while 5 repeats "text 4". Ids
    // 0 and 13 lie outside the set of 1 to 12 and are empty too.
    const std::map<int, std::string> expected = {
        {0, ""},         {1, ""},         {2, "text 2"},   {3, "text 3"}, {4, "text 4"},
        {5, "text 4"},   {6, "text 6"},   {7, "text 7"},   {8, "text 8"}, {9, "text 9"},
        {10, "text 10"}, {11, "text 11"}, {12, "text 12"}, {13, ""}};
    for (const auto& [id, text] : expected) EXPECT_EQ(updater->screen().GetLanguageText(id), text) << id;
    // A full set: every id its own node.
    AssetbundleUpdater* full = MakeScreen({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_NE(full, nullptr);
    for (int id = 1; id <= 12; ++id)
        EXPECT_EQ(full->screen().GetLanguageText(id), "text " + std::to_string(id)) << id;
    // Id 13 stays empty although node 12 has a text, so falling back to the previous text stops at
    // the last known id.
    EXPECT_EQ(full->screen().GetLanguageText(13), "");
    ASSERT_NE(full->TakeSnapshot().screen.slider, nullptr);
    EXPECT_FLOAT_EQ(full->TakeSnapshot().screen.slider->value(), 0.0f);
}

TEST_F(UpdaterScreen, TheGamesLanguageTableOverridesATemplateTextWhereItHasOneInTheCurrentLanguage) {
    using namespace LanguageUtil;
    struct Restore {
        ~Restore() {
            LanguageManager::tJson.clear();
            LanguagePlayerPrefs::Language = LanguageType::CN;
        }
    } restore;
    LanguageManager::instance()->InitJson(R"({"tData": [
        {"id": 90002, "text1": ["完成"], "text2": [], "text3": ["Done"], "text4": []},
        {"id": 90003, "text1": ["版本"], "text2": [], "text3": [], "text4": []},
        {"id": 2, "text1": ["not a launch key"], "text2": [], "text3": ["not a launch key"], "text4": []}]})");
    AssetbundleUpdater* updater = MakeScreen({1, 2, 3, 4});
    ASSERT_NE(updater, nullptr);
    LanguagePlayerPrefs::Language = LanguageType::EN;
    EXPECT_EQ(updater->screen().GetLanguageText(2), "Done");
    EXPECT_EQ(updater->screen().GetLanguageText(3), "text 3");  // no English in that row
    EXPECT_EQ(updater->screen().GetLanguageText(4), "text 4");  // no row
    EXPECT_EQ(updater->screen().GetLanguageText(13), "");
    LanguagePlayerPrefs::Language = LanguageType::CN;  // read at each look-up
    EXPECT_EQ(updater->screen().GetLanguageText(3), "版本");
    EXPECT_EQ(updater->screen().LaunchText(zelua::update::LaunchTextKeys::kInstall, "安装"), "安装");
}

TEST_F(UpdaterScreen, PicturesAreTransparentUntilFetchedAndAMissingOneStaysTransparent) {
    // The pictures are fetched only with this setting on, so the test would prove nothing without
    // it.
    ASSERT_TRUE(NSGameConfig::GameConfig::bUseDownLoadImage());
    const fs::path pictures = fs::path(ZELUA_SOURCE_DIR_DEFAULT) / "samples/game/DontAB";
    fs::create_directories(streamingDir_ + "/DontAB");
    // The files are copied before the screen is created, so they are in place when the updater
    // begins to fetch.
    for (const char* f : {"LoadingBg.jpg", "logo.png", "di_denglu_01.png"})  // no di_denglu_02.png
        fs::copy_file(pictures / f, fs::path(streamingDir_) / "DontAB" / f);
    AssetbundleUpdater* updater = MakeScreen({1});
    ASSERT_NE(updater, nullptr);
    const zelua::update::UpdaterScreen::Widgets widgets = updater->TakeSnapshot().screen;
    vanto::ui::Image* images[] = {widgets.bg, widgets.logo, widgets.sliderBg, widgets.sliderFill};
    // No frame has run since the component was added, so the pictures must already be transparent
    // at that point, not just from the first frame on.
    for (auto* image : images) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->color().a, 0.0f) << image->gameObject()->name();
    }
    // The colour is kept, only the alpha changes.
    EXPECT_FLOAT_EQ(images[0]->color().b, 0.6f);
    EXPECT_FLOAT_EQ(images[3]->color().r, 1.0f);
    // Only the first three are awaited; the slider fill has no file, and waiting for its alpha
    // would run into the time limit.
    ASSERT_TRUE(Until(
        [&] { return images[0]->color().a == 1 && images[1]->color().a == 1 && images[2]->color().a == 1; }));
    // The extra frames give the missing picture time to appear wrongly before the checks below say
    // that it did not.
    Frames(20);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(images[i]->sprite(), nullptr) << i;
        // A positive width shows that the sprite carries a real picture and that more than the
        // alpha was changed.
        EXPECT_GT(images[i]->sprite()->rect().width, 0) << i;
    }
    EXPECT_FLOAT_EQ(images[0]->color().b, 0.6f);
    EXPECT_EQ(images[3]->color().a, 0.0f);
    EXPECT_EQ(images[3]->sprite(), nullptr);
}

// The two switches of one store update run: the first decides which calls are expected, the second
// only whether an error is logged.
struct StoreCase {
    const char* name;
    bool analytics;       // the analytics manager reports
    bool platformThrows;  // the platform side has no such method
};

class StoreUpdate : public UpdateTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreUpdate, FiresTheJumpEventThenAsksThePlatformAndEndsAtOnce) {
    const StoreCase& c = GetParam();
    auto activity = std::make_shared<vanto::android::TestActivity>();
    // The device id gets a return value because the event path asks for it before submitting;
    // without analytics neither of these two methods may be called.
    activity->Define("GetOaId", vanto::android::JavaType::String, std::string("oaid-1"));
    activity->Define("RNSDKSubmitEvent", vanto::android::JavaType::Void);
    if (c.platformThrows)
        activity->DefineThrowing("TapTapUpdateGame", vanto::android::JavaType::Void,
                                 "java.lang.NoSuchMethodError", "TapTapUpdateGame");
    else
        activity->Define("TapTapUpdateGame", vanto::android::JavaType::Void);
    vanto::android::AndroidPlayer::set_currentActivity(activity);
    App::GameSDKTool::V2URAVozavur::instance()->bNeedUpInfo = c.analytics;

    auto* updater = vanto::GameObject::Create("Launch")->AddComponent<AssetbundleUpdater>();
    // The coroutine runs up to its first wait as soon as it is started, so finding it finished
    // here, without a frame in between, shows that it does not wait for the platform.
    const vanto::Coroutine routine = updater->StartCoroutine(updater->TapTapUpdateGame());
    EXPECT_FALSE(routine.running());

    std::vector<std::string> methods;
    // Names are collected in call order, so the comparison also checks that the event goes out
    // before the store is asked.
    for (const auto& call : activity->Calls()) methods.push_back(call.method);
    // The throwing case expects the same list as the reporting one, since the activity records a
    // call even when it throws.
    const std::vector<std::string> expected =
        c.analytics ? std::vector<std::string>{"GetOaId", "RNSDKSubmitEvent", "TapTapUpdateGame"}
                    : std::vector<std::string>{"TapTapUpdateGame"};
    EXPECT_EQ(methods, expected);
    EXPECT_TRUE(activity->CallsTo("TapTapUpdateGame")[0].args.empty());
    if (c.analytics) {
        const std::string event = std::get<std::string>(activity->CallsTo("RNSDKSubmitEvent")[0].args[0]);
        // The event is JSON text searched for a literal fragment, so the match depends on there
        // being no space around the colon.
        EXPECT_NE(event.find("\"sEventType\":\"forced_update_jump_first\""), std::string::npos) << event;
    }
    // Compared with the switch in both directions: the line must appear when the method throws and
    // must be absent otherwise.
    EXPECT_EQ(log_->Contains("call sdk get exception methodName:TapTapUpdateGame"), c.platformThrows);
}

// The case name becomes the last part of the test name, so each must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, StoreUpdate,
                         ::testing::Values(StoreCase{"Reported", true, false},
                                           StoreCase{"Unreported", false, false},
                                           StoreCase{"PlatformWithoutStore", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelua_update_test
