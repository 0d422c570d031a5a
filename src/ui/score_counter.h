// The rolling score of the level screen: the number counts up toward the level's score at
// the pace of the score bar (without stopping at the third star) and shows the whole
// number every frame.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/text.h"

class ScoreCounter : public engine::Component {
  public:
    engine::Ref<engine::Text> label;
    float target = 0;
    float current = 0;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    const char* typeName() const override { return "ScoreCounter"; }
    template <typename V>
    void Fields(V& v) {
        v("label", label);
    }

  private:
    void Show();
};
