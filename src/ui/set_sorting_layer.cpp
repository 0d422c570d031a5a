#include "ui/set_sorting_layer.h"

#include "engine/component_registry.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

DEWDROP_COMPONENT(SetSortingLayer)

namespace {
// The object's own renderer: the first one that is neither particles nor a trail.
engine::Renderer* MeshRenderer(const engine::GameObject* o) {
    for (engine::Renderer* r : o->GetComponents<engine::Renderer>())
        if (!dynamic_cast<engine::ParticleSystem*>(r) && !dynamic_cast<engine::LineRenderer*>(r))
            return r;
    return nullptr;
}
}  // namespace

void SetSortingLayer::Refresh() {
    engine::Renderer* r = nullptr;
    switch (type) {
        case Type::Mesh:
            r = MeshRenderer(gameObject());
            break;
        case Type::Particle:
            r = GetComponent<engine::ParticleSystem>();
            break;
        case Type::Trail:
            // Trails are drawn by the line renderer.
            r = GetComponent<engine::LineRenderer>();
            break;
    }
    if (!r) return;
    r->sortingLayerName = sortingLayerName;
    r->sortingOrder = sortingOrder;
}
