// The camera that looks at the board from z = -10: it sizes and shifts itself so that the
// whole grid fits the field area of the level screen, slides down onto the board when a
// level starts and away when it ends, and re-fits whenever the screen changes size. All of
// its motion runs on real time, so it also moves while the game is paused.
#pragma once

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"

class GameCamera : public engine::Component {
  public:
    // Where the camera waits while no board is shown, and where each slide starts or ends.
    static constexpr engine::Vector3 awayPosition{0, 10, -10};

    static thread_local engine::SceneLocal<engine::Ref<GameCamera>> main;
    static thread_local engine::SceneLocal<engine::Ref<engine::Camera>> cam;

    // The board is shown: true from ShowField to HideField.
    bool playing = false;

    // Start the show and the hide slide. A second ShowField while shown does nothing, as
    // does HideField while hidden.
    void ShowField();
    void HideField();
    // The slides themselves; a caller that must wait until the board has gone runs
    // HideFieldRoutine and awaits it.
    engine::Routine ShowFieldRoutine();
    engine::Routine HideFieldRoutine();
    // A short straight move to the fit of the current screen, while the board is shown.
    engine::Routine ResizingRoutine();
    // Re-fits the camera after the screen or the field area changed.
    void OnScreenResize();

    // Half-height in world units at which the grid just fits the field area.
    float GetTargetSize() const;
    // The camera position that puts the grid's centre (the world origin) at the centre of
    // the field area, for a camera of half-height `size`.
    static engine::Vector3 GetTargetPosition(float size);

    void Awake() override;
    void OnDestroy() override;

    const char* typeName() const override { return "GameCamera"; }
    template <typename V>
    void Fields(V&) {}

  private:
    void Place(engine::Vector3 position);
    void LinkSession();
    int resizeListener_ = 0;
    // The show slide: waiting for the level screen's field area, or moving to its target.
    bool awaitingArea_ = false;
    bool sliding_ = false;
    engine::Vector3 slideTarget_;
    float slideSize_ = 0;
};
