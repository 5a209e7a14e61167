#include <gtest/gtest.h>

#include <thread>

#include "support/EngineFixture.h"
#include "vanto/android/Activity.h"
#include "vanto/android/TestActivity.h"
#include "vanto/core/Object.h"

namespace {

using vanto::android::AndroidPlayer;
using vanto::android::JavaArgs;
using vanto::android::JavaException;
using vanto::android::JavaType;
using vanto::android::JavaValue;
using vanto::android::TestActivity;

TEST(TestActivity, AnswersDeclaredMethodsAndRecordsEveryCallWithItsArguments) {
    TestActivity a;
    a.Define("GetNotchSize", JavaType::IntArray, std::vector<int32_t>{0, 80});
    // An answer can be a function of the arguments instead of a fixed value. std::get throws if an
    // argument holds another type, so this method has to be called with two ints.
    a.Define("Sum", JavaType::Int, [](const JavaArgs& args) -> JavaValue {
        return std::get<int32_t>(args[0]) + std::get<int32_t>(args[1]);
    });
    a.Define("DownloadGame", JavaType::Void);

    EXPECT_EQ(a.Call("GetNotchSize", {}, JavaType::IntArray), JavaValue(std::vector<int32_t>{0, 80}));
    const JavaArgs sum{int32_t{2}, int32_t{3}};
    EXPECT_EQ(a.Call("Sum", sum, JavaType::Int), JavaValue(int32_t{5}));
    // A default JavaValue serves as a null argument here, and the same value is what a void method
    // returns.
    const JavaArgs download{JavaValue{}, std::string("save.apk")};
    EXPECT_EQ(a.Call("DownloadGame", download, JavaType::Void), JavaValue{});

    auto calls = a.Calls();
    // Calls are kept in the order they were made, so index 1 is Sum and index 2 is DownloadGame.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].method, "Sum");
    EXPECT_EQ(calls[1].args, sum);
    EXPECT_EQ(calls[2].args, download);
    EXPECT_EQ(calls[2].result, JavaType::Void);
    EXPECT_EQ(a.CallsTo("Sum").size(), 1u);
    // The answer is checked against the declared type when it is defined, so a mismatch shows up
    // before any call.
    EXPECT_THROW(a.Define("Bad", JavaType::Int, std::string("text")), std::invalid_argument);
}

// The result type is part of the lookup, as in JNI: GetNetworkState is declared as int, so asking
// for a String finds no method. The error text spells out the requested signature, with a string
// argument as java.lang.String and an int32_t as int.
TEST(TestActivity, FailsLikeJavaForUnknownMethodsOtherSignaturesAndThrowingMethods) {
    TestActivity a;
    a.Define("GetNetworkState", JavaType::Int, int32_t{1});
    a.DefineThrowing("InstallApk", JavaType::Void, "java.lang.IllegalStateException", "no package");
    struct Case {
        std::string method;
        JavaType result;
        std::string javaClass;
        std::string fragment;
    };
    const Case cases[] = {
        {"Missing", JavaType::Void, "java.lang.NoSuchMethodError", "void Missing(java.lang.String, int)"},
        {"GetNetworkState", JavaType::String, "java.lang.NoSuchMethodError",
         "java.lang.String GetNetworkState("},
        {"InstallApk", JavaType::Void, "java.lang.IllegalStateException", "no package"},
    };
    const JavaArgs args{std::string("x"), int32_t{1}};
    for (const auto& c : cases) {
        try {
            a.Call(c.method, args, c.result);
            ADD_FAILURE() << c.method << " did not fail";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.javaClass(), c.javaClass) << c.method;
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(a.Calls().size(), 3u);  // failed calls are recorded too
}

class ActivityEngineTest : public zelua_test::EngineTest {};

// Stores the text and the thread check in step, so entry i of both vectors belongs to the same
// message.
struct Listener : vanto::Behaviour {
    std::vector<std::string> got;
    std::vector<bool> onMain;
    void Awake() override {
        RegisterMessage("OnSdk", [this](const std::string& t) {
            got.push_back(t);
            onMain.push_back(vanto::MainThread::IsMainThread());
        });
    }
};

TEST_F(ActivityEngineTest, MessagesSentFromAnotherThreadArriveInOrderOnTheMainThreadNextFrame) {
    auto* l = vanto::GameObject::Create("AndroidSDKListener")->AddComponent<Listener>();
    TestActivity a;
    std::thread sdk([&] {
        for (int i = 0; i < 50; ++i) a.Send("OnSdk", std::to_string(i));
    });
    // Joining first means that all 50 messages have been sent before the check. The list is still
    // empty, which proves that Send queues and does not call the listener directly.
    sdk.join();
    EXPECT_TRUE(l->got.empty());
    Frames(1);
    ASSERT_EQ(l->got.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(l->got[i], std::to_string(i));
    EXPECT_EQ(std::count(l->onMain.begin(), l->onMain.end(), true), 50);
}

TEST(AndroidPlayer, HasNoActivityUntilOneIsSet) {
    EXPECT_EQ(AndroidPlayer::currentActivity(), nullptr);
    auto a = std::make_shared<TestActivity>();
    AndroidPlayer::set_currentActivity(a);
    EXPECT_EQ(AndroidPlayer::currentActivity(), a);
    // The slot is static and outlives the test, so it is emptied again for whatever runs next.
    AndroidPlayer::set_currentActivity(nullptr);
    EXPECT_EQ(AndroidPlayer::currentActivity(), nullptr);
}

}  // namespace
