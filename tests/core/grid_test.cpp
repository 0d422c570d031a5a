// The grid coordinate, the eight directions and the unordered pairs that the board, walls
// and mixes are keyed by.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/int2.h"
#include "core/pair.h"
#include "core/side.h"
#include "core/utils.h"

using Tamsel::Utils::int2;
using Tamsel::Utils::Pair;
using Tamsel::Utils::Side;
using Tamsel::Utils::StringPair;
using Tamsel::Utils::Utils;

namespace {

// One row of the direction table. The value is a plain int, not a Side, so that rows can also hold
// numbers that name no direction, such as 9 or -1; the test casts it.
struct SideCase {
    int value;
    int2 offset;
    Side mirror, horizontal, vertical;
    float angle;
    const char* name;
};

// The whole direction table: level files store these numbers, walls and gravity arrows are
// turned by these angles.
const SideCase kSideTable[] = {
    {0, {0, 0}, Side::Null, Side::Null, Side::Null, 0, "Null"},
    {1, {0, 1}, Side::Bottom, Side::Null, Side::Top, 90, "Top"},
    {2, {0, -1}, Side::Top, Side::Null, Side::Bottom, 270, "Bottom"},
    {3, {1, 0}, Side::Left, Side::Right, Side::Null, 0, "Right"},
    {4, {-1, 0}, Side::Right, Side::Left, Side::Null, 180, "Left"},
    {5, {1, 1}, Side::BottomLeft, Side::Right, Side::Top, 45, "TopRight"},
    {6, {-1, 1}, Side::BottomRight, Side::Left, Side::Top, 135, "TopLeft"},
    {7, {1, -1}, Side::TopLeft, Side::Right, Side::Bottom, 315, "BottomRight"},
    {8, {-1, -1}, Side::TopRight, Side::Left, Side::Bottom, 225, "BottomLeft"},
    // Numbers outside 1..8 behave like Null everywhere.
    {9, {0, 0}, Side::Null, Side::Null, Side::Null, 0, "Null"},
    {-1, {0, 0}, Side::Null, Side::Null, Side::Null, 0, "Null"},
    {1000, {0, 0}, Side::Null, Side::Null, Side::Null, 0, "Null"},
};

}  // namespace

// The trace adds the row's number to each failure message, as all rows run through the same
// checks. The X and Y helpers are compared with the same offset as the pair, so the three cannot
// drift apart.
TEST(Side, EveryValueHasTheOffsetMirrorPartsAngleAndNameOfTheTable) {
    for (const auto& c : kSideTable) {
        SCOPED_TRACE("side " + std::to_string(c.value));
        Side s = static_cast<Side>(c.value);
        EXPECT_EQ(Utils::SideOffset(s), c.offset);
        EXPECT_EQ(Utils::SideOffsetX(s), c.offset.x);
        EXPECT_EQ(Utils::SideOffsetY(s), c.offset.y);
        EXPECT_EQ(Utils::MirrorSide(s), c.mirror);
        EXPECT_EQ(Utils::SideHorizontal(s), c.horizontal);
        EXPECT_EQ(Utils::SideVertical(s), c.vertical);
        EXPECT_FLOAT_EQ(Utils::SideToAngle(s), c.angle);
        EXPECT_STREQ(Tamsel::Utils::SideName(s), c.name);
    }
}

// Code that walks these lists depends on their order, so the entries are compared one by one. The
// ring runs clockwise from Top, while the straight list goes by opposite pairs: Top, Bottom, then
// Right, Left.
TEST(Side, FixedListsKeepTheirOrder) {
    const Side ring[] = {Side::Top,    Side::TopRight,   Side::Right, Side::BottomRight,
                         Side::Bottom, Side::BottomLeft, Side::Left,  Side::TopLeft};
    // This one is an ASSERT because the loop below reads eight entries; a shorter list has to end
    // the test before it is indexed.
    ASSERT_EQ(Utils::allSides.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Utils::allSides[i], ring[i]) << i;
    const Side straight[] = {Side::Top, Side::Bottom, Side::Right, Side::Left};
    const Side slanted[] = {Side::TopLeft, Side::TopRight, Side::BottomRight, Side::BottomLeft};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Utils::straightSides[i], straight[i]) << i;
        EXPECT_EQ(Utils::slantedSides[i], slanted[i]) << i;
    }
}

