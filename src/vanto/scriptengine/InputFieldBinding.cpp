/*
 * Exposes the text input field to scripts, both for reading and setting its text and for typing
 * into it from code. The setter for text accepts a missing string, while SetTextWithoutNotify
 * requires one. The two events are not handed out directly: each read of the property makes its
 * proxy from the field and a pointer to the event member.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "vanto/ui/InputField.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindInputField(Registry& reg) {
    using namespace vanto::ui;
    // Registers the event type, which carries a string, ahead of the class whose onValueChanged
    // and onEndEdit properties return proxies for it.
    BindUIEvent<InputField, std::string>(reg, "VantoEngine.UI.InputField.OnChangeEvent");
    using I = InputField;
    reg.Class<I, Selectable>("VantoEngine.UI.InputField")
        .Property(
            "text", [](Self<const I> i) { return i->text(); },
            [](Self<I> i, const std::optional<std::string>& t) { i->set_text(t.value_or("")); })
        .Method("SetTextWithoutNotify", [](Self<I> i, const std::string& t) { i->SetTextWithoutNotify(t); },
                {"input"})
        .Property("characterLimit", &I::characterLimit, &I::set_characterLimit)
        .Property("textComponent", &I::textComponent, &I::set_textComponent)
        .Property("placeholder", &I::placeholder, &I::set_placeholder)
        .Property("onValueChanged", [](Self<I> i) { return ProxyOf(i.p, &I::onValueChanged); })
        .Property("onEndEdit", [](Self<I> i) { return ProxyOf(i.p, &I::onEndEdit); })
        .Method("Type", &I::Type, {"characters"})
        .Method("Backspace", &I::Backspace)
        .Method("EndEdit", &I::EndEdit)
        .Property("isFocused", &I::isFocused)
        .Property("caretPosition", &I::caretPosition);

    AddComponentFactory<InputField>();
}

}  // namespace vanto::scriptengine
