// Small vector and colour types used by positions, sizes and tints across the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vector2 operator/(float k) const { return {x / k, y / k}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float k) { return *this = *this * k; }
    // Two vectors are equal when they are closer than 1e-5 (squared distance below 1e-10).
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // A vector of length 1e-5 or less gives the zero vector instead of being divided by almost
    // nothing, so callers must expect a result with no direction.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Clamping keeps the result between the two ends: a t of 1.5 counts as 1.
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    static Vector2 MoveTowards(Vector2 from, Vector2 to, float maxStep) {
        Vector2 d = to - from;
        float m = d.magnitude();
        // Returning `to` itself ends the movement exactly on the target instead of overshooting.
        // The test for zero matters when maxStep is negative, where the first test fails and the
        // division below would be by zero.
        if (m <= maxStep || m == 0) return to;
        // From (0, 0) to (3, 4) the distance is 5, so a step of 2 gives (1.2, 1.6).
        return from + d / m * maxStep;
    }
};
constexpr Vector2 operator*(float k, Vector2 v) {
    return v * k;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Deliberately not explicit: a Vector2 can be passed wherever a Vector3 is expected and lands
    // on z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float k) const { return {x * k, y * k, z * k}; }
    constexpr Vector3 operator/(float k) const { return {x / k, y / k, z / k}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float k) { return *this = *this * k; }
    // The same tolerance as for Vector2, with z counted. Closeness does not chain: a == b and b ==
    // c do not imply a == c.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    constexpr Vector2 xy() const { return {x, y}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    // Without the clamp, a t outside 0..1 carries on along the line: 1.2 ends a fifth of the way
    // beyond b.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep) {
        Vector3 d = to - from;
        float m = d.magnitude();
        if (m <= maxStep || m == 0) return to;
        return from + d / m * maxStep;
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
};
constexpr Vector3 operator*(float k, Vector3 v) {
    return v * k;
}

// The default is opaque white, which leaves the other colour unchanged when two are multiplied.
// Channels are not clamped, so sums of work on them may leave 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Compares channels exactly, unlike the vectors, so two colours that differ only by rounding
    // are unequal.
    bool operator==(const Color&) const = default;

    // Alpha is blended as a channel of its own, without weighting the others: halfway from white()
    // to clear() is (0.5, 0.5, 0.5, 0.5), darker as well as more transparent.
    static Color Lerp(Color x, Color y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    // "#rrggbb" or "#rrggbbaa"; anything else gives opaque white.
    static Color FromHex(const char* text);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    // An empty range gives 0 rather than a division by zero. A reversed range works too: a = 10, b
    // = 0, v = 2.5 gives -7.5 / -10 = 0.75.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Expects a step of zero or more; a negative one moves away from the target. From 5 to 0 in steps
// of 2 the values are 3, 1, 0.
inline float MoveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}
// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(double v) {
    // The halves go to the even neighbour because nearbyint follows the current rounding mode,
    // which is that one by default. The rounded value must fit an int, or the cast is undefined.
    return static_cast<int>(std::nearbyint(v));
}
inline int FloorToInt(float v) {
    // The floor comes before the cast because a cast alone cuts towards zero: -0.5 gives -1 here,
    // not 0.
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
// Wraps t into the range from 0 up to a positive length, negative values included: t = -1 with
// length 3 gives -1 + 3 = 2. A length of zero gives no usable number.
inline float Repeat(float t, float length) {
    return t - std::floor(t / length) * length;
}
inline float PingPong(float t, float length) {
    // One trip up and back takes twice the length, and the next line folds the second half down
    // again: t = 4 with length 3 stays 4, then becomes 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2);
    return length - std::abs(t - length);
}
}  // namespace Mathf

}  // namespace engine
