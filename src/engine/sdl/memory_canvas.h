// The window's painter drawing into a picture in memory on SDL's software renderer: the
// same drawing path as a window without a GPU, with no display needed (tests of the
// painter, pictures made off screen).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

class MemoryCanvas {
  public:
    MemoryCanvas(int width, int height);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // False when SDL could not make the surface or its renderer.
    bool ready() const;
    // Paints what changed since the last list, as the window does (everything when
    // `full`); false when nothing had to be painted.
    bool Paint(const DrawList& list, bool full = false);
    // The boxes the last Paint painted (x, y, w, h).
    std::vector<std::array<int, 4>> Painted() const;
    // Every pixel of the picture, rows from the top, four bytes each (a window's format).
    const uint8_t* pixels() const;
    size_t bytes() const;
    // Red, green and blue of a pixel of the last painting (x right, y down).
    std::array<int, 3> At(int x, int y) const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace engine
