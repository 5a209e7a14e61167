#pragma once
// The root of every engine object: a name, an instance id and destruction.
//
// The engine owns every scene object; components are owned by their scene object. Code holds raw
// pointers for the duration of a call and `Handle<T>` across frames.
#include <memory>
#include <string>

namespace vanto {

class Engine;
class GameObject;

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

}  // namespace vanto
