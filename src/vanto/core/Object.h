#pragma once
// Engine objects: scene objects, components, behaviours, transforms and UI rectangles.
//
// The engine owns every scene object; components are owned by their scene object. Code holds raw
// pointers for the duration of a call and `Handle<T>` across frames: a handle reads as null once its
// object has been destroyed (the engine's "null").
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vanto/core/Math.h"
#include "vanto/core/Routine.h"

namespace vanto {

class GameObject;
class Transform;
class Engine;
class CopyMap;
struct SceneData;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    virtual void set_name(std::string n) { name_ = std::move(n); }
    int GetInstanceID() const { return instanceId_; }
    bool IsDestroyed() const { return destroyed_; }
    // Destroy() was called and the end of the frame has not come yet.
    bool IsPendingDestroy() const { return pendingDestroy_; }
    virtual std::string ToString() const { return name_; }

    // Destruction happens at the end of the current frame (after `delaySeconds` of scaled time).
    static void Destroy(Object* o, double delaySeconds = 0);
    static void DestroyImmediate(Object* o);
    // Keeps a root scene object (and its children) alive across scene loads.
    static void DontDestroyOnLoad(Object* o);

    // True when `o` is null or destroyed.
    static bool IsNull(const Object* o) { return !o || o->destroyed_; }

protected:
    explicit Object(std::string name);
    virtual void DestroyNow() = 0;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;

private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    int instanceId_;
};

// A weak reference that reads as null once its object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* o) {
        if (o) ptr_ = std::static_pointer_cast<T>(o->shared_from_this());
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

    T* get() const {
        auto s = ptr_.lock();
        if (!s || s->IsDestroyed()) return nullptr;
        return s.get();  // the engine keeps it alive until the end of the frame at least
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { ptr_.reset(); }

private:
    std::weak_ptr<T> ptr_;
};

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // False for a component that is on no scene object.
    bool CompareTag(std::string_view tag) const;
    template <class T>
    T* GetComponent() const;
    std::string ToString() const override;

protected:
    Component() : Object("") {}
    void DestroyNow() override;
    // Hook for the concrete kind: called once when the component is destroyed (before children go).
    virtual void OnComponentDestroyed() {}

    // Copying by GameObject::Instantiate; a kind that can be copied overrides both. AddCopyTo adds a
    // new component of exactly this kind to `target`; CopyFrom then takes the settings of `original`
    // (the same kind), with references to objects of the copied tree redirected through `map`, which
    // holds every copy by then. Listeners added at run time are not settings and stay behind.
    virtual Component* AddCopyTo(GameObject& target) const { return nullptr; }
    virtual void CopyFrom(const Component& original, const CopyMap& map) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Object;
    GameObject* gameObject_ = nullptr;
};

// Counts the changes that can alter the drawn picture (transforms, hierarchy and sibling order, active
// and enabled flags, components coming and going, graphics' meshes and settings, masks, canvases), so a
// presenter can tell an unchanged frame by one comparison instead of walking the scene.
class DrawChanges {
public:
    static uint64_t count() { return count_; }
    static void Note() { ++count_; }
    // Assigns and counts only a real change: the canvases re-drive their rectangles every frame.
    template <class T>
    static void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        ++count_;
    }

private:
    static inline uint64_t count_ = 0;
};

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    // Keeps the local values (the engine's "world position stays" is off).
    void SetParent(Transform* parent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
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

    virtual bool isRect() const { return false; }

protected:
    void OnComponentDestroyed() override;

private:
    friend class GameObject;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localScale_ = Vector3::one();
    Vector3 localEuler_{};
};

// A transform with a rectangle relative to its parent's rectangle (UI layout).
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    bool isRect() const override { return true; }
    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v) { DrawChanges::Set(anchorMin_, v); }
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v) { DrawChanges::Set(anchorMax_, v); }
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v) { DrawChanges::Set(pivot_, v); }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v) { DrawChanges::Set(sizeDelta_, v); }
    Vector2 anchoredPosition() const { return {localPosition().x, localPosition().y}; }
    void set_anchoredPosition(Vector2 v) { set_localPosition({v.x, v.y, localPosition().z}); }
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);
    // The rectangle in local space (pivot at the origin). A root rectangle spans the screen.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);

private:
    friend class GameObject;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    bool isActiveAndEnabled() const;

    // Starts a routine on this behaviour and runs it at once up to its first wait.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();
    int runningRoutineCount() const;

    // Calls `fn` after `delay` seconds of scaled time, then every `rate` seconds when rate > 0.
    void InvokeRepeating(std::function<void()> fn, double delay, double rate);
    void Invoke(std::function<void()> fn, double delay) { InvokeRepeating(std::move(fn), delay, 0); }
    void CancelInvoke();

    // Messages sent to this behaviour's scene object by name (object name, method name, one text).
    void RegisterMessage(std::string method, std::function<void(const std::string&)> handler);
    bool HandlesMessage(std::string_view method) const;

