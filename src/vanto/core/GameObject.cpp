/*
 * Scene objects are made, found, copied, switched on and off, and torn down here. Creation
 * registers an object with the engine before its transform is attached, and later components go
 * through the same attach step. A behaviour's Awake and OnEnable run on attaching if the object is
 * active in the hierarchy, otherwise when activation reaches it; flags on the behaviour keep the
 * two routes from repeating a hook. Components taken out of an object are handed to the engine's
 * graveyard when there is an engine, so raw pointers to them don't dangle at once.
 */
#include "vanto/core/GameObject.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "vanto/core/Behaviour.h"
#include "vanto/core/CopyMap.h"
#include "vanto/core/Debug.h"
#include "vanto/core/Engine.h"
#include "vanto/core/RectTransform.h"

namespace vanto {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

// The returned raw pointer relies on the engine keeping the shared pointer it is given. The scene
// id is stamped before registration; `persistent` later compares it with the persistent scene's
// id.
GameObject* GameObject::Create(std::string name) {
    Engine& engine = Engine::Require();
    std::shared_ptr<GameObject> go(new GameObject(std::move(name)));
    go->sceneId_ = engine.activeSceneId();
    engine.RegisterObject(go);
    go->Attach(std::make_shared<Transform>());
    return go.get();
}

GameObject* GameObject::CreateUI(std::string name) {
    Engine& engine = Engine::Require();
    std::shared_ptr<GameObject> go(new GameObject(std::move(name)));
    go->sceneId_ = engine.activeSceneId();
    engine.RegisterObject(go);
    go->Attach(std::make_shared<RectTransform>());
    return go.get();
}

// Any '/' in the argument selects the path search, so an object whose own name contains a slash
// can't be found by that name. "/a/b/c" loses its leading slash and splits into root "a" and rest
// "b/c". Several roots may share a name: one without the wanted active descendant is passed over
// and the next is tried.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* engine = Engine::Current();
    if (!engine || nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (auto* root : engine->RootObjects()) {
            if (root->name() != rootName || !root->activeInHierarchy()) continue;
            if (Transform* t = root->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        }
        return nullptr;
    }
    for (auto* go : engine->AllObjects())
        if (go->name() == nameOrPath && go->activeInHierarchy()) return go;
    return nullptr;
}

RectTransform* GameObject::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

// Swaps the transform without disturbing the hierarchy: the parent's child slot is overwritten in
// place, which keeps the sibling order, and the children are pointed at the new rectangle. Other
// components stay attached, but a Transform pointer taken earlier now refers to the destroyed one.
RectTransform* GameObject::MakeRectTransform() {
    if (auto* r = rectTransform()) return r;
    DrawChanges::Note();
    auto rect = std::make_shared<RectTransform>();
    Transform* old = transform_;
    rect->gameObject_ = this;
    rect->set_name(name());
    rect->localPosition_ = old->localPosition_;
    rect->localScale_ = old->localScale_;
    rect->localEuler_ = old->localEuler_;
    rect->parent_ = old->parent_;
    if (old->parent_)
        std::replace(old->parent_->children_.begin(), old->parent_->children_.end(), old,
                     static_cast<Transform*>(rect.get()));
    rect->children_ = std::move(old->children_);
    old->children_.clear();
    for (Transform* child : rect->children_) child->parent_ = rect.get();
    old->parent_ = nullptr;
    old->destroyed_ = true;
    for (auto& c : components_) {
        if (c.get() != old) continue;
        // Buried before the slot is overwritten, since the assignment releases this object's
        // reference to the old transform.
        if (auto* e = Engine::Current()) e->Bury(c);
        c = rect;
        break;
    }
    transform_ = rect.get();
    return rect.get();
}

namespace {

// The demangler returns a malloc'ed buffer, hence `free`; on failure it gives null, which `free`
// accepts, and the mangled name is used.
std::string KindName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

struct CopiedNode {
    const GameObject* original;
    GameObject* copy;
};

// The copy's objects and transforms, depth first in sibling order; components come later.
GameObject* CopyTree(const GameObject& original, Transform* parent, std::vector<CopiedNode>& nodes,
                     CopyMap& map) {
    const Transform* from = original.transform();
    const auto* fromRect = dynamic_cast<const RectTransform*>(from);
    GameObject* go = fromRect ? GameObject::CreateUI(original.name()) : GameObject::Create(original.name());
    // The root stays inactive until every component is in, so no hook sees a half-built copy.
    go->SetActive(nodes.empty() ? false : original.activeSelf());
    go->set_layer(original.layer());
    go->set_tag(original.tag());
    Transform* to = go->transform();
    // Local values are written after parenting, so they end up as the original's whatever
    // SetParent did to them.
    if (parent) to->SetParent(parent);
    to->set_localPosition(from->localPosition());
    to->set_localScale(from->localScale());
    to->set_localEulerAngles(from->localEulerAngles());
    if (fromRect) {
        auto* toRect = static_cast<RectTransform*>(to);
        toRect->set_anchorMin(fromRect->anchorMin());
        toRect->set_anchorMax(fromRect->anchorMax());
        toRect->set_pivot(fromRect->pivot());
        toRect->set_sizeDelta(fromRect->sizeDelta());
    }
    map.Add(&original, go);
    map.Add(from, to);
    // Must come before the recursion: an empty `nodes` is how the SetActive call above recognises
    // the root, so children have to find at least one entry.
    nodes.push_back({&original, go});
    for (Transform* child : from->children())
        if (!child->IsDestroyed()) CopyTree(*child->gameObject(), to, nodes, map);
    return go;
}

}  // namespace

// Works in passes: copy objects and transforms, add the components, fill them in, then activate
// the root. Each pass depends on the one before being complete for the whole tree.
GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    if (original.IsDestroyed()) {
        Debug::LogError("Instantiate: the original object is destroyed");
        return nullptr;
    }
    std::vector<CopiedNode> nodes;
    CopyMap map;
    // Parented only once the tree is copied, so a copy made into the original itself is not copied too.
    GameObject* root = CopyTree(original, nullptr, nodes, map);
    if (parent) root->transform()->SetParent(parent);
    // Set after parenting, so the world position is worked out under the new parent. Only position
    // is matched; rotation and scale keep their local values.
    if (worldPositionStays && parent) root->transform()->set_position(original.transform()->position());
    std::vector<std::pair<const Component*, Component*>> pairs;
    for (const CopiedNode& node : nodes) {
        for (const Component* c : node.original->components()) {
            // CopyTree has already made and filled in the transform.
            if (c == node.original->transform()) continue;
            Component* copy = c->AddCopyTo(*node.copy);
            // A kind that only inherits its base's copy would come out as the base: not a copy.
            if (copy && typeid(*copy) != typeid(*c)) {
                DestroyImmediate(copy);
                copy = nullptr;
            }
            if (!copy) {
                Debug::LogWarning("Instantiate: " + KindName(*c) + " on " + node.original->name() +
                                  " cannot be copied; the copy has none");
                continue;
            }
            map.Add(c, copy);
            pairs.emplace_back(c, copy);
        }
    }
    // Filling in waits until `map` holds every copied component, so one on the root can be matched
    // to one on a child that was added later. A copy that throws is logged and stays attached, and
    // the others still get their turn.
    for (auto& [from, to] : pairs) {
        try {
            to->CopyFrom(*from, map);
        } catch (const std::exception& ex) {
            Debug::LogError("Instantiate: copying " + KindName(*from) + " on " + from->gameObject()->name() + ": " +
                            ex.what());
        }
    }
    // With an active original this raises Awake and OnEnable over the finished tree, unless an
    // inactive parent holds them back. With an inactive one it does nothing, and the hooks wait
    // for a later activation.
    root->SetActive(original.activeSelf());
    return root;
}

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool GameObject::activeInHierarchy() const {
    if (destroyed_) return false;
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

// Only the topmost object's scene id counts, so a child moved under a persistent root becomes
// persistent without its own id changing.
bool GameObject::persistent() const {
    const Transform* t = transform_;
    while (t && t->parent()) t = t->parent();
    return t && t->gameObject()->sceneId_ == Engine::kPersistentSceneId;
}

std::string GameObject::sceneName() const {
    if (persistent()) return "DontDestroyOnLoad";
    Engine* e = Engine::Current();
    return e ? e->activeSceneName() : std::string();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    DrawChanges::Note();
    // Has to be read before the flag changes, because activeInHierarchy looks at it. Under an
    // inactive parent both readings are false, and no hooks run.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    SetActiveRecursive(wasActive);
}

// Raises the activation hooks on this object and its children after a change of the active flag.
void GameObject::SetActiveRecursive(bool wasActive) {
    bool nowActive = activeInHierarchy();
    if (wasActive == nowActive) return;
    Engine* engine = Engine::Current();
    std::vector<Transform*> stack{transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        // A descendant switched off by its own flag was inactive before and stays so, and its
        // whole subtree with it. This object is exempt because its flag is the one that just
        // changed.
        if (go != this && !go->activeSelf_) continue;
        // Iterates over a copy, so hooks may add or remove components; the shared pointers keep
        // removed ones alive meanwhile.
        for (auto& c : std::vector<std::shared_ptr<Component>>(go->components_)) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b->IsDestroyed()) continue;
            try {
                if (nowActive) {
                    if (!b->awoken_) {
                        b->awoken_ = true;
                        b->Awake();
                    }
                    // `enabled_` is read after Awake, which may have changed it. `enableCalled_`
                    // pairs the hooks: OnDisable runs only after an OnEnable.
                    if (b->enabled_ && !b->enableCalled_) {
                        b->enableCalled_ = true;
                        b->OnEnable();
                    }
                } else if (b->enableCalled_) {
                    b->enableCalled_ = false;
                    b->OnDisable();
                }
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            }
        }
        // Parents come before their descendants, but the stack reverses siblings: children a, b
        // are visited as b, then a.
        for (auto* child : t->children()) stack.push_back(child);
    }
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (!c->IsDestroyed()) out.push_back(c.get());
    return out;
}

