/*
 * Implements the life cycle of the scene graph: making scene objects, attaching and copying their
 * components, raising hooks and tearing it all down. A new scene object is registered with the
 * engine through a shared pointer and holds its components the same way, while transforms link to
 * one another by raw pointers. SetActive and Attach share the awoken_ and enableCalled_ flags, so
 * Awake is not repeated and OnDisable follows only an OnEnable. Tearing down a component runs its
 * hooks first, then flags it destroyed and hands it to the engine's Bury. Changes to hierarchy,
 * activity or layout are reported through DrawChanges.
 */
#include "vanto/core/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/core/RoutineRoot.h"

namespace vanto {

namespace {

// Atomic, so objects made on different threads get different ids. fetch_add returns the old value:
// the first object gets 1, the second 2.
std::atomic<int> g_nextInstanceId{1};

// For calls that cannot work without an engine, such as Create and StartCoroutine; others test
// Engine::Current() and carry on without it.
Engine& RequireEngine() {
    Engine* e = Engine::Current();
    if (!e) throw std::logic_error("no engine is running");
    return *e;
}

}  // namespace

// ---- Object ----

Object::Object(std::string name) : name_(std::move(name)), instanceId_(g_nextInstanceId.fetch_add(1)) {}

// Only schedules, so the object stays usable for the rest of the call. Null or already destroyed
// objects are ignored, as is the request when no engine is current.
void Object::Destroy(Object* o, double delaySeconds) {
    if (IsNull(o)) return;
    if (auto* e = Engine::Current()) e->ScheduleDestroy(o, delaySeconds);
}

// Runs the virtual DestroyNow before returning, so hooks run inside this call and `o` reads as
// destroyed afterwards, unless it is the transform of a live scene object, which is refused.
void Object::DestroyImmediate(Object* o) {
    if (IsNull(o)) return;
    o->DestroyNow();
}

// Accepts a scene object or one of its components, which stands for its owner.
void Object::DontDestroyOnLoad(Object* o) {
    if (IsNull(o)) return;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
    }
    if (!go) return;
    if (go->transform()->parent()) {
        // Only a root can move to the persistent scene; a child lives and dies with its root.
        if (!go->persistent())
            Debug::LogWarning("DontDestroyOnLoad only works for root objects or components on root objects.");
        return;
    }
    // Marking the root is enough: persistent() climbs to the root and reads the id there, so the
    // children's own ids need no change.
    go->sceneId_ = Engine::kPersistentSceneId;
}

// ---- Component ----

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->tag() == tag; }

std::string Component::ToString() const { return gameObject_ ? gameObject_->name() : name(); }

// Destroys one component while its scene object lives on. GameObject::DestroyNow does not come
// through here; it calls OnComponentDestroyed itself.
void Component::DestroyNow() {
    if (destroyed_) return;
    if (gameObject_ && gameObject_->transform() == this && !gameObject_->IsDestroyed()) {
        // A transform goes only with its scene object.
        Debug::LogError("Destroying the transform component is not permitted; destroy the scene object instead.");
        return;
    }
    // The hooks run before the flag is set, so inside OnDisable and OnDestroy the component does
    // not yet read as destroyed.
    OnComponentDestroyed();
    destroyed_ = true;
    if (gameObject_) gameObject_->RemoveComponent(this);
    DrawChanges::Note();
}

// ---- Transform ----

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == this) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would create a cycle
    // The world position must be read before the links change, because position() is worked out
    // through parent_.
    DrawChanges::Note();
    Vector3 world = position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    // A null parent makes this transform a root; its scene id then stays as it was.
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // A child belongs to its root's scene.
        GameObject* go = gameObject();
        int scene = parent_->gameObject()->sceneId_;
        // Walks the whole subtree with an explicit stack, since each descendant carries its own
        // scene id.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->sceneId_ = scene;
            for (auto* c : t->children_) stack.push_back(c);
        }
        (void)go;
    }
    // Solves for the local position that gives the old world position under the new parent.
    // Without this the local position is kept and the object moves with its parent.
    if (worldPositionStays) set_position(world);
}

