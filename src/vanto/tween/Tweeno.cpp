/*
 * Finds registered tweens by key or state and applies one control to each, answering how many it
 * affected. The controls fetch the manager's list through ForMatching or ForAll, which hand each
 * tween to a small function that acts and says whether it counts. The queries read the same list
 * without changing it. Creation goes the other way: build the tween, set it up, register it with
 * TweenManager.
 */
#include "vanto/tween/Tweeno.h"

#include <algorithm>

namespace vanto {

namespace {

// A tween whose id and target both equal the key is still visited once. The tests short-circuit,
// so fn runs only on active matches, and its answer decides whether the tween is counted.
template <class Fn>
int ForMatching(const TweenKey& key, Fn&& fn) {
    if (key.isNull()) return 0;
    // Iterates over a copy, because fn can run callbacks that create or kill tweens and so change
    // the manager's list. IsActive is asked at each tween's turn, so one that an earlier callback
    // made inactive is skipped.
    auto snapshot = TweenManager::Active();
    int n = 0;
    for (auto& t : snapshot)
        if (t->IsActive() && (t->id() == key || t->target() == key) && fn(*t)) ++n;
    return n;
}

template <class Fn>
int ForAll(Fn&& fn) {
    auto snapshot = TweenManager::Active();
    int n = 0;
    for (auto& t : snapshot)
        if (t->IsActive() && fn(*t)) ++n;
    return n;
}

// Compares the state before and after, so a tween that was already playing, or that Play did not
// start, is not counted.
bool DoPlay(Tween& t) {
    bool was = t.IsPlaying();
    t.Play();
    return !was && t.IsPlaying();
}
bool DoPause(Tween& t) {
    bool was = t.IsPlaying();
    t.Pause();
    return was && !t.IsPlaying();
}
bool DoComplete(Tween& t) {
    // Endless tweens (-1 loops) have no end to jump to. One that is complete is refused only when
    // running forwards; a complete tween set backwards still goes through.
    if (t.Loops() == -1 || (t.IsComplete() && !t.IsBackwards())) return false;
    t.Complete();
    return true;
}
bool DoKill(Tween& t, bool complete) {
    t.Kill(complete);
    return true;
}

}  // namespace

// The header's member initialisers hold the same values, so a new default has to be changed in
// both places.
void Tweeno::ResetDefaults() {
    timeScale = 1;
    defaultEaseType = Ease::OutQuad;
    defaultEaseOvershootOrAmplitude = 1.70158f;
    defaultEasePeriod = 0;
    defaultAutoPlay = AutoPlay::All;
    defaultAutoKill = true;
    defaultLoopType = LoopType::Restart;
    defaultUpdateType = UpdateType::Normal;
    defaultTimeScaleIndependent = false;
    logLevel = TweenLogLevel::Default;
    useSafeMode = true;
}

std::shared_ptr<ValueTween<Color>> Tweeno::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter,
                                                   float endValue, float duration) {
    // The zero red, green and blue are placeholders: alpha-only rendering takes those channels
    // from the getter.
    auto t = std::make_shared<ValueTween<Color>>(std::move(getter), std::move(setter), Color{0, 0, 0, endValue}, duration);
    t->SetAlphaOnly(true);
    TweenManager::Register(t);
    return t;
}

std::shared_ptr<Sequence> Tweeno::Sequence() {
    // Inside the class, plain Sequence names this function, so the type needs its namespace.
    auto s = std::make_shared<vanto::Sequence>();
    TweenManager::Register(s);
    return s;
}

std::shared_ptr<Sequence> Tweeno::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    auto s = Sequence();
    s->AppendInterval(delay);
    s->OnStepComplete(std::move(callback));
    s->SetUpdate(UpdateType::Normal, ignoreTimeScale);
    // Set explicitly so that the call does not depend on defaultAutoKill.
    s->SetAutoKill(true);
    return s;
}

int Tweeno::Play(const TweenKey& targetOrId) { return ForMatching(targetOrId, DoPlay); }

// Both keys must match here, unlike the single-key form where either is enough. A null key matches
// nothing.
int Tweeno::Play(const TweenKey& target, const TweenKey& id) {
    if (target.isNull() || id.isNull()) return 0;
    auto snapshot = TweenManager::Active();
    int n = 0;
    for (auto& t : snapshot)
        if (t->IsActive() && t->target() == target && t->id() == id && DoPlay(*t)) ++n;
    return n;
}

