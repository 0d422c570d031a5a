// One block of the interface (a popup, a top bar, a full-screen menu) that pages show and
// hide, with optional show and hide clips. The clips run by hand on unscaled time so that
// panels move while a page has paused the game, and every running clip is counted in the
// class-wide `uiAnimation`, which blocks page changes until the panels have settled.
#pragma once

#include <cstdint>
#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"

class CPanel : public engine::Component {
  public:
    // Panels whose clip is running right now. One count per thread: levels simulated in
    // parallel each have their own scene.
    static thread_local engine::SceneLocal<int32_t> uiAnimation;

    // Authored.
    std::string hide;  // clip played when the panel hides; "" hides it at once
    std::string show;  // clip played when the panel shows; "" shows it at once
    // A frozen panel is left alone by page changes; enabling the panel clears it.
    bool freez = false;

    std::string currentClip;              // the clip last started
    engine::Ref<engine::Animation> anim;  // the panel's own animation

    // This panel's clip is running; changing it moves `uiAnimation` by one.
    bool isPlaying() const { return playing_; }
    void SetPlaying(bool value);

    // Shows or hides the panel, with its clip unless `immediate`, which poses the clip at
    // its end at once. Asking for the state the panel is already in (or heading to, while
    // its clip runs) does nothing, except that an immediate request finishes a running clip.
    void SetVisible(bool visible, bool immediate = false);
    // Runs the clip routine for a clip, in place of a clip that may be running.
    void Play(const std::string& clip);
    // The same, but only when no clip of this panel is running.
    void PlayClip(const std::string& clip);
    engine::Routine PlayClipRoutine(std::string clip);

    void Awake() override;
    void OnEnable() override;
    ~CPanel() override;

    CPanel() = default;
    CPanel(const CPanel& o) : Component(o), hide(o.hide), show(o.show), freez(o.freez) {}

    template <typename V>
    void Fields(V& v) {
        v("hide", hide);
        v("show", show);
        v("freez", freez);
    }
    const char* typeName() const override { return "CPanel"; }

  private:
    // Where the panel ends up once the running clip is over.
    bool Heading() const;
    // Poses the panel at the end of a clip without running it.
    void PoseAtEnd(const std::string& clip);
    void StopClip();

    bool playing_ = false;
    engine::RoutineHandle clipRoutine_;
};
