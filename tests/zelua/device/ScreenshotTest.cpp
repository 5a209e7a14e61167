// Screenshot capture: names, the storage folder, JPEG bytes under a ".png" name, the gallery call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/android/TestActivity.h"
#include "vanto/base/Time.h"
#include "zelua/device/CaptureScreenshotMgr.h"

namespace {

namespace fs = std::filesystem;
using App::UI::CaptureScreenshotMgr;

// Every test starts with a 64 by 32 canvas holding a 20 by 10 red box, and with a fake Android
// activity that records the calls made on it. The canvas size is also the size the decoded capture
// must have. The fixture keeps its own pointer to the activity so that a test can read the
// recorded calls afterwards.
class ScreenshotTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        activity_ = std::make_shared<vanto::android::TestActivity>();
        activity_->Define("SaveTextureToLocal", vanto::android::JavaType::Void);
        vanto::android::AndroidPlayer::set_currentActivity(activity_);
        vanto::GameObject* canvas = zelua_test::MakeCanvas(64, 32);
        zelua_test::MakeChild(canvas, "Box", {20, 10})->AddComponent<vanto::ui::Image>()->set_color({1, 0, 0, 1});
    }
    void TearDown() override {
        // The current activity is static state, so it is cleared before the base fixture goes
        // down. Otherwise the next test would start with this one's activity.
        vanto::android::AndroidPlayer::set_currentActivity(nullptr);
        EngineTest::TearDown();
    }
    std::shared_ptr<vanto::android::TestActivity> activity_;
};

TEST_F(ScreenshotTest, DesktopCaptureWritesJpegBytesUnderAPngNameInTheDataDirectory) {
    auto* go = vanto::GameObject::Create("Shooter");
    CaptureScreenshotMgr* mgr = CaptureScreenshotMgr::GetCapMgr(go->transform());
    EXPECT_EQ(CaptureScreenshotMgr::GetCapMgr(go->transform()), mgr);
    EXPECT_EQ(CaptureScreenshotMgr::GetCapMgr(nullptr), nullptr);
    EXPECT_EQ(mgr->_name, "");

    mgr->CaptureScreenshot();
    EXPECT_TRUE(std::regex_match(mgr->_name, std::regex(R"(Screenshot_\d{9,14}\.png)"))) << mgr->_name;
    std::string path = persistentDir_ + "/DCIM/CaptureScreenShotMgr/" + mgr->_name;
    EXPECT_FALSE(fs::exists(path));  // written after the frame is drawn
    Frames(1);
    ASSERT_TRUE(fs::exists(path));
    std::string bytes = zelua_test::ReadFile(path);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
    auto image = vanto::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(image) << image.reason();
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 32);
    EXPECT_GT(image->rgba[(16 * 64 + 32) * 4], 200);  // the red box in the middle
    auto calls = activity_->CallsTo("SaveTextureToLocal");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), path);
    EXPECT_TRUE(log_->Contains("图片保存地址" + persistentDir_));

}

TEST_F(ScreenshotTest, CapturesInOneSecondShareTheNameAndReplaceTheFile) {
    vanto::clock::LocalDateTime now{2026, 3, 4, 5, 6, 7, 0};
    // The lambda holds now by reference, so changing now.second further down moves the clock. The
    // clock is static as well, so it must be reset before now goes out of scope.
    CaptureScreenshotMgr::SetClock([&] { return now; });
    auto* mgr = CaptureScreenshotMgr::GetCapMgr(vanto::GameObject::Create("Shooter")->transform());
    const fs::path folder = persistentDir_ + "/DCIM/CaptureScreenShotMgr";
    auto files = [&] {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are compared
        // with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    };
    mgr->CaptureScreenshot();
    Frames(1);
    const std::string first = zelua_test::ReadFile((folder / "Screenshot_202634567.png").string());
    ASSERT_FALSE(first.empty());
    // A different picture in the same second replaces the file under the same name.
    vanto::GameObject::Find("Box")->GetComponent<vanto::ui::Image>()->set_color({0, 0, 1, 1});
    mgr->CaptureScreenshot();
    Frames(1);
    EXPECT_EQ(mgr->_name, "Screenshot_202634567.png");
    EXPECT_EQ(files(), std::vector<std::string>{"Screenshot_202634567.png"});
    EXPECT_NE(zelua_test::ReadFile((folder / "Screenshot_202634567.png").string()), first);
    // One second later the name ends in 8, so a second file appears next to the first.
    now.second = 8;
    mgr->CaptureScreenshot();
    Frames(1);
    EXPECT_EQ(files(), (std::vector<std::string>{"Screenshot_202634567.png", "Screenshot_202634568.png"}));
    CaptureScreenshotMgr::SetClock(nullptr);
}

TEST_F(ScreenshotTest, AndroidStorageRootIsThePathBeforeAndroid) {
    // The root is found by cutting the writable path in front of its "Android" folder. The slash
    // before that folder stays, so the expected value ends in "0/".
    std::string data = root_ / "storage/emulated/0/Android/data/com.game/files";
    fs::create_directories(data);
    vanto::Application::set_writablePath(data);
    EXPECT_EQ(CaptureScreenshotMgr::StorageRoot(), root_ / "storage/emulated/0/");
    auto* mgr = CaptureScreenshotMgr::GetCapMgr(vanto::GameObject::Create("Shooter")->transform());
    mgr->CaptureScreenshot();
    Frames(1);
    EXPECT_TRUE(fs::exists(root_ / "storage/emulated/0/" + "/DCIM/CaptureScreenShotMgr/" + mgr->_name));
}

// GetCurTime is static and needs no engine, so this test runs without the fixture. Because fields
// are not padded, different times can share a text: 11 January and 1 November 2026 both begin
// "2026111".
TEST(ScreenshotNameTest, TimestampFieldsHaveNoLeadingZeros) {
    struct Case {
        vanto::clock::LocalDateTime at;
        const char* text;
    };
    // In the first case 2026, 1, 2, 3, 4 and 5 are simply joined to "202612345"; the seventh value
    // does not reach the text. The last case has two digits in each field and gives the longest
    // form, 14 digits.
    for (const Case& c : {Case{{2026, 1, 2, 3, 4, 5, 6}, "202612345"}, Case{{2026, 10, 9, 0, 0, 0, 0}, "2026109000"},
                          Case{{2031, 12, 31, 23, 59, 58, 999}, "20311231235958"}}) {
        CaptureScreenshotMgr::SetClock([&] { return c.at; });
        EXPECT_EQ(CaptureScreenshotMgr::GetCurTime(), c.text);
    }
    // A null clock brings the system clock back. Only the year is compared then, because the
    // smaller fields can change between the two readings.
    CaptureScreenshotMgr::SetClock(nullptr);
    // The system clock by default.
    EXPECT_EQ(CaptureScreenshotMgr::GetCurTime().substr(0, 4), std::to_string(vanto::clock::NowLocal().year));
}

}  // namespace
