// Sequences of tweens; their builders return the sequence for chaining.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TweenChaining.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/Sequence.h"

namespace vanto::scriptengine {

using script::Registry;

// Registers Sequence as a script subclass of Tween, so the members bound for Tween are available
// on a sequence too. The builder methods are void lambdas wrapped by Chained, which supplies the
// returned sequence; a new builder needs the same wrapper or it would break a chain of calls.
void BindSequence(Registry& reg) {
    using TweenPtr = std::shared_ptr<Tween>;
    using S = std::shared_ptr<Sequence>;
    // Tweens arrive as shared pointers by const reference and are handed on as they are, while
    // callbacks arrive by value and are moved on. The two Insert methods take the position first
    // and the item second.
    reg.Class<Sequence, Tween>("VantoEngine.Tweening.Sequence")
        .Method("Append", Chained<Sequence>([](Sequence& s, const TweenPtr& t) { s.Append(t); }), {"t"})
        .Method("Prepend", Chained<Sequence>([](Sequence& s, const TweenPtr& t) { s.Prepend(t); }), {"t"})
        .Method("Join", Chained<Sequence>([](Sequence& s, const TweenPtr& t) { s.Join(t); }), {"t"})
        .Method("Insert",
                Chained<Sequence>([](Sequence& s, float at, const TweenPtr& t) { s.Insert(at, t); }),
                {"atPosition", "t"})
        .Method("AppendInterval", Chained<Sequence>([](Sequence& s, float i) { s.AppendInterval(i); }),
                {"interval"})
        .Method("PrependInterval", Chained<Sequence>([](Sequence& s, float i) { s.PrependInterval(i); }),
                {"interval"})
        .Method("AppendCallback",
                Chained<Sequence>([](Sequence& s, TweenCallback cb) { s.AppendCallback(std::move(cb)); }),
                {"callback"})
        .Method("PrependCallback",
                Chained<Sequence>([](Sequence& s, TweenCallback cb) { s.PrependCallback(std::move(cb)); }),
                {"callback"})
        .Method("InsertCallback", Chained<Sequence>([](Sequence& s, float at, TweenCallback cb) {
                    // The callback is this lambda's own copy, so moving it leaves nothing behind
                    // that is used later.
                    s.InsertCallback(at, std::move(cb));
                }),
                {"atPosition", "callback"})
        .Property("itemCount", &Sequence::itemCount);
}

}  // namespace vanto::scriptengine