protected:
    Behaviour() = default;
    void CopyFrom(const Component& original, const CopyMap& map) override;
    // Lifecycle hooks, called by the engine on the main thread.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The base per-frame hooks do nothing and tell the engine so: it passes the behaviour by in that
    // phase from then on. An override therefore does not call them.
    virtual void Update() { idleHooks_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool focus) {}
    virtual void OnApplicationPause(bool pause) {}
    virtual void OnApplicationQuit() {}
    virtual void OnLevelWasLoaded(int level) {}

    void OnComponentDestroyed() override;

private:
    friend class Engine;
    friend class GameObject;
    enum : uint8_t { kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4 };
    uint8_t idleHooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    std::vector<std::shared_ptr<RoutineRoot>> routines_;
    struct Invocation {
        std::function<void()> fn;
        double due;
        double rate;
    };
    std::vector<Invocation> invocations_;
    std::map<std::string, std::function<void(const std::string&)>, std::less<>> messages_;
};

// Whose scene objects are being made: 0 for the engine and the framework, otherwise the mark of the
// script machine that is running (set by the Lua bridge), so that a machine's objects can go with it.
class ObjectCreator {
public:
    static int Current() { return current_; }
    static void Set(int creator) { current_ = creator; }
    // Objects made in this scope are the framework's own, even when a script asked for them (a manager
    // made on first use, a helper object shared by every caller).
    class Framework {
    public:
        Framework() : previous_(current_) { current_ = 0; }
        ~Framework() { current_ = previous_; }
        Framework(const Framework&) = delete;
        Framework& operator=(const Framework&) = delete;

    private:
        int previous_;
    };

private:
    static inline thread_local int current_ = 0;
};

// Marks a component kind that works on a UI rectangle (graphics, masks, scroll views, layout): adding
// one to an object with a plain transform turns the transform into a rectangle first.
class RequiresRectTransform {};

class GameObject : public Object {
public:
    // Creates a scene object in the active scene, with a plain transform or a UI rectangle.
    static GameObject* Create(std::string name = "New Game Object");
    static GameObject* CreateUI(std::string name = "New Game Object");
    // An active scene object by name, or by path "a/b/c" from a root object.
    static GameObject* Find(std::string_view nameOrPath);
    // A copy of `original` with its components and children, in the active scene (under `parent` when
    // given). The copies keep their names and local values; with `worldPositionStays` the copy keeps
    // the original's world position instead. Components of a kind that cannot be copied are left out
    // with a warning. Hooks run once the whole copy exists, as for a template. Null for a destroyed one.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);

    Transform* transform() const { return transform_; }
    RectTransform* rectTransform() const;
    // Turns a plain transform into a UI rectangle in place: parent, sibling place, children and local
    // values stay; the old transform reads as destroyed. Gives the existing rectangle when there is one.
    RectTransform* MakeRectTransform();
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    std::string sceneName() const;
    bool persistent() const;
    // The ObjectCreator mark current when the object was made.
    int creator() const { return creator_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        if constexpr (std::is_base_of_v<RequiresRectTransform, T>) MakeRectTransform();
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    std::vector<Component*> components() const;

    // Delivers a message to every behaviour of this object that registered the method; false if none.
    bool SendMessage(std::string_view method, const std::string& text);

protected:
    void DestroyNow() override;

private:
    friend class Engine;
    friend class Transform;
    friend class Object;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::shared_ptr<Component> c);
    void RemoveComponent(Component* c);
    void SetActiveRecursive(bool wasActive);

    std::vector<std::shared_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    int sceneId_ = 0;
    int creator_ = ObjectCreator::Current();
};

// Object.Instantiate's redirection: an object of the copied tree stands for its copy, any other for
// itself (a copy inside a dialog keeps pointing at the dialog's copy, one outside at the original).
class CopyMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? const_cast<Object*>(original) : it->second;
    }
    template <class T>
    T* operator()(T* original) const {
        return original ? dynamic_cast<T*>(Find(original)) : nullptr;
    }
    template <class T>
    Handle<T> operator()(const Handle<T>& original) const {
        return Handle<T>((*this)(original.get()));
    }

private:
    std::map<const Object*, Object*> map_;
};

// The body most CopyFrom overrides share: the listed members of `original`, which is of the same kind
// as `self`, copied over as they are (CopyMembers) or as references redirected through `map`
// (CopyMapped).
template <class T, class... Members>
void CopyMembers(T& self, const Component& original, Members... members) {
    const auto& o = static_cast<const T&>(original);
    ((self.*members = o.*members), ...);
}
template <class T, class... Members>
void CopyMapped(T& self, const Component& original, const CopyMap& map, Members... members) {
    const auto& o = static_cast<const T&>(original);
    ((self.*members = map(o.*members)), ...);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children()) {
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

}  // namespace vanto
