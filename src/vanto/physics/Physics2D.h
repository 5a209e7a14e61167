#pragma once
// 2D physics: layer masks, the world's settings and stepping, and overlap queries.
//
// One world per engine, created with the first body or collider. A persistent scene object
// "[Physics2D]" steps it at every fixed step (after syncing moved transforms into it) and writes the
// positions and rotations of moving bodies back to their transforms. World units are transform units
// divided by `unitsPerMeter` (1 by default; a UI laid out in pixels may set 100 so that bodies keep
// the solver's usual sizes and speeds). Rotation is the z Euler angle, summed up the hierarchy.
#include <string>
#include <vector>

#include "vanto/core/Math.h"

namespace vanto {

class Collider2D;

// A set of object layers (bit i: layer i).
struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(value) >> layer & 1u);
    }
};

class Physics2D {
public:
    static constexpr int AllLayers = -1;

    static Vector2 gravity();
    static void set_gravity(Vector2 g);
    static float unitsPerMeter();
    static void set_unitsPerMeter(float u);
    // False: the fixed steps leave the world alone and only `Simulate` moves it.
    static bool autoSimulation();
    static void set_autoSimulation(bool on);

    // Advances the world by `step` seconds now (transforms synced in before and out after).
    static void Simulate(float step);
    // Pushes moved transforms, changed shapes and activity into the world without stepping.
    static void SyncTransforms();

    // Every enabled collider on an active object of `layerMask` that overlaps the circle, in the
    // order the world's broad phase reports them. Transforms are synced first.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int layerMask = AllLayers);
    // The first of them, or null.
    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = AllLayers);
    // Colliders containing the point.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = AllLayers);
};

// Registers the template component factories "Rigidbody2D" and "BoxCollider2D".
//   Rigidbody2D:   bodyType ("Dynamic", "Kinematic", "Static"), mass, useAutoMass, drag,
//                  angularDrag, gravityScale, simulated
//   BoxCollider2D: size [w, h], offset [x, y], isTrigger, density, enabled
void RegisterPhysicsComponents();

}  // namespace vanto
