/*
 * Searches a cell's tags; a null list counts as empty.
 */
#include "level/slot_settings.h"

#include <algorithm>

bool SlotSettings::HasTag(const std::string& tag) const {
    return tags && std::find(tags->begin(), tags->end(), tag) != tags->end();
}
