// The values the parts of the session hand each other: a match found on the board, a swap
// the player could make, and the rule tables as the project file authors them (special-chip
// combinations, chip kinds, blocker kinds, mixes). The session names them again as
// SessionAssistant::Solution, ::Move, ::Mix ..., the names the rest of the game uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "chips/chip_logic.h"
#include "core/int2.h"
#include "core/pair.h"

namespace session {

using int2 = Tamsel::Utils::int2;

// One match found around one cell.
struct Solution {
    int32_t count = 0;      // chips in `chips`
    int32_t potential = 0;  // sum of the chips' potentials: how much the match helps
    int32_t id = 0;         // colour of the match
    // The origin chip first; then the right and left runs (nearest first), then the
    // upward and downward runs; for a square, the other cells in the order found.
    ChipList chips;
    int32_t x = 0, y = 0;  // the origin cell
    bool v = false;        // holds a column of at least three through the origin
    bool h = false;        // holds a row of at least three through the origin
    bool q = false;        // a square match
};

// One rule for turning a match into a special chip.
struct Combinations {
    int32_t priority = 0;  // lower values are tried first
    std::string chip;      // the kind to create, a name in chipInfos
    bool horizontal = true;
    bool vertical = true;
    bool square = false;
    int32_t minCount = 4;

    template <typename V>
    void Fields(V& v) {
        v("priority", priority);
        v("chip", chip);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("square", square);
        v("minCount", minCount);
    }
    const char* typeName() const { return "a combination"; }
};

// One chip kind the piece factory can make.
struct ChipInfo {
    std::string name;         // the kind's name, e.g. "SimpleChip"
    std::string contentName;  // base key of its templates
    bool color = true;        // one template per colour: contentName + colour name
    std::string shirtName;

    template <typename V>
    void Fields(V& v) {
        v("name", name);
        v("contentName", contentName);
        v("color", color);
        v("shirtName", shirtName);
    }
    const char* typeName() const { return "a chip kind"; }
};

// One blocker kind.
struct BlockInfo {
    std::string name;
    std::string contentName;
    std::string shirtName;
    int32_t levelCount = 0;
    bool chip = false;

    template <typename V>
    void Fields(V& v) {
        v("name", name);
        v("contentName", contentName);
        v("shirtName", shirtName);
        v("levelCount", levelCount);
        v("chip", chip);
    }
    const char* typeName() const { return "a blocker kind"; }
};

// One swap the player could make.
struct Move {
    int2 from;                         // the first cell
    int2 to;                           // its neighbour to the right or above
    std::optional<Solution> solution;  // the better of the matches the swap makes
    int32_t potencial = 0;             // both matches' potentials, +100 for a mix
};

// Two kinds of special chip that set off a combined effect when swapped together.
struct Mix {
    Tamsel::Utils::StringPair pair;  // pair.a names the kind that performs the mix
    std::string function;            // the message sent to that chip

    bool Compare(const std::string& a, const std::string& b) const;
    // The first entry of the table of the session in play for the two kinds, in either
    // order.
    static const Mix* FindMix(const std::string& a, const std::string& b);
    static bool ContainsThisMix(const std::string& a, const std::string& b);
};

}  // namespace session
