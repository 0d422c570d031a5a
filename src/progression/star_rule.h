// The one star rule of the game: a score earns a star when it reaches the star's threshold.
// The score bar in play, the result popups and the level map all count stars through it, so
// a level won with exactly a star's score shows that star everywhere.
#pragma once

#include <cstdint>

#include "level/level_profile.h"

namespace StarRule {

// Whether `score` earns the star of `threshold` (the shown score of the bar may be fractional).
inline bool Reached(double score, int32_t threshold) {
    return score >= threshold;
}

// The stars a score earns on a level, 0 to 3.
inline int32_t Count(const LevelProfile& level, double score) {
    int32_t stars = 0;
    for (int32_t threshold : {level.firstStarScore, level.secondStarScore, level.thirdStarScore})
        if (Reached(score, threshold)) ++stars;
    return stars;
}

}  // namespace StarRule
