/*
 * Parses hex colour text into channels from 0 to 1.
 */
#include "engine/math.h"

#include <cstdio>
#include <cstring>

namespace engine {

Color Color::FromHex(const char* text) {
    if (!text || text[0] != '#') return white();
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return white();
    // Alpha starts at 255 because six digits fill only the first three entries: "#ff0000" becomes
    // 1, 0, 0, 1.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char part[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(part, &end, 16));
        if (*end) return white();
    }
    return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

}  // namespace engine
