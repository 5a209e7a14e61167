/*
 * Registers the modal prompt for scripts, which can give it its dialog object, show or hide it,
 * and then poll isDone and LastClickIndex for the answer.
 */
#include "zelua/update/ClassBindings.h"

#include "vanto/core/Object.h"
#include "vanto/script/Bind.h"
#include "zelua/singleton/SingletonBindings.h"
#include "zelua/update/NoticeTip.h"

namespace zelua::update {

void BindNoticeTip(vanto::script::Registry& reg) {
    auto b = reg.Class<NoticeTip, vanto::Behaviour>("NoticeTip");
    // The singleton members are added first, and the chain goes on from what that call returns.
    // LastClickIndex is a static property because the index belongs to the class, not to one
    // dialog.
    zelua::singleton::BindMonoSingleton(b)
        .Property("UIGameObject", &NoticeTip::UIGameObject, &NoticeTip::set_UIGameObject)
        .Method("ShowOneButtonTip", &NoticeTip::ShowOneButtonTip, {"title", "content", "btnText", "callback"})
        .Method("ShowTwoButtonTip", &NoticeTip::ShowTwoButtonTip,
                {"title", "content", "btnText1", "btnText2", "callback1", "callback2"})
        .Method("HideTip", &NoticeTip::HideTip)
        .Property("IsShowing", &NoticeTip::IsShowing)
        .StaticProperty("LastClickIndex", &NoticeTip::LastClickIndex)
        .Property("progress", &NoticeTip::progress)
        .Property("isDone", &NoticeTip::isDone);
}

}  // namespace zelua::update
