/*
 * Only registers the mask component, which has no fields.
 */
#include "engine/ui/rect_mask.h"

#include "engine/component_registry.h"

namespace engine {
DEWDROP_COMPONENT(RectMask2D)
}
