/*
 * Drives the update prompt against a dialog instantiated from a template. Showing a prompt fills
 * in the texts and activates the dialog; pressing a button runs its callback, records its index,
 * hides the dialog and releases a coroutine that waits for the answer. The prompt object is a
 * singleton, so SetUp resets the class before it takes the instance. Each test attaches the dialog
 * itself, because one of them needs the state before any is attached.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/NoticeDialog.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"
#include "zelua/update/NoticeTip.h"

using zelua::update::NoticeTip;

namespace {

const char* const kDialog = zelua_test::kNoticeDialogTemplate;

class NoticeTipTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        NoticeTip::ResetClass();
        vanto::ui::RegisterUIComponents();
        auto tpl = vanto::GameObjectTemplate::Parse("Prefabs/CommonView/NoticeTip.prefab", kDialog).value_or(nullptr);
        ASSERT_TRUE(tpl);
        dialog_ = tpl->Instantiate(nullptr, nullptr);
        ASSERT_NE(dialog_, nullptr);
        tip_ = NoticeTip::Instance();
    }
    // The path must name an existing node, since the result of Find is used unchecked.
    vanto::GameObject* Node(const char* path) { return dialog_->transform()->Find(path)->gameObject(); }
    std::string TextAt(const char* path) { return Node(path)->GetComponent<vanto::ui::Text>()->text(); }
    bool Press(const char* path) { return Node(path)->GetComponent<vanto::ui::Button>()->Click(); }

    vanto::GameObject* dialog_ = nullptr;
    NoticeTip* tip_ = nullptr;
};

TEST_F(NoticeTipTest, TwoButtonPromptRunsTheChosenCallbackAndEndsTheWait) {
    tip_->set_UIGameObject(dialog_);
    EXPECT_FALSE(Node("_Root/_Content/_PitchOn")->activeSelf());
    EXPECT_FALSE(dialog_->activeSelf());  // hidden until a prompt shows
    std::vector<int> calls;
    tip_->ShowTwoButtonTip(
        "Title", "Body", "Go", "Quit", [&] { calls.push_back(1); }, [&] { calls.push_back(2); });
    EXPECT_TRUE(dialog_->activeSelf());
    EXPECT_EQ(TextAt("_Root/_Text_Title"), "Title");
    EXPECT_EQ(TextAt("_Root/_Content/_Text_Content"), "Body");
    EXPECT_EQ(TextAt("_Root/_GroupButton/_Button_Select2/_Text_Select2"), "Quit");
    // -1 stands for no answer yet; the first button gives 0 and the second 1.
    EXPECT_EQ(NoticeTip::LastClickIndex(), -1);
    EXPECT_FALSE(tip_->isDone());

    // Adds nothing of its own: it is only a component on which the coroutine can be started.
    struct Waiter : vanto::Behaviour {};
    auto* host = vanto::GameObject::Create("host")->AddComponent<Waiter>();
    int endedAt = -1;
    // The captures live in the lambda object, not in the coroutine's frame, so `wait` must stay
    // alive until the coroutine has ended. Passing a temporary lambda would leave it with dangling
    // references.
    auto wait = [&]() -> vanto::Routine {
        co_await tip_->WaitForResponse();
        endedAt = vanto::Time::frameCount();
    };
    host->StartCoroutine(wait());
    Frames(3);
    EXPECT_EQ(endedAt, -1);
    ASSERT_TRUE(Press("_Root/_GroupButton/_Button_Select2"));
    EXPECT_EQ(calls, (std::vector<int>{2}));
    EXPECT_EQ(NoticeTip::LastClickIndex(), 1);
    EXPECT_FALSE(dialog_->activeSelf());
    EXPECT_TRUE(tip_->isDone());
    Frames(1);
    // The wait is over by the end of the first frame after the press; the check for -1 above rules
    // out an earlier end.
    EXPECT_EQ(endedAt, 3);
    // Handlers never pile up: pressing again does nothing.
    Press("_Root/_GroupButton/_Button_Select2");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NoticeTipTest, OneButtonPromptAndHideKeepTheWaiterWaiting) {
    tip_->set_UIGameObject(dialog_);
    tip_->ShowOneButtonTip("T", "C", "OK", nullptr);
    EXPECT_FALSE(Node("_Root/_GroupButton/_Button_Select2")->activeSelf());
    tip_->HideTip();
    EXPECT_FALSE(dialog_->activeSelf());
    // Hiding is not answering: IsShowing stays true while the prompt is open, even if the dialog
    // cannot be seen.
    EXPECT_TRUE(tip_->IsShowing());
    EXPECT_EQ(NoticeTip::LastClickIndex(), -1);
    // The button of a hidden dialog is still the one that answers, once it is shown again.
    dialog_->SetActive(true);
    ASSERT_TRUE(Press("_Root/_GroupButton/_Button_Select1"));
    // The callback was null, yet the press still records its index and closes the prompt.
    EXPECT_EQ(NoticeTip::LastClickIndex(), 0);
    EXPECT_FALSE(tip_->IsShowing());
}

TEST_F(NoticeTipTest, WithoutDialogObjectPromptsAreRefusedAndWaitsEndAtOnce) {
    tip_->ShowOneButtonTip("T", "C", "OK", nullptr);
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=You should set UIGameObject first!"), 1);
    // The refused prompt leaves index 0, the same as a press on the first button, and not -1.
    EXPECT_EQ(NoticeTip::LastClickIndex(), 0);
    struct Waiter : vanto::Behaviour {};
    auto* host = vanto::GameObject::Create("host")->AddComponent<Waiter>();
    bool ended = false;
    auto wait = [&]() -> vanto::Routine {
        co_await tip_->WaitForResponse();
        ended = true;
    };
    host->StartCoroutine(wait());
    // No frame has run since StartCoroutine, so the wait must have ended within that call.
    EXPECT_TRUE(ended);

    // A template missing nodes loses those widgets but still prompts.
    auto* bare = vanto::GameObject::CreateUI("Bare");
    tip_->set_UIGameObject(bare);
    tip_->ShowTwoButtonTip("T", "C", "A", "B", nullptr, nullptr);
    EXPECT_TRUE(bare->activeSelf());
    tip_->set_UIGameObject(nullptr);
    EXPECT_EQ(tip_->UIGameObject(), nullptr);
}

TEST_F(NoticeTipTest, DisposeDestroysTheDialogObject) {
    tip_->set_UIGameObject(dialog_);
    // The handle turns false once the object is gone, whereas the raw pointer would dangle and
    // could not be tested.
    vanto::Handle<vanto::GameObject> h(dialog_);
    tip_->DestroySelf();
    // The check comes a frame later, which leaves time for a destruction that is put off to the
    // end of the frame.
    Frames(1);
    EXPECT_FALSE(h);
}

}  // namespace
