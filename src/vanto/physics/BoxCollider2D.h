/*
 * Adds a size to the base collider and builds the matching fixture; the size is in local units,
 * before object scale and units per metre are applied.
 */
#pragma once
// A box-shaped 2D collider, centred on its offset.
#include "vanto/physics/Collider2D.h"

namespace vanto {

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void set_size(Vector2 s);

protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<BoxCollider2D>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

private:
    b2Fixture* CreateFixture(b2Body* body, Vector2 scale, float unitsPerMeter) override;
    Vector2 size_{1, 1};
};

}  // namespace vanto
