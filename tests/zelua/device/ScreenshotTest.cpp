// Screenshot capture: names, the storage folder, JPEG bytes under a ".png" name, the gallery call.
#include <gtest/gtest.h>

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
    std::string err;
    auto image = vanto::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &err);
    ASSERT_TRUE(image) << err;
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 32);
    EXPECT_GT(image->rgba[(16 * 64 + 32) * 4], 200);  // the red box in the middle
    auto calls = activity_->CallsTo("SaveTextureToLocal");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), path);
    EXPECT_TRUE(log_->Contains("图片保存地址" + persistentDir_));

    // Two captures in one second share the name; the second replaces the first.
    std::string name = mgr->_name;
    mgr->CaptureScreenshot();
    Frames(1);
    if (mgr->_name == name) {
        int files = 0;
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path())) files += e.is_regular_file();
        EXPECT_EQ(files, 1);
    }
}

TEST_F(ScreenshotTest, AndroidStorageRootIsThePathBeforeAndroid) {
    std::string data = root_ / "storage/emulated/0/Android/data/com.game/files";
    fs::create_directories(data);
    vanto::Application::set_persistentDataPath(data);
    EXPECT_EQ(CaptureScreenshotMgr::StorageRoot(), root_ / "storage/emulated/0/");
    auto* mgr = CaptureScreenshotMgr::GetCapMgr(vanto::GameObject::Create("Shooter")->transform());
    mgr->CaptureScreenshot();
    Frames(1);
    EXPECT_TRUE(fs::exists(root_ / "storage/emulated/0/" + "/DCIM/CaptureScreenShotMgr/" + mgr->_name));
}

TEST(ScreenshotNameTest, TimestampFieldsHaveNoLeadingZeros) {
    auto now = vanto::clock::NowLocal();
    std::string t = CaptureScreenshotMgr::GetCurTime();
    EXPECT_EQ(t.substr(0, 4), std::to_string(now.year));
    EXPECT_EQ(t.substr(4, std::to_string(now.month).size()), std::to_string(now.month));
    EXPECT_NE(t[4], '0');
}

}  // namespace
