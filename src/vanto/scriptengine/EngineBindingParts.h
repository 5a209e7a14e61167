#pragma once
// The engine bindings by area; RegisterEngineBindings calls them all.
#include "vanto/script/Registry.h"

namespace vanto::scriptengine {

void BindAssetTypes(script::Registry& reg);  // assets, bundles, manifests
void BindTweening(script::Registry& reg);    // the tweening engine
void BindPhysics2D(script::Registry& reg);   // bodies, colliders, layer masks, overlap queries
void BindUIControls(script::Registry& reg);  // scroll views, input fields, masks, pointer events
void BindAudio(script::Registry& reg);       // sound clips, sources, the sound output
void BindLayoutAndInput(script::Registry& reg);  // group fades, layout, pointer and touch input

}  // namespace vanto::scriptengine
