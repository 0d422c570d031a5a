/*
 * Builds both effects by placing shifted, recoloured copies of the quads before the originals in
 * the list. Shadow asks AddCopies for one copy and Outline for four, one towards each diagonal.
 */
#include "engine/ui/shadow.h"

#include "engine/component_registry.h"

namespace engine {

void Shadow::AddCopies(std::vector<UIQuad>& quads, const std::vector<Vector2>& offsets) const {
    std::vector<UIQuad> out;
    out.reserve(quads.size() * (offsets.size() + 1));
    for (Vector2 offset : offsets)
        for (UIQuad q : quads) {
            for (UIVertex& v : q.v) {
                v.position += offset;
                // With a vertex alpha of 0.5 and an effect alpha of 0.5 the copy gets 0.25, so it
                // fades along with the text.
                float a = useGraphicAlpha ? v.color.a : 1.0f;
                v.color = {effectColor.r, effectColor.g, effectColor.b, effectColor.a * a};
            }
            out.push_back(q);
        }
    out.insert(out.end(), quads.begin(), quads.end());
    quads = std::move(out);
}

void Shadow::ModifyMesh(std::vector<UIQuad>& quads) {
    AddCopies(quads, {effectDistance});
}

void Outline::ModifyMesh(std::vector<UIQuad>& quads) {
    Vector2 d = effectDistance;
    AddCopies(quads, {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}});
}

DEWDROP_COMPONENT(Shadow)
DEWDROP_COMPONENT(Outline)

}  // namespace engine
