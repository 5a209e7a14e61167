// The player's terminal face: notices printed and answered, the progress bar only on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "player/TerminalUi.h"
#include "support/NoticeDialog.h"
#include "support/RuntimeTest.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/NoticeTip.h"

using zelua::update::AssetbundleUpdater;
using zelua::update::NoticeTip;

namespace zelua::update {

// The updater's failed pass without a server: one bundle recorded as failed.
struct AssetbundleUpdaterTestAccess {
    // Puts the failure straight into the updater's download record, so a test can look at the
    // aftermath of a failed pass without any request being made. The bundle name doubles as the
    // last part of the recorded URL.
    static void FailDownload(AssetbundleUpdater& updater, const std::string& name, const std::string& error) {
        updater.downloads_.Fail(name, "http://127.0.0.1/AssetBundles/" + name, error);
    }
};

}  // namespace zelua::update

namespace {

const char* const kDialog = zelua_test::kNoticeDialogTemplate;

// The three leaf nodes give the updater's screen the two texts and the slider that the progress
// tests set. One of those tests asserts that the slider was found before it trusts an empty
// output.
const char* kScreen = R"({"name": "Launch", "children": [
  {"name": "_Root", "children": [
    {"name": "_Text_UpdateNum", "components": [{"type": "Text"}]},
    {"name": "_Text_UpdateTip", "components": [{"type": "Text"}]},
    {"name": "_Slider_UpdatePro", "components": [{"type": "Slider"}]}]}]})";

// A template that fails to parse becomes null here, so the helpers below check for null before
// they attach anything.
vanto::GameObject* Instantiate(const char* name, const char* json) {
    auto tpl = vanto::GameObjectTemplate::Parse(name, json).value_or(nullptr);
    return tpl ? tpl->Instantiate(nullptr) : nullptr;
}

// Everything written to `f` so far.
std::string Contents(std::FILE* f) {
    // Buffered output has to reach the file before the same stream is read back.
    std::fflush(f);
    const long end = std::ftell(f);
    // The position is the length here because the stream stands at its end after writing. Reading
    // from an earlier position would cut the result short.
    std::string s(static_cast<size_t>(end), '\0');
    std::rewind(f);
    s.resize(std::fread(s.data(), 1, s.size(), f));
    // Goes back to the end, so that later output is appended after what was read, and so that the
    // stream may switch from reading to writing again.
    std::fseek(f, 0, SEEK_END);
    return s;
}

class TerminalUiTest : public zelua_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        vanto::ui::RegisterUIComponents();
        // The notice is reached through one shared instance, so its class state is reset before a
        // test attaches its own dialog.
        NoticeTip::ResetClass();
        // A temporary file is a regular file and not a terminal. The test that expects no progress
        // bar depends on that.
        out_ = std::tmpfile();
        ASSERT_NE(out_, nullptr);
    }
    void TearDown() override {
        // Teardown also runs after a fatal failure in SetUp, when the file may never have been
        // opened.
        if (out_) std::fclose(out_);
        RuntimeTest::TearDown();
    }
    // Attaches a fresh dialog to the shared notice. Call it before showing a tip, because the
    // texts and buttons live in that dialog.
    NoticeTip* Dialog() {
        vanto::GameObject* dialog = Instantiate("Prefabs/CommonView/NoticeTip.prefab", kDialog);
        NoticeTip* tip = NoticeTip::Instance();
        if (dialog && tip) tip->set_UIGameObject(dialog);
        return tip;
    }
    AssetbundleUpdater* Screen() {
        vanto::GameObject* screen = Instantiate("Prefabs/SceneLaunch/Launch.prefab", kScreen);
        return screen ? screen->AddComponent<AssetbundleUpdater>() : nullptr;
    }
    std::FILE* out_ = nullptr;
};

// Button indices count from 0 while the keyboard and the printed answer count from 1: typing "2"
// gives clicked 1 and prints "-> 2".
struct AnswerCase {
    const char* name;
    std::optional<int> autoClick;
    const char* typed;  // the keyboard's input, without auto-click
    int clicked;        // 0 or 1; -1 for none
};

