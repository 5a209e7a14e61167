// The script-facing UI components and helpers, the tween helpers and the tween callback types.
#include "zelua/ui/Bindings.h"

#include "zelua/ui/ClassBindings.h"

namespace zelua::ui {

void RegisterBindings(vanto::script::Registry& reg) {
    BindTweenoToolExporter(reg);
    BindUITweeno(reg);
    BindEmojiCBInfo(reg);
    BindUIEmojiText(reg);
    BindTextGradient(reg);
    BindCircleOutline(reg);
    BindUIPolygon(reg);
    BindVHScrollRect(reg);
    BindScrollPage(reg);
    BindCheckInputFieldLength(reg);
    BindShakeOscillator(reg);
    BindUIShake(reg);
    BindScreenShake(reg);
    BindUIAnimatorEventListener(reg);
    BindEventTriggerListener(reg);
    BindBinaryWriterExtentions(reg);
    BindNail(reg);
    BindWood(reg);
    BindMaskImage(reg);
    BindMaskHole(reg);
}

}  // namespace zelua::ui
