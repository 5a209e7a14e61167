// Engine types under VantoEngine.
#include "vanto/scriptengine/EngineBindings.h"

#include "vanto/script/MathBindings.h"
#include "vanto/scriptengine/EngineClassBindings.h"

namespace vanto::scriptengine {

namespace {

// Base classes before the classes derived from them.
constexpr void (*kBinders[])(script::Registry&) = {
    // Objects
    BindObject,
    BindGameObject,
    BindComponent,
    BindBehaviour,
    BindTransform,
    BindRectTransform,
    // The runtime: time, screen, application, device, preferences, log, web fetches
    BindTime,
    BindScreen,
    BindApplication,
    BindSystemInfo,
    BindStoredPreferences,
    BindDebug,
    BindWebFetch,
    // Assets, bundles, manifests
    BindAsset,
    BindGameObjectTemplate,
    BindAssetBundle,
    BindAssetBundleManifest,
    // Textures and sprites
    BindTextAsset,
    BindTexture2D,
    BindSprite,
    // Canvases, graphics, texts, images and the basic controls
    BindCanvas,
    BindGraphic,
    BindFont,
    BindText,
    BindImage,
    BindSelectable,
    BindButton,
    BindSlider,
    // Pointer events, scroll views, input fields, masks, mesh effects
    BindPointerEventData,
    BindEventSystem,
    BindRectGeometry,
    BindKeyCode,
    BindScrollRect,
    BindInputField,
    BindMask,
    BindBaseMeshEffect,
    // Group fades, layout, pointer and touch input
    BindGroupFade,
    BindLayoutSize,
    BindLayoutGroup,
    BindStackLayout,
    BindGridLayout,
    BindSizeFitter,
    BindLayoutSystem,
    BindTouch,
    BindInput,
    // The tweening engine
    BindTweenEnums,
    BindTween,
    BindValueTweens,
    BindSequence,
    BindTweenSettings,
    BindTweeno,
    BindObjectTweens,
    BindVirtualTween,
    BindSteppedEase,
    // 2D physics: layer masks (as integers), bodies, colliders, overlap queries
    BindLayerMask,
    BindPhysics2D,
    BindRigidbody2D,
    BindCollider2D,
    // Sound: clips, sources, the sound output
    BindAudioClip,
    BindSoundSource,
    BindSoundOutput,
};

}  // namespace

void RegisterEngineBindings(script::Registry& reg) {
    script::BindMathTypes(reg);
    for (auto* bind : kBinders) bind(reg);
}

}  // namespace vanto::scriptengine
