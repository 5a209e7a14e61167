/*
 * Sets up a puzzle board and creates the screws that hold it. Start turns the layer mask into the
 * object's layer and adjusts the collider and body where they exist. CreateNail places a screw
 * from the template and gives it the layers it has to collide with, worked out from the same mask.
 * RegisterTemplateFactory fills both fields from template data.
 */
#include "zelua/ui/Wood.h"

#include <cstdint>
#include <stdexcept>

#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Rigidbody2D.h"
#include "zelua/ui/Nail.h"

namespace zelua::ui {

void Wood::Start() {
    auto mask = static_cast<uint32_t>(m_Layer.value);
    for (int i = 0; i < 32; ++i) {
        // The lowest set bit wins: a mask of 10 (bits 1 and 3) gives layer 1. An empty mask leaves
        // the object's layer as it is.
        if (mask >> i & 1u) {
            gameObject()->set_layer(i);
            break;
        }
    }
    if (auto* box = GetComponent<vanto::BoxCollider2D>()) {
        vanto::Rect r = gameObject()->rectTransform() ? gameObject()->rectTransform()->rect() : vanto::Rect{};
        // Three units smaller than the rectangle each way: 100 by 40 becomes 97 by 37.
        box->set_size({r.width - 3, r.height - 3});
    }
    if (auto* rb = GetComponent<vanto::Rigidbody2D>()) {
        rb->set_angularDrag(0.3f);
        rb->set_gravityScale(1);
        rb->set_drag(0.5f);
        rb->set_useAutoMass(true);
    }
}

vanto::GameObject* Wood::CreateNail(vanto::Transform* at) {
    if (vanto::Object::IsNull(at)) throw std::invalid_argument("CreateNail: the transform is null");
    if (!m_NailPrefab) throw std::invalid_argument("CreateNail: " + gameObject()->name() + " has no screw template");
    vanto::GameObject* go = m_NailPrefab->Instantiate(at);
    if (!go) throw std::runtime_error("CreateNail: the screw template could not be instantiated");
    // Zeroed while still a child of `at`, which puts the screw exactly on it. The move to at's
    // parent then keeps the world position, so these two steps can't be swapped.
    go->transform()->set_localPosition({0, 0, 0});
    go->transform()->SetParent(at->parent(), true);
    auto* nail = go->GetComponent<Nail>();
    if (!nail) throw std::runtime_error("CreateNail: the screw template has no Nail");
    // Every layer above the board's own: 2^i compared as signed 32-bit values, so bit 31 (negative)
    // never qualifies.
    for (int i = 0; i < 32; ++i) {
        auto bit = static_cast<int32_t>(1u << i);
        // Added to the bits the template already set. A board mask of 4 (bit 2) adds bits 3 to 30.
        if (bit > m_Layer.value) nail->m_CollisionLayer.value |= bit;
    }
    return go;
}

void Wood::RegisterTemplateFactory() {
    vanto::ComponentRegistry::Register(
        "Wood", [](vanto::GameObject& go, const vanto::TemplateFields& f, const vanto::TemplateContext& ctx) {
            auto* w = go.AddComponent<Wood>();
            w->m_Layer = f.GetInt("m_Layer", 0);
            // Without the reference, or when it resolves to another asset type, the template stays
            // null and CreateNail throws.
            if (auto ref = f.GetReference("m_NailPrefab"))
                w->m_NailPrefab = std::dynamic_pointer_cast<vanto::GameObjectTemplate>(
                    ctx.Resolve(*ref, vanto::AssetType::Template));
        });
}

}  // namespace zelua::ui