// An index outside the list gives null rather than an error. Children flagged destroyed are not
// filtered out here.
Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

// Walks down one path segment at a time, taking the first live child with that name and never
// going back to try a sibling of the same name. Inactive children are found too. An empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so "a//b" and "a/b/" both lead to the same child as "a/b".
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

// Position in the parent's list, counted from 0; a root also reports 0.
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    DrawChanges::Note();
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, when size() is the last valid insert position. With children A,
    // B, C, moving A to 5 leaves two entries, so the index becomes 2 and the order B, C, A.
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

// Scales the local offset by the parent's accumulated scale and adds the parent's position,
// recursively up to the root. With a parent at x 10 and scale 2, a local x of 3 gives 10 + 3 * 2 =
// 16.
Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    Vector3 ps = parent_->lossyScale();
    Vector3 pp = parent_->position();
    return {pp.x + localPosition_.x * ps.x, pp.y + localPosition_.y * ps.y, pp.z + localPosition_.z * ps.z};
}

// Inverse of position(): for the same parent at x 10 and scale 2, a world x of 16 is stored as (16
// - 10) / 2 = 3.
void Transform::set_position(Vector3 world) {
    if (!parent_) {
        DrawChanges::Set(localPosition_, world);
        return;
    }
    Vector3 ps = parent_->lossyScale();
    Vector3 pp = parent_->position();
    // An axis the parent scales to 0 has no inverse; the local value becomes 0 instead of infinity
    // or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
    DrawChanges::Set(localPosition_, Vector3{div(world.x - pp.x, ps.x), div(world.y - pp.y, ps.y), div(world.z - pp.z, ps.z)});
}

// Product of the local scales from here up to the root, axis by axis: 2 under a parent of 3 gives
// 6.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

// Takes this transform out of its parent's child list, so the parent keeps no raw pointer to it.
// Its own children are not touched; GameObject::DestroyNow has dealt with them before this call.
void Transform::OnComponentDestroyed() {
    DrawChanges::Note();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_ = nullptr;
    }
}

// ---- RectTransform ----

Vector2 RectTransform::offsetMin() const {
    Vector2 ap = anchoredPosition();
    return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}

// Moves the lower corner and leaves the upper one in place. From -50 to -30 the offset is 20: size
// 100 becomes 80 and the position 0 becomes 10, so the corners are -30 and still 50.
void RectTransform::set_offsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    DrawChanges::Set(sizeDelta_, sizeDelta_ - offset);
    Vector2 ap = anchoredPosition();
    set_anchoredPosition({ap.x + offset.x * (1 - pivot_.x), ap.y + offset.y * (1 - pivot_.y)});
}

Vector2 RectTransform::offsetMax() const {
    Vector2 ap = anchoredPosition();
    return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the upper corner and leaves the lower one in place. From 50 to 70 with pivot 0.5, size 100
// becomes 120 and the position 10, so the lower corner is still 10 - 60 = -50.
void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    DrawChanges::Set(sizeDelta_, sizeDelta_ + offset);
    Vector2 ap = anchoredPosition();
    set_anchoredPosition({ap.x + offset.x * pivot_.x, ap.y + offset.y * pivot_.y});
}

