// Paints a draw list into a picture in memory, for screenshots and tests: quads with
// bilinear texture sampling, blended in premultiplied alpha so picture edges stay clean.
#pragma once

#include "engine/render/draw_list.h"
#include "engine/sprite_library.h"

namespace engine {

// An opaque picture of the list's size (black where nothing was drawn).
SpriteImage RasterizeDrawList(const DrawList& list);

}  // namespace engine