bool GameObject::SendMessage(std::string_view method, const std::string& text) {
    bool delivered = false;
    for (auto& c : std::vector<std::shared_ptr<Component>>(components_)) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->IsDestroyed()) continue;
        // Looked up at each behaviour's turn, so a registration changed by an earlier handler is
        // respected.
        auto it = b->messages_.find(method);
        if (it == b->messages_.end()) continue;
        delivered = true;
        auto handler = it->second;  // the handler may unregister itself
        handler(text);
    }
    return delivered;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    DrawChanges::Note();
    c->gameObject_ = this;
    c->set_name(name());
    components_.push_back(c);
    // The first transform attached becomes the object's transform and needs no hooks.
    if (auto* t = dynamic_cast<Transform*>(c.get()); t && !transform_) {
        transform_ = t;
        return;
    }
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b) return;
    Engine* engine = Engine::Current();
    if (engine) engine->RegisterBehaviour(b);
    // The behaviour is already registered with the engine; SetActiveRecursive wakes it once the
    // object becomes active.
    if (!activeInHierarchy()) return;
    b->awoken_ = true;
    try {
        b->Awake();
        // Awake may have disabled or destroyed the behaviour, in which case OnEnable is skipped.
        if (b->enabled_ && !b->IsDestroyed()) {
            b->enableCalled_ = true;
            b->OnEnable();
        }
    } catch (const std::exception& ex) {
        Debug::LogException(ex);
    }
}

