// Sequences of tweens; their builders return the sequence for chaining.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/Tweeno.h"

namespace vanto::scriptengine {

using script::Registry;

void BindSequence(Registry& reg) {
    using TweenPtr = std::shared_ptr<Tween>;
    using S = std::shared_ptr<Sequence>;
    reg.Class<Sequence, Tween>("VantoEngine.Tweening.Sequence")
        .Method("Append",
                [](S s, const TweenPtr& t) {
                    s->Append(t);
                    return s;
                },
                {"t"})
        .Method("Prepend",
                [](S s, const TweenPtr& t) {
                    s->Prepend(t);
                    return s;
                },
                {"t"})
        .Method("Join",
                [](S s, const TweenPtr& t) {
                    s->Join(t);
                    return s;
                },
                {"t"})
        .Method("Insert",
                [](S s, float at, const TweenPtr& t) {
                    s->Insert(at, t);
                    return s;
                },
                {"atPosition", "t"})
        .Method("AppendInterval",
                [](S s, float i) {
                    s->AppendInterval(i);
                    return s;
                },
                {"interval"})
        .Method("PrependInterval",
                [](S s, float i) {
                    s->PrependInterval(i);
                    return s;
                },
                {"interval"})
        .Method("AppendCallback",
                [](S s, TweenCallback cb) {
                    s->AppendCallback(std::move(cb));
                    return s;
                },
                {"callback"})
        .Method("PrependCallback",
                [](S s, TweenCallback cb) {
                    s->PrependCallback(std::move(cb));
                    return s;
                },
                {"callback"})
        .Method("InsertCallback",
                [](S s, float at, TweenCallback cb) {
                    s->InsertCallback(at, std::move(cb));
                    return s;
                },
                {"atPosition", "callback"})
        .Property("itemCount", &Sequence::itemCount);
}

}  // namespace vanto::scriptengine
