#pragma once
// The tweening engine's static entry: creating tweens, sequences and delayed calls, controlling
// tweens by id or target, and the defaults new tweens take.
//
//   auto t = vanto::Tweeno::To<float>([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5f);
//   t->SetEase(vanto::Ease::OutBack)->SetLoops(2, vanto::LoopType::Yoyo)->OnComplete([] { ... });
//
// Tweens are driven by a persistent scene object "[Tweeno]" created with the first tween while an
// engine runs: its update, late update and fixed update advance the tweens of the matching update
// type, with the scaled frame step or, for tweens set to independent update, the unscaled one (so
// they run on while the time scale is 0). Tweens of UpdateType::Manual only move through
// `ManualUpdate`. The engine's shutdown clears every tween without calling its callbacks.
//
// Filtered controls (`Play(targetOrId)`, `Kill(...)`, ...) act on the tweens that are not nested in a
// sequence and whose id or target equals the key, and answer how many they affected.
#include <functional>
#include <memory>
#include <vector>

#include "vanto/tween/Sequence.h"
#include "vanto/tween/Tween.h"
#include "vanto/tween/TweenManager.h"
#include "vanto/tween/ValueTween.h"

namespace vanto {

class Tweeno {
public:
    // ---- defaults for new tweens, and the global time scale ----
    static inline float timeScale = 1;
    static inline Ease defaultEaseType = Ease::OutQuad;
    static inline float defaultEaseOvershootOrAmplitude = 1.70158f;
    static inline float defaultEasePeriod = 0;
    static inline AutoPlay defaultAutoPlay = AutoPlay::All;
    static inline bool defaultAutoKill = true;
    static inline LoopType defaultLoopType = LoopType::Restart;
    static inline UpdateType defaultUpdateType = UpdateType::Normal;
    static inline bool defaultTimeScaleIndependent = false;
    static inline TweenLogLevel logLevel = TweenLogLevel::Default;
    // Kills tweens whose target is a destroyed engine object before they step.
    static inline bool useSafeMode = true;
    // Sets the defaults back (tests, a restarted script machine).
    static void ResetDefaults();

    // ---- creation ----
    template <class T>
    static std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                                             float duration) {
        auto t = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration);
        TweenManager::Register(t);
        return t;
    }
    // Only the alpha of a colour, to `endValue`.
    static std::shared_ptr<ValueTween<Color>> ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter,
                                                      float endValue, float duration);
    static std::shared_ptr<vanto::Sequence> Sequence();
    // Calls `callback` after `delay` seconds (a sequence holding one interval whose step completion is
    // the call, so loops repeat the call); unscaled time unless `ignoreTimeScale` is false.
    static std::shared_ptr<vanto::Sequence> DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);

    // ---- filtered controls ----
    static int Play(const TweenKey& targetOrId);
    static int Play(const TweenKey& target, const TweenKey& id);
    static int Pause(const TweenKey& targetOrId);
    static int TogglePause(const TweenKey& targetOrId);
    static int Restart(const TweenKey& targetOrId, bool includeDelay = true);
    static int Rewind(const TweenKey& targetOrId, bool includeDelay = true);
    static int Complete(const TweenKey& targetOrId);
    static int Kill(const TweenKey& targetOrId, bool complete = false);
    static int PlayAll();
    static int PauseAll();
    static int RestartAll(bool includeDelay = true);
    static int CompleteAll();
    static int KillAll(bool complete = false);
    static bool IsTweening(const TweenKey& targetOrId, bool alsoCheckIfIsPlaying = false);
    static int TotalActiveTweens();
    static int TotalPlayingTweens();
    static std::vector<std::shared_ptr<Tween>> TweensById(const TweenKey& id, bool playingOnly = false);
    static std::vector<std::shared_ptr<Tween>> TweensByTarget(const TweenKey& target, bool playingOnly = false);
    static std::vector<std::shared_ptr<Tween>> PlayingTweens();
    static std::vector<std::shared_ptr<Tween>> PausedTweens();

    // Removes every tween without calling its callbacks.
    static void Clear();
    // Advances the tweens of UpdateType::Manual.
    static void ManualUpdate(float deltaTime, float unscaledDeltaTime);
};

}  // namespace vanto
