// The memory probe: this program started again with the flag below plays a level in a
// window, waits until its board is settled on the screen, swipes over it for a while as a
// hand would, closes the window and prints the peak and the last resident memory.
#pragma once

namespace bench {

inline constexpr const char* kMemoryProbeFlag = "--memory-probe";

// The probe's whole work; the exit code.
int RunMemoryProbe(int level, int width, int height, double seconds);

}  // namespace bench
