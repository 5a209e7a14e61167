/*
 * Plain float value types for positions, colours and rectangles, with operators that return new
 * values and leave their operands alone. Nearly everything is constexpr and members start at zero,
 * except a colour's alpha.
 */
#pragma once
// Value types shared by the engine and the framework.
#include <cmath>

namespace vanto {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float k) const { return {x * k, y * k}; }
    // Compares floats exactly, with no tolerance, so results that differ by rounding are unequal
    // and NaN never equals itself.
    constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // z may be left out, so a 2D position needs just two arguments.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float k) const { return {x * k, y * k, z * k}; }
    constexpr bool operator==(const Vector3&) const = default;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

struct Color {
    // Alpha defaults to 1, so a default Color is opaque black, not clear().
    float r = 0, g = 0, b = 0, a = 1;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // Half-open: with x = 0 and width = 10, 0 is inside and 10 is not, so touching rectangles
    // share no point. A zero or negative size contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace vanto