int Tweeno::Pause(const TweenKey& targetOrId) { return ForMatching(targetOrId, DoPause); }

int Tweeno::TogglePause(const TweenKey& targetOrId) {
    return ForMatching(targetOrId, [](Tween& t) {
        bool was = t.IsPlaying();
        t.TogglePause();
        return was != t.IsPlaying();
    });
}

int Tweeno::Restart(const TweenKey& targetOrId, bool includeDelay) {
    return ForMatching(targetOrId, [includeDelay](Tween& t) {
        t.Restart(includeDelay);
        return true;
    });
}

int Tweeno::Rewind(const TweenKey& targetOrId, bool includeDelay) {
    return ForMatching(targetOrId, [includeDelay](Tween& t) {
        t.Rewind(includeDelay);
        return true;
    });
}

int Tweeno::Complete(const TweenKey& targetOrId) { return ForMatching(targetOrId, DoComplete); }

int Tweeno::Kill(const TweenKey& targetOrId, bool complete) {
    return ForMatching(targetOrId, [complete](Tween& t) { return DoKill(t, complete); });
}

int Tweeno::PlayAll() { return ForAll(DoPlay); }
int Tweeno::PauseAll() { return ForAll(DoPause); }
int Tweeno::RestartAll(bool includeDelay) {
    return ForAll([includeDelay](Tween& t) {
        t.Restart(includeDelay);
        return true;
    });
}
int Tweeno::CompleteAll() { return ForAll(DoComplete); }
int Tweeno::KillAll(bool complete) {
    return ForAll([complete](Tween& t) { return DoKill(t, complete); });
}

// Uses ForMatching as a plain search: the function changes nothing and its count is compared with
// zero, so a null key answers false.
bool Tweeno::IsTweening(const TweenKey& targetOrId, bool alsoCheckIfIsPlaying) {
    return ForMatching(targetOrId, [alsoCheckIfIsPlaying](Tween& t) {
               return !t.IsComplete() && (!alsoCheckIfIsPlaying || t.IsPlaying());
           }) > 0;
}

int Tweeno::TotalActiveTweens() { return static_cast<int>(TweenManager::Active().size()); }

int Tweeno::TotalPlayingTweens() {
    const auto& tweens = TweenManager::Active();
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [](auto& t) { return t->IsPlaying(); }));
}

// Reads the list directly, without the IsActive test of the controls. The result shares ownership,
// so the tweens outlive their removal from the manager while the caller holds it.
std::vector<std::shared_ptr<Tween>> Tweeno::TweensById(const TweenKey& id, bool playingOnly) {
    std::vector<std::shared_ptr<Tween>> out;
    if (id.isNull()) return out;
    for (auto& t : TweenManager::Active())
        if (t->id() == id && (!playingOnly || t->IsPlaying())) out.push_back(t);
    return out;
}

std::vector<std::shared_ptr<Tween>> Tweeno::TweensByTarget(const TweenKey& target, bool playingOnly) {
    std::vector<std::shared_ptr<Tween>> out;
    if (target.isNull()) return out;
    for (auto& t : TweenManager::Active())
        if (t->target() == target && (!playingOnly || t->IsPlaying())) out.push_back(t);
    return out;
}

std::vector<std::shared_ptr<Tween>> Tweeno::PlayingTweens() {
    std::vector<std::shared_ptr<Tween>> out;
    for (auto& t : TweenManager::Active())
        if (t->IsPlaying()) out.push_back(t);
    return out;
}

// Takes whatever is not playing, whether it was paused or stopped for another reason.
std::vector<std::shared_ptr<Tween>> Tweeno::PausedTweens() {
    std::vector<std::shared_ptr<Tween>> out;
    for (auto& t : TweenManager::Active())
        if (!t->IsPlaying()) out.push_back(t);
    return out;
}

void Tweeno::Clear() { TweenManager::ClearAll(); }

void Tweeno::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    TweenManager::Update(UpdateType::Manual, deltaTime, unscaledDeltaTime);
}

}  // namespace vanto