class NoticeAnswer : public TerminalUiTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(NoticeAnswer, PrintsTheNoticeOnceAndPressesTheChosenButton) {
    const AnswerCase& c = GetParam();
    NoticeTip* tip = Dialog();
    ASSERT_NE(tip, nullptr);
    // Starts at the same value that a case uses for "no button", so an untouched variable matches
    // it.
    int pressed = -1;
    tip->ShowTwoButtonTip(
        "更新提示", "发现新资源 12K，是否下载？", "继续", "退出", [&] { pressed = 0; }, [&] { pressed = 1; });
    // The pipe plays the keyboard. Its write end stays open until the test is over, so a case
    // without input looks like a silent user and not like the end of the input.
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    std::FILE* in = fdopen(pipefd[0], "r");
    ASSERT_NE(in, nullptr);
    if (*c.typed)
        ASSERT_EQ(write(pipefd[1], c.typed, std::strlen(c.typed)),
                  static_cast<ssize_t>(std::strlen(c.typed)));
    zelua::player::TerminalUi ui(c.autoClick, out_, in);
    // Three frames with the same notice showing: a UI that printed it per frame would produce the
    // text three times and fail the comparison below.
    for (int i = 0; i < 3; ++i) ui.Frame();
    EXPECT_EQ(pressed, c.clicked);
    std::string expected = "== 更新提示 ==\n发现新资源 12K，是否下载？\n  [1] 继续\n  [2] 退出\n";
    if (c.clicked >= 0) expected += "  -> " + std::to_string(c.clicked + 1) + "\n";
    EXPECT_EQ(Contents(out_), expected);
    std::fclose(in);
    close(pipefd[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeAnswer,
                         ::testing::Values(AnswerCase{"AutoFirst", 0, "", 0},
                                           AnswerCase{"AutoSecond", 1, "", 1},
                                           AnswerCase{"TypedSecond", std::nullopt, "2\n", 1},
                                           AnswerCase{"TypedOther", std::nullopt, "x\n", -1},
                                           AnswerCase{"NothingTyped", std::nullopt, "", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Either auto-click answer presses the only button (the second one is not there to press).
class OneButtonNotice : public TerminalUiTest, public ::testing::WithParamInterface<int> {};

TEST_P(OneButtonNotice, PrintsOnlyItsButtonAndAutoClickPressesIt) {
    NoticeTip* tip = Dialog();
    ASSERT_NE(tip, nullptr);
    bool pressed = false;
    tip->ShowOneButtonTip("提示", "网络异常，请检查网络后重试", "重试", [&] { pressed = true; });
    // The parameter is 0 or 1, yet the notice has one button, so both runs must end in the same
    // "-> 1".
    zelua::player::TerminalUi ui(GetParam(), out_);
    ui.Frame();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(Contents(out_), "== 提示 ==\n网络异常，请检查网络后重试\n  [1] 重试\n  -> 1\n");
}

INSTANTIATE_TEST_SUITE_P(AutoClick, OneButtonNotice, ::testing::Values(0, 1));

TEST_F(TerminalUiTest, AFailedDownloadPassPrintsWhyUnderItsNotice) {
    AssetbundleUpdater* updater = Screen();
    NoticeTip* tip = Dialog();
    ASSERT_NE(updater, nullptr);
    ASSERT_NE(tip, nullptr);
    // The error must be recorded before the frame runs, since the printed notice includes it in
    // brackets between the message and the buttons.
    zelua::update::AssetbundleUpdaterTestAccess::FailDownload(
        *updater, "a.assetbundle", "cannot write \"a.assetbundle.tmp-1-0\": No space left on device");
    // The button has no callback. Pressing it must still work and still be reported as "-> 1".
    tip->ShowOneButtonTip("提示", "部分资源下载失败，请重试", "重试", nullptr);
    zelua::player::TerminalUi ui(0, out_);
    ui.Frame();
    EXPECT_EQ(Contents(out_),
              "== 提示 ==\n部分资源下载失败，请重试\n  (cannot write \"a.assetbundle.tmp-1-0\": No space left on "
              "device)\n  [1] 重试\n  -> 1\n");
}

// The notice is looked up again only after the UI changed: a new notice in the same dialog, and one
// typed answer that comes after many quiet frames, still reach the terminal and the buttons.
TEST_F(TerminalUiTest, ANoticeReplacedWhileShownIsPrintedAndAnsweredAfterQuietFrames) {
    NoticeTip* tip = Dialog();
    ASSERT_NE(tip, nullptr);
    int pressed = -1;
    tip->ShowOneButtonTip("提示", "网络异常，请检查网络后重试", "重试", [&] { pressed = 0; });
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    std::FILE* in = fdopen(pipefd[0], "r");
    ASSERT_NE(in, nullptr);
    zelua::player::TerminalUi ui(std::nullopt, out_, in);
    // With nothing typed, the first notice is printed in one of these frames and the others add
    // nothing.
    for (int i = 0; i < 5; ++i) ui.Frame();
    tip->ShowTwoButtonTip(
        "更新提示", "发现新资源 12K，是否下载？", "继续", "退出", [&] { pressed = 1; }, [&] { pressed = 2; });
    for (int i = 0; i < 5; ++i) ui.Frame();
    ASSERT_EQ(write(pipefd[1], "2\n", 2), 2);
    ui.Frame();
    // A value of 0 would mean that the answer reached the replaced notice's callback, and 1 that
    // it reached the wrong button of the new one.
    EXPECT_EQ(pressed, 2);
    // Eleven frames ran in all, 5 + 5 + 1, and both notices appear once, in the order they were
    // shown.
    EXPECT_EQ(Contents(out_), "== 提示 ==\n网络异常，请检查网络后重试\n  [1] 重试\n"
                              "== 更新提示 ==\n发现新资源 12K，是否下载？\n  [1] 继续\n  [2] 退出\n  -> 2\n");
    std::fclose(in);
    close(pipefd[1]);
}

TEST_F(TerminalUiTest, ProgressIsNotDrawnIntoAFile) {
    AssetbundleUpdater* updater = Screen();
    ASSERT_NE(updater, nullptr);
    // Without a slider there would be no progress to draw, and the empty output expected below
    // would prove nothing.
    ASSERT_NE(updater->TakeSnapshot().screen.slider, nullptr);
    updater->screen().SetUpdateTip("正在下载资源...");
    zelua::player::TerminalUi ui(std::nullopt, out_);
    for (float v : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        updater->screen().SetSliderNormalizedValue(v);
        ui.Frame();
    }
    EXPECT_EQ(Contents(out_), "");
}

TEST_F(TerminalUiTest, ProgressIsDrawnOnATerminalAndRedrawnOnlyWhenItChanges) {
    // A pseudo-terminal pair: the UI writes to the slave side, which counts as a terminal, and the
    // test reads from the master side what a screen would receive. O_NOCTTY keeps it from becoming
    // the test process's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side cannot be opened until access has been granted and the pair unlocked, in this
    // order.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    std::FILE* tty = fdopen(slave, "w");
    ASSERT_NE(tty, nullptr);
    // Collects output until nothing arrives for 50 ms. The wait is what lets the test state that a
    // frame wrote nothing, since a plain read would block.
    auto drained = [&] {
        std::string s;
        char buf[4096];
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, 50) > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<size_t>(n));
        }
        return s;
    };

    AssetbundleUpdater* updater = Screen();
    ASSERT_NE(updater, nullptr);
    updater->screen().SetUpdateTip("正在下载资源...");
    updater->screen().SetUpdateNum("50.0%");
    updater->screen().SetSliderNormalizedValue(0.5f);
    zelua::player::TerminalUi ui(std::nullopt, tty);
    ui.Frame();
    // The bar is 40 cells wide, so 0.5 gives 20 filled and 20 empty ones. The carriage return
    // draws over the previous bar and the closing escape sequence clears what a longer line may
    // have left.
    EXPECT_EQ(drained(),
              "\r[" + std::string(20, '#') + std::string(20, '.') + "] 50.0% 正在下载资源...\x1b[K");
    ui.Frame();
    EXPECT_EQ(drained(), "");
    updater->screen().SetUpdateNum("100%");
    updater->screen().SetSliderNormalizedValue(1);
    // At 1 all 40 cells are filled and the line is ended, so that later output starts on a line of
    // its own.
    ui.Frame();
    // The terminal turns the final line break into CR LF.
    EXPECT_EQ(drained(), "\r[" + std::string(40, '#') + "] 100% 正在下载资源...\x1b[K\r\n");
    // Closing the stream also closes the slave descriptor it was opened on; the master has no
    // stream and is closed by itself.
    std::fclose(tty);
    close(master);
}

}  // namespace
