/*
 * Fills a dialog object with a title, a message and one or two buttons, and records which button
 * was pressed. A dialog must be adopted before a prompt can be shown; adopting it looks up the
 * widgets by path and keeps handles to them. Showing a prompt resets the view and the recorded
 * answer, then binds the callbacks. A press runs the callback, stores the button's index and hides
 * the dialog, which is what waiting routines and pollers see. That index is static, so it outlives
 * the component.
 */
#include "zelua/update/NoticeTip.h"

#include "vanto/core/Engine.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "zelua/log/Logger.h"

namespace zelua::update {

using zelua::log::Logger;

namespace {

vanto::GameObject* Node(vanto::GameObject* root, std::string_view path) {
    vanto::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

template <class T>
T* ComponentAt(vanto::GameObject* root, std::string_view path) {
    vanto::GameObject* node = Node(root, path);
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

void NoticeTip::set_UIGameObject(vanto::GameObject* obj) {
    // Adopting the same object again must not reach ResetView, which would strip the buttons of a
    // prompt on screen.
    if (obj == go.get()) return;
    go = obj;
    // Cleared before the lookup, so passing null leaves no handle to the former dialog's widgets.
    titleText = noticeText = buttonOneText = buttonTwoText = nullptr;
    buttonOne = buttonTwo = nullptr;
    buttonOneGo = buttonTwoGo = oPitchOn = nullptr;
    if (!obj) return;
    titleText = ComponentAt<vanto::ui::Text>(obj, "_Root/_Text_Title");
    noticeText = ComponentAt<vanto::ui::Text>(obj, "_Root/_Content/_Text_Content");
    buttonOneGo = Node(obj, "_Root/_GroupButton/_Button_Select1");
    buttonTwoGo = Node(obj, "_Root/_GroupButton/_Button_Select2");
    buttonOne = ComponentAt<vanto::ui::Button>(obj, "_Root/_GroupButton/_Button_Select1");
    buttonTwo = ComponentAt<vanto::ui::Button>(obj, "_Root/_GroupButton/_Button_Select2");
    buttonOneText = ComponentAt<vanto::ui::Text>(obj, "_Root/_GroupButton/_Button_Select1/_Text_Select1");
    buttonTwoText = ComponentAt<vanto::ui::Text>(obj, "_Root/_GroupButton/_Button_Select2/_Text_Select2");
    oPitchOn = Node(obj, "_Root/_Content/_PitchOn");
    if (auto* p = oPitchOn.get()) p->SetActive(false);
    ResetView(isShowing_);
}

// Every widget write is guarded: a template missing a node loses that widget, not the whole prompt.
void NoticeTip::ResetView(bool isShow) {
    isShowing_ = isShow;
    // Only showing clears the answer. Hiding after a press keeps it, so a waiter that looks a
    // frame later still finds it.
    if (isShow) lastClickIndex_ = -1;
    vanto::GameObject* obj = go.get();
    if (!obj) return;
    obj->SetActive(isShow);
    if (auto* b = buttonOneGo.get()) b->SetActive(false);
    if (auto* b = buttonTwoGo.get()) b->SetActive(false);
    // Without this the callbacks of an earlier prompt would run again beside the new one.
    if (auto* b = buttonOne.get()) b->onClick().RemoveAllListeners();
    if (auto* b = buttonTwo.get()) b->onClick().RemoveAllListeners();
}

void NoticeTip::SetText(vanto::ui::Text* widget, const std::string& text) {
    if (widget) widget->set_text(text);
}

void NoticeTip::ShowOneButtonTip(const std::string& title, const std::string& content,
                                 const std::string& btnText, Action callback) {
    // Without a dialog nothing changes: the last answer stays and the callback is dropped.
    if (!go.get()) {
        Logger::LogError("You should set UIGameObject first!");
        return;
    }
    ResetView(true);
    if (auto* b = buttonOneGo.get()) b->SetActive(true);
    SetText(titleText.get(), title);
    SetText(noticeText.get(), content);
    SetText(buttonOneText.get(), btnText);
    BindCallback(0, buttonOne.get(), std::move(callback));
}

void NoticeTip::ShowTwoButtonTip(const std::string& title, const std::string& content,
                                 const std::string& btnText1, const std::string& btnText2, Action callback1,
                                 Action callback2) {
    if (!go.get()) {
        Logger::LogError("You should set UIGameObject first!");
        return;
    }
    ResetView(true);
    if (auto* b = buttonOneGo.get()) b->SetActive(true);
    if (auto* b = buttonTwoGo.get()) b->SetActive(true);
    SetText(titleText.get(), title);
    SetText(noticeText.get(), content);
    SetText(buttonOneText.get(), btnText1);
    SetText(buttonTwoText.get(), btnText2);
    BindCallback(0, buttonOne.get(), std::move(callback1));
    BindCallback(1, buttonTwo.get(), std::move(callback2));
}

void NoticeTip::BindCallback(int index, vanto::ui::Button* button, Action callback) {
    if (!button) return;
    // The callback may dispose of this component, so the listener holds a handle and checks it
    // before touching the view.
    vanto::Handle<NoticeTip> self(this);
    button->onClick().AddListener([self, index, callback = std::move(callback)] {
        if (callback) callback();
        lastClickIndex_ = index;
        if (NoticeTip* tip = self.get()) tip->ResetView(false);
    });
}

void NoticeTip::HideTip() {
    if (auto* obj = go.get()) obj->SetActive(false);
}

// Start it after a Show call: earlier the index is still 0 or the previous answer, and the wait
// ends at once.
vanto::Routine NoticeTip::WaitForResponse() {
    while (lastClickIndex_ == -1) co_await vanto::WaitNextFrame{};
}

// Takes the adopted dialog object down with the component.
void NoticeTip::Dispose() {
    if (auto* obj = go.get()) vanto::Object::Destroy(obj);
    go = nullptr;
    MonoSingleton<NoticeTip>::Dispose();
}

}  // namespace zelua::update
