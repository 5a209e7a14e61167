#pragma once
// The userdata behind a bound object as scripts hold it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vanto/core/ObjectBase.h"
#include "vanto/script/Registry.h"

struct lua_State;

namespace vanto::script::detail {

enum BoxKind : uint8_t { kRaw, kShared, kEngine, kValue };
// The userdata of a bound object. `ptr` points at the object as `cls`'s C++ type.
struct Box {
    const ClassInfo* cls;
    void* ptr;
    vanto::Object* eobj;  // engine object (engine boxes), checked for destruction
    BoxKind kind;
};
struct SharedBox : Box {
    std::shared_ptr<void> keep;
};
// Scene objects and components belong to the engine until destroyed, so a script refers to them
// weakly (a listener closure holding its own button must not keep it alive). Every other engine object
// a script receives (assets, sprites, textures, bundles) is held: the script is one of its holders, so
// it stays alive and counts as in use while the script keeps it.
struct EngineBox : Box {
    std::weak_ptr<vanto::Object> weak;
    std::shared_ptr<vanto::Object> hold;
};

// Our object userdata at `idx`, or null.
Box* ToBox(lua_State* L, int idx);
// The object, or null once an engine object has been destroyed.
inline void* Live(const Box* b) {
    if (b->kind == kEngine) {
        auto* e = static_cast<const EngineBox*>(b);
        if ((!e->hold && e->weak.expired()) || b->eobj->IsDestroyed()) return nullptr;
    }
    return b->ptr;
}
// `p` (as `from`) as a `to`, or null when `from` is not `to` or derived from it.
inline void* Upcast(const ClassInfo* from, void* p, const ClassInfo* to) {
    while (from && from != to) {
        p = from->toBase ? from->toBase(p) : p;
        from = from->Base();
    }
    return from ? p : nullptr;
}
Box* NewBox(lua_State* L, const ClassInfo* cls, BoxKind kind, size_t size);

}  // namespace vanto::script::detail