// With Top as 0 and TopLeft as 7 on the ring, a side moves to (index + steps) modulo 8, and the
// result is never negative. Left by 3 is 6 + 3 = 9, which wraps to 1, TopRight. Top by -9 gives 7,
// TopLeft, where the plain % of C++ would give -1. A side that is not on the ring counts as index
// -1, so 42 by 3 lands on 2, Right.
TEST(Side, RotationWalksTheClockwiseRingWithFloorModulo) {
    struct Case {
        Side side;
        int steps;
        Side expected;
    } cases[] = {
        {Side::Top, -1, Side::TopLeft},
        {Side::Left, 3, Side::TopRight},
        {Side::BottomLeft, 9, Side::Left},
        {Side::Top, 2, Side::Right},
        {Side::Top, -9, Side::TopLeft},
        {Side::Right, 16, Side::Right},
        {Side::Bottom, -2, Side::Right},
        {Side::TopLeft, 1, Side::Top},
        // Null sits before the ring's start: steps - 1, wrapped.
        {Side::Null, 1, Side::Top},
        {Side::Null, 0, Side::TopLeft},
        {static_cast<Side>(42), 3, Side::Right},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::RotateSide(c.side, c.steps), c.expected)
            << Tamsel::Utils::SideName(c.side) << " by " << c.steps;
}

// The ring has eight places, so four steps either way meet at the opposite side. Null is not in
// allSides and does not keep this rule: its mirror is Null, but turning it by 4 gives index 3,
// BottomRight.
TEST(Side, HalfATurnIsTheMirrorForEveryRealSide) {
    for (Side s : Utils::allSides) {
        EXPECT_EQ(Utils::RotateSide(s, 4), Utils::MirrorSide(s)) << Tamsel::Utils::SideName(s);
        EXPECT_EQ(Utils::RotateSide(s, -4), Utils::MirrorSide(s)) << Tamsel::Utils::SideName(s);
        EXPECT_EQ(Utils::SideOffset(Utils::MirrorSide(s)), Utils::SideOffset(s) * -1);
    }
}

// Adding a side adds its offset and subtracting takes it away: TopLeft is (-1, 1), so (2, 3)
// becomes (1, 4) or (3, 2).
TEST(Int2, SideArithmeticReachesTheNeighbour) {
    int2 a(2, 3);
    EXPECT_EQ(a + Side::TopLeft, int2(1, 4));
    EXPECT_EQ(a - Side::TopLeft, int2(3, 2));
    EXPECT_EQ(a + Side::Top, int2(2, 4));  // y grows upwards
    EXPECT_EQ(a + Side::Null, a);
    EXPECT_EQ(a + int2(-5, 1), int2(-3, 4));
    EXPECT_EQ(a - int2(2, 3), int2());
    EXPECT_EQ(a * 3, int2(6, 9));
    EXPECT_EQ(-2 * a, int2(-4, -6));
    EXPECT_EQ(int2::up + int2::right + int2::down + int2::left, int2(0, 0));
}

TEST(Int2, NullIsApartFromEveryBoardCoordinate) {
    EXPECT_EQ(int2::Null, int2::Null);
    EXPECT_EQ(int2::Null, int2::Null.GetClone());
    // The range reaches well past both edges of an 8 by 8 board, negative cells included. ASSERT
    // stops at the first clash instead of reporting up to 1521 of them.
    for (int x = -13; x <= 25; ++x)
        for (int y = -13; y <= 25; ++y)
            ASSERT_NE(int2(x, y), int2::Null) << x << "," << y;
    // Stepping from Null wraps instead of overflowing (the sanitizer would stop us here).
    EXPECT_NE(int2::Null - Side::Top, int2::Null);
    // Bottom's offset is (0, -1), so y goes one below INT32_MIN and comes round to INT32_MAX.
    EXPECT_EQ((int2::Null + Side::Bottom).y, INT32_MAX);
    EXPECT_EQ(int2::Null.ToString(), "(-2147483648, -2147483648)");
}

