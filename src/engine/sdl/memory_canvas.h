// The window's painter drawing into a picture in memory on SDL's software renderer: the
// same drawing path as a window without a GPU, with no display needed (tests of the
// painter, pictures made off screen).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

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
    void Paint(const DrawList& list);
    // Red, green and blue of a pixel of the last painting (x right, y down).
    std::array<int, 3> At(int x, int y) const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace engine
