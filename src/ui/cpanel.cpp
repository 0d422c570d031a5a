#include "ui/cpanel.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/time.h"

using engine::NextFrame;
using engine::Ref;
using engine::Routine;

DEWDROP_COMPONENT(CPanel)

thread_local engine::SceneLocal<int32_t> CPanel::uiAnimation = 0;

namespace {
// Gives the panel's share of the running-clip count back however the clip routine ends:
// at its last step, stopped by a newer clip, or cut off when the panel is deactivated or
// destroyed mid-clip. Without it a page change could stay blocked for good.
struct PlayingShare {
    Ref<CPanel> panel;
    ~PlayingShare() {
        if (panel) panel->SetPlaying(false);
    }
};
}  // namespace

CPanel::~CPanel() {
    if (playing_) --uiAnimation;
}

void CPanel::SetPlaying(bool value) {
    if (playing_ == value) return;
    playing_ = value;
    uiAnimation += value ? 1 : -1;
}

void CPanel::Awake() {
    anim = GetComponent<engine::Animation>();
}

void CPanel::OnEnable() {
    freez = false;
}

bool CPanel::Heading() const {
    if (playing_ && !hide.empty() && currentClip == hide) return false;
    return gameObject()->activeSelf();
}

void CPanel::SetVisible(bool visible, bool immediate) {
    // An immediate request also cuts short a clip that is already heading there.
    if (Heading() == visible && !(immediate && playing_)) return;
    StopClip();
    currentClip = "";
    std::string clip;
    if (!visible) {
        if (hide.empty()) {
            gameObject()->SetActive(false);
            return;
        }
        clip = hide;
    } else {
        gameObject()->SetActive(true);
        if (show.empty()) return;
        clip = show;
    }
    currentClip = clip;
    // A panel under an inactive parent cannot run a routine: it takes its end state at once.
    if (!immediate && gameObject()->activeInHierarchy()) {
        Play(clip);
        return;
    }
    PoseAtEnd(clip);
    if (!visible) gameObject()->SetActive(false);
}

void CPanel::Play(const std::string& clip) {
    StopClip();
    clipRoutine_ = StartRoutine(PlayClipRoutine(clip));
}

void CPanel::PlayClip(const std::string& clip) {
    if (isPlaying()) return;
    Play(clip);
}

Routine CPanel::PlayClipRoutine(std::string clip) {
    SetPlaying(true);
    PlayingShare share{Ref<CPanel>(this)};
    engine::AnimationState* state = anim && anim->Play(clip) ? anim->GetState(clip) : nullptr;
    if (state) state->time = 0;
    while (state && anim && state->time < state->length()) {
        state->enabled = true;
        state->time += std::min(engine::Time::unscaledDeltaTime, engine::Time::maximumDeltaTime);
        anim->Sample();
        state->enabled = false;
        co_await NextFrame();
    }
    SetPlaying(false);
    if (!hide.empty() && clip == hide) gameObject()->SetActive(false);
}

void CPanel::PoseAtEnd(const std::string& clip) {
    if (!anim || !anim->Play(clip)) return;
    engine::AnimationState* state = anim->GetState(clip);
    state->time = state->length();
    anim->Sample();
    state->enabled = false;
}

void CPanel::StopClip() {
    if (clipRoutine_.valid() && !clipRoutine_.done()) StopRoutine(clipRoutine_);
    clipRoutine_ = {};
    SetPlaying(false);
}
