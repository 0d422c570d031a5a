// Mixes: two special chips swapped together do not trade places; the chip of the kind that
// leads the pair takes the other's cell, the other vanishes, and the leader runs the
// combined effect named in the mix table (Mix, session_types.h).
#pragma once

class Chip;

namespace session {

// Runs the mix of two special chips after a has flown onto b.
void MixChips(Chip* a, Chip* b);

}  // namespace session
