/*
 * Folds the size and the drawn content of a draw list into one 64-bit number, item by item, so the
 * order of items counts.
 */
#include "engine/render/draw_list.h"

#include <cstring>

namespace engine {

namespace {
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T>
    void Value(const T& v) {
        // Hashes the raw bytes, so T must have no padding, and 0.0 and -0.0 differ.
        Bytes(&v, sizeof v);
    }
};
}  // namespace

uint64_t DrawList::Hash() const {
    Fnv f;
    f.Value(width);
    f.Value(height);
    for (const DrawItem& item : items) {
        f.Value(item.kind);
        // The address stands for the picture, so hashes compare only within one run.
        const void* image = item.image.get();
        f.Value(image);
        if (item.kind == DrawKind::Clear) {
            f.Value(item.clearColor);
            continue;
        }
        f.Value(item.clipped);
        if (item.clipped) f.Value(item.clip);
        for (const DrawVertex& v : item.v) {
            f.Value(v.position);
            f.Value(v.uv);
            f.Value(v.color);
        }
    }
    return f.h;
}

}  // namespace engine
