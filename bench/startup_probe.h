// The start-up probe: this program started again with the flag below loads the game as the
// window does (content, sounds, player data, the game scene), runs and draws its first
// frame at 720 x 1280 on the software surface, prints "frame" and ends.
#pragma once

namespace bench {

inline constexpr const char* kStartupProbeFlag = "--startup-probe";

// The probe's whole work; the exit code.
int RunStartupProbe();

}  // namespace bench
