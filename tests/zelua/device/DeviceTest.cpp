/*
 * Checks the device helpers in three settings. Pure text functions such as address checks, digests
 * and URL escaping are called directly. Queries to the phone run against a fake Android activity,
 * which answers the methods a test defines, fails the others and records every call, so both
 * results and call order can be compared. The image test fetches real files and lets frames run
 * until the requests are done.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/android/TestActivity.h"
#include "vanto/assets/Texture.h"
#include "vanto/core/Application.h"
#include "vanto/core/Object.h"
#include "vanto/web/WebFetch.h"
#include "zelua/device/DeviceUtil.h"
#include "zelua/device/NotchScreenTool.h"
#include "zelua/device/UniPasteBoard.h"
#include "zelua/log/Logger.h"

namespace {

using App::UI::DeviceUtil;
using App::UI::NotchScreenTool;
using vanto::android::JavaType;
using IntArray = std::vector<int32_t>;

// The head is fixed text, "DateTime.Now" included, so no clock value has to be matched.
std::string Info(const std::string& body) {
    return "DateTime.Now ;trw;Log= " + body;
}

TEST(DeviceUtil, IsValidIPNeedsFourNumbersBelow256InFourOrSixParts) {
    struct Case {
        const char* ip;
        bool valid;
    };
    // The text is split at dots and must give four or six parts, of which the first four must be
    // numbers up to 255. A trailing or doubled dot adds an empty part, so "1.2.3.4." and
    // "1..2.3.4" both have five and are refused.
    const Case cases[] = {
        {"1.2.3.4", true},        {"255.255.255.255", true}, {"0.0.0.0", true},
        {"256.1.1.1", false},     {"1.2.3", false},          {"1.2.3.4.5", false},
        {"1.2.3.4.5.6", true},    {"1.2.3.4.999.x", true},  // parts after the fourth are not examined
        {"1.2.3.999.5.6", false}, {"a.1.2.3.4.5", false},    {"x1.2.3.4", false},
        {"1.2.3.4.", false},      {"localhost", false},      {"", false},
        {"1..2.3.4", false},      {"1234.1.1.1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceUtil::IsValidIP(c.ip), c.valid) << c.ip;
}

TEST(DeviceUtil, DigestsAndBase64WorkOnUtf8Bytes) {
    EXPECT_EQ(DeviceUtil::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(DeviceUtil::GetMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(DeviceUtil::GetMD5Hash("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
    // Two characters of three UTF-8 bytes each make six bytes, hence eight Base64 characters
    // without padding.
    EXPECT_EQ(DeviceUtil::GetBase64Str("中文"), "5Lit5paH");
    for (const std::string text : {"", "a", "语言设置 and ASCII", "emoji 😀"})
        EXPECT_EQ(DeviceUtil::Base64ToString(DeviceUtil::GetBase64Str(text)), text);
    // Bad Base64 throws here, so callers that decode outside text must be ready to catch it.
    EXPECT_THROW(DeviceUtil::Base64ToString("not base64!"), std::invalid_argument);
    // The single byte 0xff is not valid UTF-8 and comes back as the replacement character, so the
    // round trip is exact only for well-formed text.
    EXPECT_EQ(DeviceUtil::Base64ToString(DeviceUtil::GetBase64Str("\xff")), "\xEF\xBF\xBD");  // U+FFFD
}

TEST(DeviceUtil, UrlEscapingRoundTripsAndEscapesReservedAndNonAsciiBytes) {
    // A space becomes "+", so a literal plus has to be escaped as well; otherwise "中+d" below
    // would come back with a space.
    EXPECT_EQ(DeviceUtil::EscapeURL("Fish & Chips"), "Fish+%26+Chips");
    EXPECT_EQ(DeviceUtil::EscapeURL("a/b?c=中"), "a%2fb%3fc%3d%e4%b8%ad");
    EXPECT_EQ(DeviceUtil::EscapeURL("A-z_0.9~*()"), "A-z_0.9~*()");
    for (const std::string text : {"Fish & Chips", "a/b?c=中+d", "100%"})
        EXPECT_EQ(DeviceUtil::UnEscapeURL(DeviceUtil::EscapeURL(text)), text);
    // Decoding takes upper-case hex although escaping writes lower-case. An incomplete or
    // malformed escape, such as "%2G" or a percent sign at the end, stays in the text as it is.
    EXPECT_EQ(DeviceUtil::UnEscapeURL("%E4%B8%AD%2G%"), "中%2G%");
}

TEST(DeviceUtil, HostEntryOfAnAddressIsTheAddressAndOtherwiseTheFirstLookedUpAddress) {
    EXPECT_EQ(DeviceUtil::GetHostEntry("10.0.0.7"), "10.0.0.7");
    const std::string local = DeviceUtil::GetHostEntry("localhost");
    // Which of the two loopback addresses comes first depends on the machine's name resolution, so
    // both are accepted.
    EXPECT_TRUE(local == "127.0.0.1" || local == "::1") << local;
    EXPECT_EQ(DeviceUtil::GetHostEntry("::1"),
              "::1");  // a literal that is no IPv4 text goes through the look-up
}

class DeviceEngineTest : public zelua_test::EngineTest {
  protected:
    // The base fixture has to be up before the screen and activity are set. The height of 2400
    // enters the notch arithmetic below, so changing it changes the expected numbers.
    void SetUp() override {
        EngineTest::SetUp();
        vanto::Screen::SetResolution(1080, 2400);
        activity_ = std::make_shared<vanto::android::TestActivity>();
        vanto::android::AndroidPlayer::set_currentActivity(activity_);
    }
    // Undone in reverse order: the static activity reference is dropped before the base fixture
    // goes down, so no later test meets this one's fake.
    void TearDown() override {
        vanto::android::AndroidPlayer::set_currentActivity(nullptr);
        EngineTest::TearDown();
    }
    std::shared_ptr<vanto::android::TestActivity> activity_;
};

TEST_F(DeviceEngineTest, RectangleLosesTheNotchInReferenceUnitsAndMovesDownByHalf) {
    struct Case {
        std::optional<IntArray> notch;  // the SDK's answer; none: the method fails
        bool useOld;
        float height, y;
        const char* line;
    };
    // The second array element is the notch height in screen pixels. For 80 the scaled 44.47
    // rounds up to 45, plus 5 makes 50, so the height falls from 2000 to 1950 and y becomes -25.
    // One pixel gives 0.56, then 1, then 6. A notch of 0 adds no margin.
    const Case cases[] = {
        {IntArray{0, 80}, false, 1950, -25, "nNotchSizeY:50"},  // ceiling(80 / 2400 * 1334) + 5
        {IntArray{0, 0}, false, 2000, 0, "nNotchSizeY:0"},
        {IntArray{0, 80}, true, 1950, -25, "nNotchSizeY:50"},
        {IntArray{80}, false, 2000, 0, "nNotchSizeY:0"},  // too short: no cut-out
        {std::nullopt, false, 2000, 0, "nNotchSizeY:0"},
        {IntArray{0, 1}, false, 1994, -3, "nNotchSizeY:6"},
    };
    for (const auto& c : cases) {
        // The same activity serves all cases, so an answer left from the case before would hide a
        // missing method or a wrong choice of name.
        activity_->Remove("GetNotchSize");
        activity_->Remove("GetNotchSize_Old");
        if (c.notch)
            activity_->Define(c.useOld ? "GetNotchSize_Old" : "GetNotchSize", JavaType::IntArray, *c.notch);
        auto* rect = vanto::GameObject::CreateUI("LaunchScreen")->rectTransform();
        rect->set_sizeDelta({1080, 2000});
        // A position away from the origin shows that all three coordinates are overwritten, not
        // shifted: the result is (0, y, 0).
        rect->set_localPosition({7, 9, 3});
        // Several cases expect "nNotchSizeY:0", so older lines must go or they would satisfy the
        // check.
        log_->Clear();
        NotchScreenTool::ChangeRectTranformSize(rect, c.useOld);
        // With the pivot at its centre, a rectangle 50 shorter and 25 lower keeps its bottom edge
        // at -1000 while the top drops from 1000 to 950.
        EXPECT_EQ(rect->sizeDelta(), vanto::Vector2(1080, c.height)) << c.line;
        EXPECT_EQ(rect->localPosition(), vanto::Vector3(0, c.y, 0)) << c.line;
        EXPECT_TRUE(log_->Contains(Info(c.line))) << c.line;
    }
    EXPECT_THROW(NotchScreenTool::ChangeRectTranformSize(nullptr, false), std::invalid_argument);
}

// The flag picks the method name: true asks for the one ending in "_Old". For several pairs just
// one of the two is defined, so asking for the wrong name gives a visibly different answer.
TEST_F(DeviceEngineTest, NotchAndDeviceQueriesAskTheirAndroidMethods) {
    activity_->Define("IsNotchSupportVersion", JavaType::Bool, true);
    activity_->Define("IsNotch_Old", JavaType::Bool, true);
    activity_->Define("IsNotch_AndroidP", JavaType::Bool, true);
    activity_->Define("getBrand", JavaType::String, std::string("Vanto"));
    activity_->Define("GetAndroidPHeight_Old", JavaType::Int, int32_t{88});
    activity_->Define("GetMonitorBatteryState", JavaType::IntArray, IntArray{1, 77});
    activity_->Define("GetNetworkState", JavaType::Int, int32_t{2});
    activity_->Define("getClipBoardString", JavaType::String, std::string("copied"));
    activity_->Define("setClipBoardString", JavaType::Void);

    EXPECT_TRUE(NotchScreenTool::IsNotchSupportVersion(false));
    EXPECT_FALSE(NotchScreenTool::IsNotchSupportVersion(true));  // "_Old" is not there
    EXPECT_TRUE(NotchScreenTool::IsNotch(true));
    EXPECT_FALSE(NotchScreenTool::IsNotch(false));
    EXPECT_TRUE(NotchScreenTool::IsNotch_AndroidP(false));
    EXPECT_EQ(NotchScreenTool::GetBrand(false), "Vanto");
    // A failed query yields an empty value for this method, while the failing bool queries give
    // false and the notch size gives 0.
    EXPECT_EQ(NotchScreenTool::GetBrand(true), std::nullopt);
    EXPECT_EQ(NotchScreenTool::GetAndroidPHeight(true), 88);
    EXPECT_EQ(NotchScreenTool::GetNotchSize(false), 0);
    EXPECT_EQ(DeviceUtil::GetBattery(), IntArray({1, 77}));
    EXPECT_EQ(DeviceUtil::GetNetStatus(), 2);
    EXPECT_EQ(App::UI::UniPasteBoard::GetClipBoardString(), "copied");
    App::UI::UniPasteBoard::SetClipBoardString("paste me");
    EXPECT_EQ(activity_->CallsTo("setClipBoardString").at(0).args,
              vanto::android::JavaArgs{std::string("paste me")});

    std::vector<std::string> methods;
    // Calls that failed are recorded too, so the list holds one entry per query in the order made
    // above. Adding or moving a query in this test means changing the expected list in step.
    for (const auto& c : activity_->Calls()) methods.push_back(c.method);
    EXPECT_EQ(methods,
              (std::vector<std::string>{"IsNotchSupportVersion", "IsNotchSupportVersion_Old", "IsNotch_Old",
                                        "IsNotch", "IsNotch_AndroidP", "getBrand", "getBrand_Old",
                                        "GetAndroidPHeight_Old", "GetNotchSize", "GetMonitorBatteryState",
                                        "GetNetworkState", "getClipBoardString", "setClipBoardString"}));
}

TEST_F(DeviceEngineTest, DeviceFactsComeFromTheEngineAndFoldersOpenOnlyInDesktopEditors) {
    vanto::SystemInfo::set_deviceIdentifier("device-42");
    vanto::SystemInfo::set_deviceModel("Vanto Phone");
    EXPECT_EQ(DeviceUtil::DeviceIdentifier(), "device-42");
    EXPECT_EQ(DeviceUtil::DeviceModel(), "Vanto Phone");
    EXPECT_FALSE(DeviceUtil::IsNeedInput());
    vanto::Application::set_platform(vanto::RuntimePlatform::LinuxEditor);
    DeviceUtil::ExplorerFolder("/tmp/x");
    // On a platform it cannot serve, the call logs one error naming that platform and returns
    // normally.
    EXPECT_EQ(log_->Count("Not support open folder on 'LinuxEditor' platform.", vanto::LogType::Error), 1);
}

class NetworkImageTest : public zelua_test::RuntimeTest {};

TEST_F(NetworkImageTest, AFinishedImageRequestBecomesASpriteOverTheWholeImage) {
    // Width and height differ, so swapping them would show in the sprite's rectangle. The buffer
    // holds 3 * 2 pixels of 4 bytes, 24 in all.
    vanto::PixelImage image{3, 2, std::vector<uint8_t>(3 * 2 * 4, 200)};
    const auto png = vanto::EncodePng(image);
    const std::string pngPath = root_ / "pic.png";
    const std::string textPath = root_ / "note.txt";
    zelua_test::WriteFile(pngPath, std::string(png.begin(), png.end()));
    zelua_test::WriteFile(textPath, "no image here");
    vanto::WebFetch picture("file://" + pngPath);
    vanto::WebFetch text("file://" + textPath);
    // The requests need running frames to finish. ASSERT ends the test on a timeout, before a
    // sprite is asked of a request that is not done.
    ASSERT_TRUE(FramesUntil([&] { return picture.isDone() && text.isDone(); }));

    auto sprite = DeviceUtil::GetNetWorkImage(&picture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), (vanto::Rect{0, 0, 3, 2}));
    EXPECT_EQ(sprite->pivot(), vanto::Vector2(0, 0));
    EXPECT_EQ(sprite->texture()->width(), 3);
    // This download finishes as well, but its content does not decode as an image, so the result
    // is null, the same as for a null request.
    EXPECT_EQ(DeviceUtil::GetNetWorkImage(&text), nullptr);
    EXPECT_EQ(DeviceUtil::GetNetWorkImage(nullptr), nullptr);
}

}  // namespace
