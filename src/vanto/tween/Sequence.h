#pragma once
#include <memory>
#include <vector>

#include "vanto/tween/Tween.h"

namespace vanto {

// Tweens, intervals and callbacks on one timeline. Nested tweens run when the sequence's position
// reaches them (a tweener reads its start value then); their delays shift them along the timeline;
// infinite loops inside a sequence count as one. Callbacks fire when the position passes them in
// either direction.
class Sequence : public Tween {
public:
    Sequence();
    Sequence* Append(const std::shared_ptr<Tween>& t);
    Sequence* Prepend(const std::shared_ptr<Tween>& t);
    // At the start of the item added last (tween, interval or callback).
    Sequence* Join(const std::shared_ptr<Tween>& t);
    Sequence* Insert(float atPosition, const std::shared_ptr<Tween>& t);
    Sequence* AppendInterval(float interval);
    Sequence* PrependInterval(float interval);
    Sequence* AppendCallback(TweenCallback cb);
    Sequence* PrependCallback(TweenCallback cb);
    Sequence* InsertCallback(float atPosition, TweenCallback cb);
    int itemCount() const { return static_cast<int>(items_.size()); }

protected:
    void Render(int loop, float pos) override;
    void OnRewound() override;

private:
    struct Item {
        double start, end;
        std::shared_ptr<Tween> tween;  // null: a callback
        TweenCallback callback;
    };
    bool Adopt(const std::shared_ptr<Tween>& t);
    void Place(double at, Item item);
    void Shift(double by);
    // Moves the timeline from `a` to `b`; `fromStart` includes what sits exactly at `a`.
    void Segment(double a, double b, bool fromStart);
    void RewindChildren();

    std::vector<Item> items_;  // ordered by start
    double lastAddedStart_ = 0;
    int lastLoop_ = -1;  // -1: not shown yet in this run
    double lastPos_ = 0;
};

}  // namespace vanto