// Size is the anchors' share of the parent plus sizeDelta_, recomputed up the chain on each call.
// A parent 800 wide with anchors 0 to 1 and a sizeDelta_ of -20 gives 780, and x is -390 for pivot
// 0.5.
Rect RectTransform::rect() const {
    Vector2 parentSize;
    auto* p = dynamic_cast<const RectTransform*>(parent());
    if (p) {
        Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
    } else {
        parentSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    float w = parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

// Solves rect()'s formula for sizeDelta_: for a width of 500 in an 800 wide parent with anchors
// 0.25 to 0.75, 500 - 400 stores 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize;
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) {
        Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
    } else {
        parentSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    if (axis == Axis::Horizontal)
        DrawChanges::Set(sizeDelta_.x, size - parentSize.x * (anchorMax_.x - anchorMin_.x));
    else
        DrawChanges::Set(sizeDelta_.y, size - parentSize.y * (anchorMax_.y - anchorMin_.y));
}

// ---- Behaviour ----

void Behaviour::set_enabled(bool e) {
    // Setting the same value again raises no hook and reports no change.
    if (enabled_ == e) return;
    DrawChanges::Note();
    enabled_ = e;
    // A behaviour that has not woken or is inactive only stores the flag; SetActiveRecursive reads
    // it when the object becomes active.
    if (!awoken_ || IsDestroyed() || !gameObject() || !gameObject()->activeInHierarchy()) return;
    Engine* engine = Engine::Current();
    if (e) {
        // Set before the hook, so a behaviour that disables itself inside OnEnable still gets its
        // OnDisable.
        enableCalled_ = true;
        if (engine) OnEnable();
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Behaviour::CopyFrom(const Component& original, const CopyMap&) {
    // Set before the copy wakes, so no enable hook runs for a disabled original.
    enabled_ = static_cast<const Behaviour&>(original).enabled_;
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && gameObject() && gameObject()->activeInHierarchy();
}

// An invalid routine or a destroyed behaviour gives an empty handle; after that check, a missing
// engine throws.
Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!routine.valid() || IsDestroyed()) return {};
    Engine& engine = RequireEngine();
    auto root = std::make_shared<RoutineRoot>();
    root->routine = std::move(routine);
    root->owner = this;
    // Listed before it is resumed, so a routine that stops itself or all routines during that
    // resume is found in the list.
    routines_.push_back(root);
    engine.ResumeRoutine(root, root->routine.handle());
    return Coroutine(root);
}

// Ignores a handle whose routine is gone or belongs to another behaviour, so stopping twice does
// no harm.
void Behaviour::StopCoroutine(const Coroutine& c) {
    auto root = c.root_.lock();
    if (!root || root->owner != this) return;
    root->cancelled = true;
    auto it = std::find(routines_.begin(), routines_.end(), root);
    if (it != routines_.end()) routines_.erase(it);
    if (auto* e = Engine::Current()) e->Bury(root);
}

void Behaviour::StopAllCoroutines() {
    // The list is moved out first, so the loop does not walk routines_ while something it calls
    // changes it.
    auto roots = std::move(routines_);
    routines_.clear();
    Engine* e = Engine::Current();
    for (auto& r : roots) {
        r->cancelled = true;
        if (e) e->Bury(r);
    }
}

int Behaviour::runningRoutineCount() const { return static_cast<int>(routines_.size()); }

// The first run is due `delay` after the current time: at time 10 with delay 2 and rate 0.5 the
// entry stores 12 and 0.5. The engine is notified only when the list was empty.
void Behaviour::InvokeRepeating(std::function<void()> fn, double delay, double rate) {
    if (invocations_.empty())
        if (Engine* e = Engine::Current()) e->NoteInvoker();
    invocations_.push_back({std::move(fn), Time::time() + delay, rate});
}

void Behaviour::CancelInvoke() { invocations_.clear(); }

// One handler per name: registering a name again replaces the earlier handler.
void Behaviour::RegisterMessage(std::string method, std::function<void(const std::string&)> handler) {
    messages_[std::move(method)] = std::move(handler);
}

bool Behaviour::HandlesMessage(std::string_view method) const { return messages_.find(method) != messages_.end(); }

void Behaviour::OnComponentDestroyed() {
    // Keeps an exception in one hook from skipping the rest of the teardown; it is logged instead.
    auto guard = [&](const char* hook, auto&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        } catch (...) {
            Debug::LogException(std::string("unknown exception in ") + hook);
        }
    };
    if (enableCalled_) {
        enableCalled_ = false;
        guard("OnDisable", [&] { OnDisable(); });
    }
    // A behaviour that never woke gets no OnDestroy.
    if (awoken_) guard("OnDestroy", [&] { OnDestroy(); });
    // Cleared after the hooks, so routines, invocations and handlers added inside OnDisable or
    // OnDestroy go as well.
    StopAllCoroutines();
    invocations_.clear();
    messages_.clear();
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

// Registers the object with the engine before attaching its transform; Attach then fills
// transform_. The caller gets a raw pointer and no ownership.
GameObject* GameObject::Create(std::string name) {
    Engine& engine = RequireEngine();
    std::shared_ptr<GameObject> go(new GameObject(std::move(name)));
    go->sceneId_ = engine.activeSceneId();
    engine.RegisterObject(go);
    go->Attach(std::make_shared<Transform>());
    return go.get();
}

// Same steps as Create, but the object starts with a RectTransform, so no later exchange by
// MakeRectTransform is needed.
GameObject* GameObject::CreateUI(std::string name) {
    Engine& engine = RequireEngine();
    std::shared_ptr<GameObject> go(new GameObject(std::move(name)));
    go->sceneId_ = engine.activeSceneId();
    engine.RegisterObject(go);
    go->Attach(std::make_shared<RectTransform>());
    return go.get();
}

// Finds active objects only. A name with a slash is a path from a root: "/a/b" looks for root "a"
// and then its child "b", while "/a" matches roots alone. A plain name is looked for among all the
// engine's objects.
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
            // Several roots may share a name, so a root that lacks the rest of the path does not
            // end the search.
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

// Exchanges a plain transform for a rectangle in place, keeping the local values, parent, sibling
// position and children. Pointers to the old transform taken earlier now refer to a destroyed
// component, so fetch transform() again after this call.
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
    // Replaced in the same slot, since removing and adding would move the object to the end of its
    // siblings.
    if (old->parent_)
        std::replace(old->parent_->children_.begin(), old->parent_->children_.end(), old,
                     static_cast<Transform*>(rect.get()));
    rect->children_ = std::move(old->children_);
    old->children_.clear();
    // The children still point at the old transform and must be redirected before it goes.
    for (Transform* child : rect->children_) child->parent_ = rect.get();
    old->parent_ = nullptr;
    old->destroyed_ = true;
    for (auto& c : components_) {
        if (c.get() != old) continue;
        // The old transform is passed to Bury before its slot is overwritten, because the
        // assignment drops the list's reference.
        if (auto* e = Engine::Current()) e->Bury(c);
        c = rect;
        break;
    }
    transform_ = rect.get();
    return rect.get();
}

