/*
 * Registers the key codes under the names scripts use. Special keys are listed one by one, while
 * digits, letters and function keys are computed by adding an index to the first code of their
 * run. This relies on each run being consecutive and in the same order in the KeyCode enum.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/Input.h"

namespace vanto::scriptengine {

using script::Registry;

void BindKeyCode(Registry& reg) {
    using namespace vanto::ui;
    auto keys = reg.Enum<KeyCode>("VantoEngine.KeyCode");
    keys.Value("None", KeyCode::None)
        .Value("Backspace", KeyCode::Backspace)
        .Value("Tab", KeyCode::Tab)
        .Value("Return", KeyCode::Return)
        .Value("Escape", KeyCode::Escape)
        .Value("Space", KeyCode::Space)
        .Value("Delete", KeyCode::Delete)
        .Value("UpArrow", KeyCode::UpArrow)
        .Value("DownArrow", KeyCode::DownArrow)
        .Value("RightArrow", KeyCode::RightArrow)
        .Value("LeftArrow", KeyCode::LeftArrow)
        .Value("Home", KeyCode::Home)
        .Value("End", KeyCode::End);
    // The position in the table is the offset from Alpha0, so the order must not change.
    static const std::string kDigits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                          "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    // For example, i = 3 pairs the name Alpha3 with the code of Alpha0 plus 3.
    for (int i = 0; i <= 9; ++i)
        keys.Value(kDigits[i], static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
    static const std::string kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // The bound 26 matches the table length; i = 25 gives Z as A plus 25.
    for (int i = 0; i < 26; ++i)
        keys.Value(kLetters[i], static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i));
    static const std::string kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
    // The names count from 1 but the offset from 0: i = 11 gives F12 as F1 plus 11.
    for (int i = 0; i < 12; ++i)
        keys.Value(kFunctionKeys[i], static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i));
}

}  // namespace vanto::scriptengine
