// The praise that pops up over the board after a swap that set off three matches or more
// while the board settled ("Great!", "Sweet!"), with its sound. The praise entries of the
// project name phrase keys, so the praise speaks the player's language.
#pragma once

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"
#include "engine/ui/text.h"
#include "ui/i_need_localization.h"

class ComboFeedback : public engine::Component, public INeedLocalization {
  public:
    // Matches after one swap that earn a praise.
    static constexpr int praiseMatches = 3;
    // Quiet board time, in game seconds, after which the matches of a swap are counted.
    static constexpr float settleSeconds = 0.5f;

    static thread_local engine::SceneLocal<engine::Ref<ComboFeedback>> main;

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Animation> anim;

    void Awake() override;
    void OnEnable() override { StartRoutine(PlayRoutine()); }
    void OnDestroy() override;
    // The phrase keys of the shipped praise entries.
    std::vector<std::string> RequriedLocalizationKeys() const override;

    const char* typeName() const override { return "ComboFeedback"; }
    template <typename V>
    void Fields(V&) {}

  private:
    engine::Routine PlayRoutine();
    engine::Routine Praise();
};