TEST(Int2, TextHashAndBounds) {
    EXPECT_EQ(int2(3, -1).ToString(), "(3, -1)");
    // The expected hash is the sum x + y, here 3 - 1 = 2. The next case passes the largest int and
    // has to wrap to the smallest.
    EXPECT_EQ(int2(3, -1).GetHashCode(), 2);
    EXPECT_EQ(int2(INT32_MAX, 1).GetHashCode(), INT32_MIN);

    // Both limits belong to the area, so a range of 0 to 8 accepts nine values on each axis and
    // first refuses 9 and -1.
    EXPECT_TRUE(int2(8, 0).IsItHit(0, 0, 8, 8));
    EXPECT_TRUE(int2(0, 8).IsItHit(0, 0, 8, 8));
    EXPECT_FALSE(int2(9, 0).IsItHit(0, 0, 8, 8));
    EXPECT_FALSE(int2(0, -1).IsItHit(0, 0, 8, 8));
    EXPECT_FALSE(int2::Null.IsItHit(0, 0, 8, 8));

    // Both cells hash to 3, so the map can keep them apart only through int2's equality.
    std::unordered_map<int2, int> slots;
    slots[int2(1, 2)] = 7;
    slots[int2(2, 1)] = 8;  // same hash, different cell
    EXPECT_EQ(slots.at(int2(1, 2)), 7);
    EXPECT_EQ(slots.at(int2(2, 1)), 8);
    EXPECT_EQ(slots.count(int2::Null), 0u);
}

TEST(Pair, EqualityAndHashIgnoreTheOrder) {
    StringPair ab("a", "b");
    EXPECT_EQ(ab, StringPair("b", "a"));
    // Equal pairs must hash alike, or an unordered container would look in the wrong bucket and
    // miss the reversed key.
    EXPECT_EQ(ab.GetHashCode(), StringPair("b", "a").GetHashCode());
    EXPECT_NE(ab, StringPair("a", "c"));
    // A pair of twins is compared from both sides, which catches an equality that only asks
    // whether each name of one pair occurs in the other.
    EXPECT_NE(ab, StringPair("a", "a"));
    EXPECT_NE(StringPair("a", "a"), StringPair("a", "b"));
    EXPECT_EQ(StringPair(), StringPair());
    EXPECT_NE(StringPair("Ab", "b"), StringPair("ab", "b"));  // ordinal, case matters
}

TEST(Pair, MixTableAndWallsFindTheEntryEitherWayRound) {
    std::unordered_map<StringPair, std::string> mixes;
    mixes[StringPair("CrossBomb", "SimpleBomb")] = "CrossBombMix";
    mixes[StringPair("SimpleBomb", "SimpleBomb")] = "BigBomb";
    ASSERT_EQ(mixes.size(), 2u);
    EXPECT_EQ(mixes.at(StringPair("SimpleBomb", "CrossBomb")), "CrossBombMix");
    // Writing through the reversed key has to replace the existing mix, so the size stays at 2.
    mixes[StringPair("SimpleBomb", "CrossBomb")] = "Replaced";
    EXPECT_EQ(mixes.size(), 2u);
    EXPECT_EQ(mixes.count(StringPair("CrossBomb", "ColorBomb")), 0u);

    // A wall is keyed by the two cells it stands between. Sharing just one cell, as (3, 3) with
    // (4, 3) does, is no match.
    std::unordered_set<Pair<int2>> walls;
    walls.insert(Pair<int2>(int2(3, 2), int2(3, 3)));
    EXPECT_EQ(walls.count(Pair<int2>(int2(3, 3), int2(3, 2))), 1u);
    EXPECT_EQ(walls.count(Pair<int2>(int2(3, 3), int2(4, 3))), 0u);
}
