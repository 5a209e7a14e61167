/*
 * Lets RegisterBindings reach the binders without including the headers of the components behind
 * them, since each function takes nothing but the registry. Declaring a binder here does not run
 * it: it also needs a definition and a call in RegisterBindings.
 */
#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::ui {

void BindTweenoToolExporter(vanto::script::Registry& reg);
void BindUITweeno(vanto::script::Registry& reg);
void BindEmojiCBInfo(vanto::script::Registry& reg);
void BindUIEmojiText(vanto::script::Registry& reg);
void BindTextGradient(vanto::script::Registry& reg);
void BindCircleOutline(vanto::script::Registry& reg);
void BindUIPolygon(vanto::script::Registry& reg);
void BindVHScrollRect(vanto::script::Registry& reg);
void BindScrollPage(vanto::script::Registry& reg);
void BindCheckInputFieldLength(vanto::script::Registry& reg);
void BindShakeOscillator(vanto::script::Registry& reg);
void BindUIShake(vanto::script::Registry& reg);
// ScreenShake derives from ShakeOscillator, whose binder comes earlier; keep the base ahead of the
// derived class when reordering.
void BindScreenShake(vanto::script::Registry& reg);
void BindUIAnimatorEventListener(vanto::script::Registry& reg);
void BindEventTriggerListener(vanto::script::Registry& reg);
void BindBinaryWriterExtentions(vanto::script::Registry& reg);
void BindNail(vanto::script::Registry& reg);
void BindWood(vanto::script::Registry& reg);
void BindMaskImage(vanto::script::Registry& reg);
void BindMaskHole(vanto::script::Registry& reg);

}  // namespace zelua::ui
