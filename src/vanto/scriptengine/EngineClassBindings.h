#pragma once
// One binder per engine class, with its nested enumerations and events, in the file named after the
// class (a few small derived classes share their base's). RegisterEngineBindings calls them in this order.
#include "vanto/script/Registry.h"

namespace vanto::scriptengine {

// Objects
void BindObject(script::Registry& reg);
void BindGameObject(script::Registry& reg);
void BindComponent(script::Registry& reg);
void BindBehaviour(script::Registry& reg);
void BindTransform(script::Registry& reg);
void BindRectTransform(script::Registry& reg);

// The runtime: time, screen, application, device, preferences, log, web fetches
void BindTime(script::Registry& reg);
void BindScreen(script::Registry& reg);
void BindApplication(script::Registry& reg);
void BindSystemInfo(script::Registry& reg);
void BindStoredPreferences(script::Registry& reg);
void BindDebug(script::Registry& reg);
void BindWebFetch(script::Registry& reg);

// Assets, bundles, manifests
void BindAsset(script::Registry& reg);
void BindGameObjectTemplate(script::Registry& reg);
void BindAssetBundle(script::Registry& reg);
void BindAssetBundleManifest(script::Registry& reg);

// Textures and sprites
void BindTextAsset(script::Registry& reg);
void BindTexture2D(script::Registry& reg);
void BindSprite(script::Registry& reg);

// Canvases, graphics, texts, images and the basic controls
void BindCanvas(script::Registry& reg);
void BindGraphic(script::Registry& reg);
void BindFont(script::Registry& reg);
void BindText(script::Registry& reg);
void BindImage(script::Registry& reg);
void BindSelectable(script::Registry& reg);
void BindButton(script::Registry& reg);
void BindSlider(script::Registry& reg);

// Pointer events, scroll views, input fields, masks, mesh effects
void BindPointerEventData(script::Registry& reg);
void BindEventSystem(script::Registry& reg);
void BindRectGeometry(script::Registry& reg);
void BindKeyCode(script::Registry& reg);
void BindScrollRect(script::Registry& reg);
void BindInputField(script::Registry& reg);
void BindMask(script::Registry& reg);
void BindBaseMeshEffect(script::Registry& reg);

// Group fades, layout, pointer and touch input
void BindGroupFade(script::Registry& reg);
void BindLayoutSize(script::Registry& reg);
void BindLayoutGroup(script::Registry& reg);
void BindStackLayout(script::Registry& reg);
void BindGridLayout(script::Registry& reg);
void BindSizeFitter(script::Registry& reg);
void BindLayoutSystem(script::Registry& reg);
void BindTouch(script::Registry& reg);
void BindInput(script::Registry& reg);

// The tweening engine
void BindTweenEnums(script::Registry& reg);
void BindTween(script::Registry& reg);
void BindValueTweens(script::Registry& reg);
void BindSequence(script::Registry& reg);
void BindTweenSettings(script::Registry& reg);
void BindTweeno(script::Registry& reg);
void BindObjectTweens(script::Registry& reg);
void BindVirtualTween(script::Registry& reg);
void BindSteppedEase(script::Registry& reg);

// 2D physics: layer masks (as integers), bodies, colliders, overlap queries
void BindLayerMask(script::Registry& reg);
void BindPhysics2D(script::Registry& reg);
void BindRigidbody2D(script::Registry& reg);
void BindCollider2D(script::Registry& reg);

// Sound: clips, sources, the sound output
void BindAudioClip(script::Registry& reg);
void BindSoundSource(script::Registry& reg);
void BindSoundOutput(script::Registry& reg);

}  // namespace vanto::scriptengine
