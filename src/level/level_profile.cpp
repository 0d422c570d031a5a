/*
 * Copies a level profile and guards access to the six colour counts by index.
 */
#include "level/level_profile.h"

#include <cassert>

std::shared_ptr<LevelProfile> LevelProfile::GetClone() const {
    auto clone = std::make_shared<LevelProfile>(*this);
    clone->levelID = -1;
    return clone;
}

int32_t LevelProfile::GetTargetCount(int index) const {
    assert(index >= 0 && index < 6 && "colour index of countOfEachTargetCount out of range");
    // With NDEBUG defined the assert is gone, so this test alone keeps the array access in bounds.
    if (index < 0 || index >= 6) return 0;
    return (*countOfEachTargetCount)[index];
}

void LevelProfile::SetTargetCount(int index, int32_t value) {
    assert(index >= 0 && index < 6 && "colour index of countOfEachTargetCount out of range");
    if (index < 0 || index >= 6) return;
    (*countOfEachTargetCount)[index] = value;
}