namespace {

// Readable type name for log messages, or the mangled name when demangling fails.
std::string KindName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    // __cxa_demangle allocates its result with malloc, so it has to be freed here; freeing null is
    // allowed.
    std::free(plain);
    return out;
}

// Links an original to its copy, so Instantiate can add components once the whole tree exists.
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
    if (parent) to->SetParent(parent);
    // Local values are written after SetParent, which can rewrite the local position to hold the
    // world position.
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
    // Both the object and its transform are mapped, so CopyFrom can look up the copy of either.
    map.Add(&original, go);
    map.Add(from, to);
    nodes.push_back({&original, go});
    for (Transform* child : from->children())
        if (!child->IsDestroyed()) CopyTree(*child->gameObject(), to, nodes, map);
    return go;
}

}  // namespace

// Copies in stages: the tree of objects, then every component, then the components' contents, and
// last the activation. Returns null for a destroyed original; a component that cannot be copied is
// only logged and left out.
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
    if (worldPositionStays && parent) root->transform()->set_position(original.transform()->position());
    std::vector<std::pair<const Component*, Component*>> pairs;
    for (const CopiedNode& node : nodes) {
        for (const Component* c : node.original->components()) {
            // CopyTree has already made and filled the transform.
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
    // Contents are copied only after all components exist and are mapped, so one may refer to
    // another that comes later in the tree.
    for (auto& [from, to] : pairs) {
        try {
            to->CopyFrom(*from, map);
        } catch (const std::exception& ex) {
            Debug::LogError("Instantiate: copying " + KindName(*from) + " on " + from->gameObject()->name() + ": " +
                            ex.what());
        }
    }
    // Wakes the copy: Awake and OnEnable run here, with the contents in place. For an inactive
    // original this changes nothing and the hooks wait.
    root->SetActive(original.activeSelf());
    return root;
}

// True only if this object and each ancestor have their own flag set. A destroyed object counts as
// inactive even while its hooks are running.
bool GameObject::activeInHierarchy() const {
    if (destroyed_) return false;
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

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
    // Read before the flag changes, because SetActiveRecursive compares the old state with the new
    // one.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    SetActiveRecursive(wasActive);
}

// Raises the activation hooks on this object and its children after a change of the active flag.
void GameObject::SetActiveRecursive(bool wasActive) {
    bool nowActive = activeInHierarchy();
    // Under an inactive parent the flag changes but the effective state does not, so no hook is
    // raised.
    if (wasActive == nowActive) return;
    Engine* engine = Engine::Current();
    std::vector<Transform*> stack{transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        // A child switched off by its own flag was inactive before and stays so, along with its
        // subtree. This object is exempt, as its flag is already false when it is being
        // deactivated.
        if (go != this && !go->activeSelf_) continue;
        // Loops over a copy that shares ownership, since a hook may add or remove components.
        for (auto& c : std::vector<std::shared_ptr<Component>>(go->components_)) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b->IsDestroyed()) continue;
            try {
                if (nowActive) {
                    if (!b->awoken_) {
                        b->awoken_ = true;
                        b->Awake();
                    }
                    // Tested after Awake, so a behaviour that disables itself there gets no
                    // OnEnable.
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
        for (auto* child : t->children()) stack.push_back(child);
    }
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (!c->IsDestroyed()) out.push_back(c.get());
    return out;
}

// Delivers to each live behaviour on this object that registered the method, not to children, and
// returns whether there was one.
bool GameObject::SendMessage(std::string_view method, const std::string& text) {
    bool delivered = false;
    for (auto& c : std::vector<std::shared_ptr<Component>>(components_)) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->IsDestroyed()) continue;
        auto it = b->messages_.find(method);
        if (it == b->messages_.end()) continue;
        delivered = true;
        auto handler = it->second;  // the handler may unregister itself
        handler(text);
    }
    return delivered;
}

