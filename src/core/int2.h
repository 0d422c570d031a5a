// A cell coordinate on the board: x grows to the right, y grows upwards.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/side.h"

namespace Tamsel::Utils {

struct int2 {
    int32_t x = 0;
    int32_t y = 0;

    constexpr int2() = default;
    constexpr int2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    static const int2 right, up, left, down;
    // Stands for "no coordinate": no board of at most 12 x 12 cells can hold it.
    static const int2 Null;

    constexpr bool operator==(const int2&) const = default;
    constexpr int2 operator+(int2 o) const {
        return {int32_t(uint32_t(x) + uint32_t(o.x)), int32_t(uint32_t(y) + uint32_t(o.y))};
    }
    constexpr int2 operator-(int2 o) const {
        return {int32_t(uint32_t(x) - uint32_t(o.x)), int32_t(uint32_t(y) - uint32_t(o.y))};
    }
    int2 operator+(Side side) const;
    int2 operator-(Side side) const;
    constexpr int2 operator*(int32_t k) const {
        return {int32_t(uint32_t(x) * uint32_t(k)), int32_t(uint32_t(y) * uint32_t(k))};
    }

    // True when min_x <= x <= max_x and min_y <= y <= max_y.
    constexpr bool IsItHit(int min_x, int min_y, int max_x, int max_y) const {
        return min_x <= x && x <= max_x && min_y <= y && y <= max_y;
    }
    constexpr int2 GetClone() const { return *this; }
    // "(3, -1)"
    std::string ToString() const;
    // x + y with 32-bit wrap-around.
    constexpr int32_t GetHashCode() const { return int32_t(uint32_t(x) + uint32_t(y)); }
};

constexpr int2 operator*(int32_t k, int2 a) {
    return a * k;
}

inline constexpr int2 int2::right{1, 0};
inline constexpr int2 int2::up{0, 1};
inline constexpr int2 int2::left{-1, 0};
inline constexpr int2 int2::down{0, -1};
inline constexpr int2 int2::Null{INT32_MIN, INT32_MIN};

}  // namespace Tamsel::Utils

template <>
struct std::hash<Tamsel::Utils::int2> {
    size_t operator()(const Tamsel::Utils::int2& v) const noexcept {
        return static_cast<size_t>(static_cast<uint32_t>(v.GetHashCode()));
    }
};
