// Direction arithmetic, the fixed direction lists, random picks, the "wait until quiet"
// routine and the timer text used all over the board and the interface.
#pragma once

#include <array>
#include <functional>
#include <iterator>
#include <string>

#include "core/int2.h"
#include "core/side.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene_state.h"

namespace Tamsel::Utils {

class Utils {
  public:
    // Clockwise ring starting at Top; loops that stop at the first hit depend on this order.
    static constexpr std::array<Side, 8> allSides = {
        Side::Top,    Side::TopRight,   Side::Right, Side::BottomRight,
        Side::Bottom, Side::BottomLeft, Side::Left,  Side::TopLeft};
    static constexpr std::array<Side, 4> straightSides = {Side::Top, Side::Bottom, Side::Right,
                                                          Side::Left};
    static constexpr std::array<Side, 4> slantedSides = {Side::TopLeft, Side::TopRight,
                                                         Side::BottomRight, Side::BottomLeft};

    static int2 SideOffset(Side side);
    static int SideOffsetX(Side side) { return SideOffset(side).x; }
    static int SideOffsetY(Side side) { return SideOffset(side).y; }
    static Side MirrorSide(Side side);
    static Side SideHorizontal(Side side);
    static Side SideVertical(Side side);
    // Degrees counter-clockwise from Right.
    static float SideToAngle(Side side);
    // `steps` places further along allSides; positive steps turn clockwise.
    static Side RotateSide(Side side, int steps);

    // A uniformly chosen element in the collection's own order; the default value when empty.
    template <typename Collection>
    static auto GetRandom(const Collection& collection) ->
        typename std::iterator_traits<decltype(std::begin(collection))>::value_type {
        using V = typename std::iterator_traits<decltype(std::begin(collection))>::value_type;
        auto count = std::distance(std::begin(collection), std::end(collection));
        if (count <= 0) return V{};
        int index = engine::Random::Range(0, static_cast<int>(count));
        auto it = std::begin(collection);
        std::advance(it, index);
        return *it;
    }

    // Ends once `condition` has held without a break for strictly more than `delay` seconds
    // of frame time; never ends in the frame it starts.
    static engine::Routine WaitFor(std::function<bool()> condition, float delay);

    // "mm:ss" of the time rounded up to whole seconds; minutes are not capped (6000 -> 100:00).
    static std::string ToTimerFormat(float seconds);

    // What the level in play is waiting for, shown by labels while it waits; "" otherwise.
    static inline thread_local engine::SceneLocal<std::string> waitingStatus;

    static engine::Vector2 Vector3to2(engine::Vector3 v) { return {v.x, v.y}; }
};

class EasingFunctions {
  public:
    // Quadratic ease-in-out: 0 -> 0, 0.5 -> 0.5, 1 -> 1, flat at both ends.
    static float easeInOutQuad(float t) { return t < 0.5f ? 2 * t * t : (4 - 2 * t) * t - 1; }
};

}  // namespace Tamsel::Utils