// Takes a component into the list and gives it the object's name. On an active object a behaviour
// wakes at once; on an inactive one Awake waits for SetActiveRecursive.
void GameObject::Attach(std::shared_ptr<Component> c) {
    DrawChanges::Note();
    c->gameObject_ = this;
    c->set_name(name());
    components_.push_back(c);
    // The first transform attached becomes the object's transform, and needs none of the behaviour
    // steps below.
    if (auto* t = dynamic_cast<Transform*>(c.get()); t && !transform_) {
        transform_ = t;
        return;
    }
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b) return;
    Engine* engine = Engine::Current();
    if (engine) engine->RegisterBehaviour(b);
    if (!activeInHierarchy()) return;
    b->awoken_ = true;
    try {
        b->Awake();
        // Awake may have disabled or destroyed the behaviour, so both are checked again before
        // OnEnable.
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
// last, so the hooks can still reach it.
void GameObject::DestroyNow() {
    if (destroyed_) return;
    DrawChanges::Note();
    destroyed_ = true;  // reads as null from here on; hooks below still run
    // Holds a reference to the end of the function, because UnregisterObject is called while
    // members are still in use.
    auto self = shared_from_this();
    // A copy, because each child removes itself from the parent's list as it is destroyed.
    std::vector<Transform*> kids = transform_ ? transform_->children() : std::vector<Transform*>{};
    for (auto* k : kids) k->gameObject()->DestroyNow();
    auto comps = components_;
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        Component* c = it->get();
        if (c == transform_) continue;
        // A hook of another component may already have destroyed this one.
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
