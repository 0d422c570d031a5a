#include "engine/render/renderer.h"

#include "engine/render/layers.h"

namespace engine {

int Renderer::sortingLayerID() const { return SortingLayers::IndexOf(sortingLayerName); }

}  // namespace engine
