// A mark on the score bar where a star is reached: placed along the bar at its star's share
// of the third-star score whenever it is shown.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "ui/score_bar.h"

class ScoreBarNotch : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> rect;
    StarType star = StarType::First;

    void Awake() override { rect = GetComponent<engine::RectTransform>(); }
    void OnEnable() override;

    const char* typeName() const override { return "ScoreBarNotch"; }
    template <typename V>
    void Fields(V& v) {
        v("star", star);
    }
};
