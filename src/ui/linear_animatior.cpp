#include "ui/linear_animatior.h"

#include <cmath>

#include "engine/component_registry.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"

DEWDROP_COMPONENT(LinearAnimatior)

void LinearAnimatior::Recalculate() {
    const engine::Transform* t = transform();
    sizeXoffset = t->localScale.x;
    sizeYoffset = t->localScale.y;
    rotZoffset = t->localRotation;
    engine::Vector2 at = t->localPosition.xy();
    // An interface element is placed by its layout: it bobs around its anchored position.
    if (auto* r = GetComponent<engine::RectTransform>()) at = r->anchoredPosition;
    posXoffset = at.x;
    posYoffset = at.y;
}

void LinearAnimatior::Update() {
    const float t = engine::Time::unscaledTime;
    engine::Transform* tr = transform();
    if (rotZ)
        tr->localRotation =
            rotZoffset + std::sin(rotZfreq * (rotZphase + t)) * rotZampl + rotZvelocity * t;
    if (sizeX) tr->localScale.x = sizeXoffset + std::sin(sizeXphase + sizeXfreq * t) * sizeXampl;
    if (sizeY) tr->localScale.y = sizeYoffset + std::sin(sizeYphase + sizeYfreq * t) * sizeYampl;
    // The position's phase and velocity are kept with the content but do not move it.
    if (!posX && !posY) return;
    auto* r = GetComponent<engine::RectTransform>();
    float& x = r ? r->anchoredPosition.x : tr->localPosition.x;
    float& y = r ? r->anchoredPosition.y : tr->localPosition.y;
    if (posX) x = posXoffset + std::sin(posXfreq * t) * posXampl;
    if (posY) y = posYoffset + std::sin(posYfreq * t) * posYampl;
}