void GameObject::RemoveComponent(Component* c) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == c) {
            if (auto* e = Engine::Current()) e->Bury(*it);
            components_.erase(it);
            return;
        }
    }
}

// Tears down children first, then components in reverse order of attachment, and the transform
// last, so component hooks can still use it. With Transform, A, B the order is B, A, Transform.
// Setting the flag first makes a nested call return at once.
void GameObject::DestroyNow() {
    if (destroyed_) return;
    DrawChanges::Note();
    destroyed_ = true;  // reads as null from here on; hooks below still run
    // Keeps the object alive to the end of this function, even if unregistering drops the engine's
    // reference.
    auto self = shared_from_this();
    std::vector<Transform*> kids = transform_ ? transform_->children() : std::vector<Transform*>{};
    for (auto* k : kids) k->gameObject()->DestroyNow();
    auto comps = components_;
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        Component* c = it->get();
        if (c == transform_) continue;
        if (!c->IsDestroyed()) {
            c->OnComponentDestroyed();
            c->destroyed_ = true;
        }
    }
    if (transform_) {
        transform_->OnComponentDestroyed();
        transform_->destroyed_ = true;
    }
    if (auto* e = Engine::Current()) {
        for (auto& c : components_) e->Bury(c);
        e->UnregisterObject(this);
    }
    components_.clear();
}

}  // namespace vanto
