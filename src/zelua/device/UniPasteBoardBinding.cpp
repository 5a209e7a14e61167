/*
 * Gives scripts static access to the clipboard. Reading yields an optional text, so callers must
 * be ready for none.
 */
#include "zelua/device/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/device/UniPasteBoard.h"

namespace zelua::device {

void BindUniPasteBoard(vanto::script::Registry& reg) {
    using namespace App::UI;
    reg.Class<UniPasteBoard>("App.UI.UniPasteBoard")
        .StaticFunction("GetClipBoardString", &UniPasteBoard::GetClipBoardString)
        .StaticFunction("SetClipBoardString", &UniPasteBoard::SetClipBoardString, {"text"});
}

}  // namespace zelua::device
