// The eight directions to a cell's neighbours, plus Null. The numbers are stored in level
// files and must never change.
#pragma once

#include <cstdint>

namespace Tamsel::Utils {

enum class Side : int32_t {
    Null = 0,
    Top = 1,
    Bottom = 2,
    Right = 3,
    Left = 4,
    TopRight = 5,
    TopLeft = 6,
    BottomRight = 7,
    BottomLeft = 8,
};

// The side's name as level files and object names write it ("TopRight"); "Null" for
// values outside 1..8.
const char* SideName(Side side);

}  // namespace Tamsel::Utils
