// The hits that matches, bombs, mixes and boosters deal to a cell: the jelly under it and
// the blocker in it, and with `radius` also the blockers and stones beside it. The field
// assistant's entry points of the same names forward here.
#pragma once

#include "core/int2.h"

// Takes one layer off the jelly of the cell at `coord`; nothing when there is no cell or
// no jelly.
void JellyCrush(Tamsel::Utils::int2 coord);

// Hits the blocker of the cell at `coord`. With `radius`, first hits the blockers of the
// four straight neighbours that can be worn down from beside (not branches) and destroys
// the stones there. An unforced hit counts once per event for each blocker.
void BlockCrush(Tamsel::Utils::int2 coord, bool radius, bool force);
