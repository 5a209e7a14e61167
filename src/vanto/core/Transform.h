/*
 * A node of the scene hierarchy, holding local position, scale and Euler angles together with
 * links to parent and children. Only local values are stored; world position and scale are derived
 * through the parents on demand. Setters go through DrawChanges, so a new one that alters a drawn
 * value should do the same.
 */
#pragma once
#include <string_view>
#include <vector>

#include "vanto/core/Component.h"
#include "vanto/core/DrawChanges.h"
#include "vanto/core/Math.h"

namespace vanto {

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    // Keeps the local values (the engine's "world position stays" is off).
    void SetParent(Transform* parent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A reference to the live list: reparenting or reordering children while iterating over it
    // invalidates the iterators.
    const std::vector<Transform*>& children() const { return children_; }
    // Look-up by path "a/b/c" below this transform (direct children first at each level).
    Transform* Find(std::string_view path) const;
    Transform* root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsLastSibling();
    void SetAsFirstSibling();

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 v) { DrawChanges::Set(localPosition_, v); }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 v) { DrawChanges::Set(localScale_, v); }
    Vector3 localEulerAngles() const { return localEuler_; }
    void set_localEulerAngles(Vector3 v) { DrawChanges::Set(localEuler_, v); }
    Vector3 position() const;
    void set_position(Vector3 world);
    Vector3 lossyScale() const;

    // Lets callers tell a rectangle transform apart without a cast; a derived class overrides it.
    virtual bool isRect() const { return false; }

protected:
    void OnComponentDestroyed() override;

private:
    friend class GameObject;
    Transform* parent_ = nullptr;
    // In sibling order, which is what GetChild and the sibling index refer to.
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    // Starts at one, because a zero here would collapse every descendant's world scale.
    Vector3 localScale_ = Vector3::one();
    Vector3 localEuler_{};
};

}  // namespace vanto
