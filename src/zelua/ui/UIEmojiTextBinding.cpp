// The emoji text and the value its sprite callback gets.
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "zelua/ui/PointerEventArg.h"
#include "zelua/ui/UIEmojiText.h"

// The emoji callback's argument crosses as a copy, like a vector.
template <>
inline constexpr bool vanto::script::kValueType<App::UI::EmojiCBInfo> = true;

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;
using vanto::scriptengine::BindUIEvent;
using vanto::scriptengine::ProxyOf;

// Registers the sprite callback's argument as a value: a script holds its own copy, and changing
// sUrl there leaves the sender's object alone. oGameObject has a getter only; a script that needs
// another object uses the two-argument constructor.
void BindEmojiCBInfo(vanto::script::Registry& reg) {
    using namespace App::UI;
    reg.Value<EmojiCBInfo>("App.UI.EmojiCBInfo")
        .Constructor<>()
        .Constructor<vanto::GameObject*, std::string>({"go", "url"})
        .Property("oGameObject", [](Self<const EmojiCBInfo> e) { return e->oGameObject; })
        .Field("sUrl", &EmojiCBInfo::sUrl);
}

void BindUIEmojiText(vanto::script::Registry& reg) {
    using namespace App::UI;
    // The two events get separate script types because their arguments differ: the link event
    // carries the target as text, the sprite event an EmojiCBInfo.
    BindUIEvent<UIEmojiText, std::string>(reg, "App.UI.UIEmojiText.LinkEvent");
    BindUIEvent<UIEmojiText, EmojiCBInfo>(reg, "App.UI.UIEmojiText.SpriteSetEvent");
    using E = UIEmojiText;
    // The events are created on first use, so a script can subscribe before the text is set.
    std::function<E::LinkEvent&(E&)> link = [](E& e) -> E::LinkEvent& {
        // The constructor creates this event, but the C++ setter may have stored null since;
        // creating it again keeps the returned reference valid.
        if (!e.m_LinkEvent) e.m_LinkEvent = std::make_shared<E::LinkEvent>();
        return *e.m_LinkEvent;
    };
    std::function<E::SpriteSetEvent&(E&)> sprite = [](E& e) -> E::SpriteSetEvent& {
        // Same rule as for the link event: PlaceEmoji skips a null event, and a script that asks
        // for it gets a fresh one.
        if (!e.m_SetSpriteEvent) e.m_SetSpriteEvent = std::make_shared<E::SpriteSetEvent>();
        return *e.m_SetSpriteEvent;
    };
    // Each event is reachable under two names that share one accessor, so a listener added through
    // either lands on the same event. emojiCount reads the list that the mesh build fills and
    // Update empties while placing the images, so it counts emoji still waiting to be placed.
    // hyperLinkCount counts rectangles, so a wrapped link adds 2.
    reg.Class<E, vanto::ui::Text>("App.UI.UIEmojiText")
        .Property("onClickHyperLink", [link](Self<E> e) { return ProxyOf(e.p, link); })
        .Property("onSetSpriteCallback", [sprite](Self<E> e) { return ProxyOf(e.p, sprite); })
        .Property("m_LinkEvent", [link](Self<E> e) { return ProxyOf(e.p, link); })
        .Property("m_SetSpriteEvent", [sprite](Self<E> e) { return ProxyOf(e.p, sprite); })
        .Method("OnPointerClick", [](Self<E> e, PointerEvent ev) { e->OnPointerClick(Required(ev)); },
                {"eventData"})
        .Field("m_ParseHyperLink", &E::m_ParseHyperLink)
        .Property("emojiCount", [](Self<const E> e) { return static_cast<int>(e->m_EmojiList.size()); })
        .Property("hyperLinkCount",
                  [](Self<const E> e) { return static_cast<int>(e->m_HyperLinkList.size()); })
        .StaticFunction("SplitEmojiName", &E::SplitEmojiName, {"url"})
        .StaticFunction("CalculateLength", [](const std::string& t) { return E::CalculateLength(t); },
                        {"text"})
        .StaticFunction("ReplaceRichText", &E::ReplaceRichText, {"text"})
        .StaticFunction("StripSymbol", &E::StripSymbol, {"text"});
    AddComponentFactory<E>();
}

}  // namespace zelua::ui
