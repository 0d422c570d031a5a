/*
 * Encodes a clip as a 44-byte RIFF header followed by 16-bit samples, with each number written low
 * byte first by Put, whatever the host's byte order.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace engine {

namespace {
void Put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xff));
}
}  // namespace

bool WriteWav(const std::filesystem::path& file, const SoundClip& clip) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    uint32_t data = uint32_t(clip.samples.size() * 2);
    out.write("RIFF", 4);
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, kSampleRate, 4);
    Put(out, kSampleRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, data, 4);
    // Clamping before scaling keeps loud samples from wrapping round: 1.5 becomes 32767, and -1
    // becomes -32767, stored as bytes 01 80.
    for (float x : clip.samples)
        Put(out, uint32_t(uint16_t(int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767)))), 2);
    return bool(out);
}

}  // namespace engine
