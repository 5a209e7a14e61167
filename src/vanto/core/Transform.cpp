/*
 * Maintains the transform tree and derives world values from local ones. Each link is stored
 * twice, as the child's parent_ and as an entry in the parent's children_, and the methods here
 * change both together. World position and scale are not cached: they are computed by walking up
 * the parents on each call, so their cost grows with depth. Changes that can affect drawing are
 * reported through DrawChanges.
 */
#include "vanto/core/Transform.h"

#include <algorithm>

#include "vanto/core/GameObject.h"

namespace vanto {

// A null parent detaches the transform and leaves its scene id as it was. Passing the current
// parent again moves it to the end of the siblings.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == this) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would create a cycle
    DrawChanges::Note();
    // Taken before the links change, since position() depends on parent_.
    Vector3 world = position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // A child belongs to its root's scene.
        GameObject* go = gameObject();
        int scene = parent_->gameObject()->sceneId_;
        // Every object stores its own scene id, so the whole subtree is visited, not just this
        // transform.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->sceneId_ = scene;
            for (auto* c : t->children_) stack.push_back(c);
        }
        (void)go;
    }
    if (worldPositionStays) set_position(world);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

// Takes the first live child that matches at each level and never backtracks: if two children are
// called "a" and only the second has a "b", "a/b" gives null. Empty parts are skipped, so "a//b"
// equals "a/b" and an empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (auto* c : cur->children_) {
            if (!c->IsDestroyed() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts positions after this transform is taken out: in A B C, moving A to 1 gives B A
// C, and moving it to 9 clamps to 2 and gives B C A.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    DrawChanges::Note();
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    DrawChanges::Note();
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    DrawChanges::Note();
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.insert(sib.begin(), this);
}

// Scales the local offset by the parent's accumulated scale and adds the parent's position;
// rotation takes no part. Parent at x 10 with scale 2 and local x 3 gives 16.
Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    Vector3 ps = parent_->lossyScale();
    Vector3 pp = parent_->position();
    return {pp.x + localPosition_.x * ps.x, pp.y + localPosition_.y * ps.y, pp.z + localPosition_.z * ps.z};
}

// Inverse of position(): world x 16 under a parent at 10 with scale 2 stores local x 3.
void Transform::set_position(Vector3 world) {
    if (!parent_) {
        DrawChanges::Set(localPosition_, world);
        return;
    }
    Vector3 ps = parent_->lossyScale();
    Vector3 pp = parent_->position();
    // A zero parent scale has no inverse; 0 is stored instead of an infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
    DrawChanges::Set(localPosition_, Vector3{div(world.x - pp.x, ps.x), div(world.y - pp.y, ps.y), div(world.z - pp.z, ps.z)});
}

// Component-wise product of the local scales from here up to the root.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

void Transform::OnComponentDestroyed() {
    DrawChanges::Note();
    if (parent_) {
        // Unlinks from the parent so that its child list keeps no pointer to a destroyed
        // transform.
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_ = nullptr;
    }
}

}  // namespace vanto
