#include "core/utils.h"

#include <cmath>
#include <cstdio>

#include "engine/time.h"

namespace Tamsel::Utils {

namespace {
struct SideRow {
    int2 offset;
    // A slanted side splits into both parts (TopRight gives Right and Top); a straight one has
    // Null for the part it lacks.
    Side mirror, horizontal, vertical;
    float angle;
    const char* name;
};

// Indexed by the side's number; values outside 1..8 read row 0 (Null).
constexpr SideRow kSides[9] = {
    {{0, 0}, Side::Null, Side::Null, Side::Null, 0, "Null"},
    {{0, 1}, Side::Bottom, Side::Null, Side::Top, 90, "Top"},
    {{0, -1}, Side::Top, Side::Null, Side::Bottom, 270, "Bottom"},
    {{1, 0}, Side::Left, Side::Right, Side::Null, 0, "Right"},
    {{-1, 0}, Side::Right, Side::Left, Side::Null, 180, "Left"},
    {{1, 1}, Side::BottomLeft, Side::Right, Side::Top, 45, "TopRight"},
    {{-1, 1}, Side::BottomRight, Side::Left, Side::Top, 135, "TopLeft"},
    {{1, -1}, Side::TopLeft, Side::Right, Side::Bottom, 315, "BottomRight"},
    {{-1, -1}, Side::TopRight, Side::Left, Side::Bottom, 225, "BottomLeft"},
};

const SideRow& RowOf(Side side) {
    auto v = static_cast<int32_t>(side);
    return kSides[(v >= 1 && v <= 8) ? v : 0];
}
}  // namespace

const char* SideName(Side side) {
    return RowOf(side).name;
}

int2 int2::operator+(Side side) const {
    return *this + Utils::SideOffset(side);
}
int2 int2::operator-(Side side) const {
    return *this - Utils::SideOffset(side);
}

std::string int2::ToString() const {
    // Two 11-character numbers, the punctuation and the terminator need 27 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", static_cast<int>(x), static_cast<int>(y));
    return text;
}

int2 Utils::SideOffset(Side side) {
    return RowOf(side).offset;
}
Side Utils::MirrorSide(Side side) {
    return RowOf(side).mirror;
}
Side Utils::SideHorizontal(Side side) {
    return RowOf(side).horizontal;
}
Side Utils::SideVertical(Side side) {
    return RowOf(side).vertical;
}
float Utils::SideToAngle(Side side) {
    return RowOf(side).angle;
}

Side Utils::RotateSide(Side side, int steps) {
    // The place of each side in allSides, by the side's number (Null and others: -1).
    static constexpr std::array<int, 9> place = [] {
        std::array<int, 9> p{};
        p.fill(-1);
        for (int i = 0; i < 8; ++i)
            p[static_cast<size_t>(allSides[static_cast<size_t>(i)])] = i;
        return p;
    }();
    // A negative number becomes huge as size_t, so the one bound check covers both ends.
    const auto number = static_cast<size_t>(side);
    int index = number < place.size() ? place[number] : -1;
    int n = (index + steps) % 8;
    // The remainder keeps the sign: Top (0) turned by -1 gives -1, then 7, TopLeft. Null starts at
    // -1, so one step gives Top.
    if (n < 0) n += 8;
    return allSides[static_cast<size_t>(n)];
}

engine::Routine Utils::WaitFor(std::function<bool()> condition, float delay) {
    float held = 0;
    while (true) {
        // Tested before this frame's time is added: with delay 0.5 and 0.2 s frames, held reaches
        // 0.6 in the third frame and the routine ends in the fourth.
        if (held > delay) co_return;
        if (condition())
            held += engine::Time::deltaTime;
        else
            held = 0;
        co_await engine::NextFrame();
    }
}

std::string Utils::ToTimerFormat(float seconds) {
    // Rounding up before the split carries into the minutes: 59.2 becomes 60 and shows 01:00, not
    // 00:60.
    double total = std::ceil(static_cast<double>(seconds));
    double minutes = std::floor(total / 60);
    double rest = std::floor(total - minutes * 60);
    // Each part at least two digits, padded with a leading "0"; minutes are not capped.
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(rest));
    return text;
}

}  // namespace Tamsel::Utils
