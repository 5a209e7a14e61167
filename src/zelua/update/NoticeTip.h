#pragma once
// The one modal prompt of the launch phase: a title, a message and one or two buttons.
#include <functional>
#include <string>

#include "vanto/base/AsyncOperation.h"
#include "vanto/core/Object.h"
#include "zelua/singleton/MonoSingleton.h"

namespace vanto::ui {
class Text;
class Button;
}  // namespace vanto::ui

namespace zelua::update {

class NoticeTip : public zelua::singleton::MonoSingleton<NoticeTip>, public vanto::AsyncOperation {
  public:
    using Action = std::function<void()>;

    vanto::GameObject* UIGameObject() const { return go.get(); }
    // Adopts a new dialog object and looks its widgets up; the same object again changes nothing.
    void set_UIGameObject(vanto::GameObject* obj);

    void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                          Action callback);
    void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                          const std::string& btnText2, Action callback1, Action callback2);
    void HideTip();
    // Ends in the first frame in which a button has been pressed.
    vanto::Routine WaitForResponse();

    bool IsShowing() const { return isShowing_; }
    static int LastClickIndex() { return lastClickIndex_; }
    float progress() const { return 0; }
    bool isDone() const { return go.get() != nullptr && lastClickIndex_ != -1; }
    bool IsDone() const override { return isDone(); }
    float Progress() const override { return 0; }

    void Dispose() override;

    // The state of a fresh process (LastClickIndex 0); for tests and player restarts.
    static void ResetClass() { lastClickIndex_ = 0; }

  private:
    void ResetView(bool isShow);
    void BindCallback(int index, vanto::ui::Button* button, Action callback);
    void SetText(vanto::ui::Text* widget, const std::string& text);

    vanto::Handle<vanto::GameObject> go;
    vanto::Handle<vanto::ui::Text> titleText, noticeText, buttonOneText, buttonTwoText;
    vanto::Handle<vanto::ui::Button> buttonOne, buttonTwo;
    vanto::Handle<vanto::GameObject> buttonOneGo, buttonTwoGo, oPitchOn;
    bool isShowing_ = false;
    static inline int lastClickIndex_ = 0;
};

}  // namespace zelua::update
