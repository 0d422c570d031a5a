// The score bar of the level screen: it fills toward the third-star score as the shown
// score rolls up, and reports the score it shows to the session, which awards the stars
// (the level's stars follow the bar, not the raw score); the bar then shows each new star.
#pragma once

#include "engine/component.h"
#include "engine/field_reader.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_event.h"

enum class StarType { First = 0, Second = 1, Third = 2 };
template <>
struct engine::EnumNames<StarType> {
    static constexpr std::pair<const char*, StarType> items[] = {
        {"First", StarType::First}, {"Second", StarType::Second}, {"Third", StarType::Third}};
};

class LevelProfile;

// The score a star needs on a level.
int StarThreshold(const LevelProfile& level, StarType star);

class ScoreBar : public engine::Component {
  public:
    // Told each time the level is awarded a star, in the frame the bar reaches it.
    static thread_local engine::SceneLocal<engine::Event<StarType>> onStarGet;
    // Share of the third-star score the shown score gains per second of real time.
    static constexpr float fillRate = 0.3f;

    engine::Ref<engine::Slider> slider;
    float target = 0;
    float current = 0;  // the shown score

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    const char* typeName() const override { return "ScoreBar"; }
    template <typename V>
    void Fields(V& v) {
        v("slider", slider);
    }
};
