/*
 * Shows its star by the session's star count when enabled, and turns it on with its animation when
 * the bar awards it. The listener lives from Awake to OnDestroy, so awards can also arrive while
 * the object is inactive; OnStarGet drops those, and the next OnEnable reads the star from the
 * session.
 */
#include "ui/score_bar_star.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"
#include "session/session_state.h"

DEWDROP_COMPONENT(ScoreBarStar)

void ScoreBarStar::Awake() {
    anim = GetComponent<engine::Animation>();
    image = GetComponent<engine::Image>();
    if (anim) state = anim->clip;
    listener_ = ScoreBar::onStarGet.AddListener([this](StarType star) { OnStarGet(star); });
}

void ScoreBarStar::OnDestroy() {
    // The listener captured a plain `this`, so it must not outlive the component.
    ScoreBar::onStarGet.RemoveListener(listener_);
}

void ScoreBarStar::OnEnable() {
    transform()->localScale = engine::Vector3::zero();
    const SessionAssistant* session = SessionAssistant::main.get();
    // Star types count from 0: with two stars, First (2 > 0) and Second (2 > 1) are filled, Third
    // (2 > 2) is not.
    filled = session && session->stars > static_cast<int>(starType);
    Refresh();
}

void ScoreBarStar::Refresh() {
    if (engine::Image* img = image.get()) img->SetEnabled(filled);
    engine::Transform* t = transform();
    // An interface star is placed by its layout: at rest it sits on its anchors.
    if (auto* r = GetComponent<engine::RectTransform>())
        r->anchoredPosition = {0, 0};
    else
        t->localPosition = engine::Vector3::zero();
    t->localRotation = 0;
    t->localScale = engine::Vector3::one();
}

void ScoreBarStar::OnStarGet(StarType star) {
    if (star != starType || !gameObject()->activeInHierarchy()) return;
    filled = true;
    if (engine::Image* img = image.get()) img->SetEnabled(true);
    if (engine::Animation* a = anim.get()) {
        a->SetEnabled(true);
        a->Play(state);
    }
}
