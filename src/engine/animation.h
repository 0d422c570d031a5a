// The animation player of an object: plays its named clips (see animation_clip.h) on the
// object and its children, blends them when one cross-fades into another, and sends the
// clips' timed events as messages to the object. Game rules wait on clips ("wait while
// it plays"), so a clip's length is gameplay timing:
//
//   - Play in frame N poses the clip at time 0 at the end of frame N; from frame N + 1 on
//     it advances by each frame's time, so a once-clip of length L ends in the same frame
//     a Seconds(L) wait started in frame N would end. In that frame it is posed at its
//     end, IsPlaying turns false, and then the events up to and including its end fire.
//   - Clips advance after LateUpdate, before the frame's destructions; they run on game
//     time, or on unscaled time with useUnscaledTime (interface panels that move while the
//     game is paused).
//   - Events fire once per pass of the clip (each loop, each way of a ping-pong), in time
//     order; an event at time 0 fires on the first frame the clip advances.
//   - Disabling the component or deactivating its object stops every clip.
//
// Authored fields: `clips` (clip names), `clip` (the default clip, played whenever the
// component is enabled if `playAutomatically`), `useUnscaledTime`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation_clip.h"
#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/object.h"

namespace engine {

class AnimationSystem;

// One clip of an animation and how it plays: read and set freely (a panel may drive its
// clip by hand: enable, move the time, Sample, disable). To have a state enabled by hand
// advanced by the frame, ask the animation for it (GetState) in the frame it is enabled:
// the frame only visits animations that played or handed out a state since they last
// stood still.
class AnimationState {
  public:
    float time = 0;        // seconds from the start; runs on past the length when looping
    float speed = 1;       // 0 holds the clip where it is
    float weight = 1;      // share in a blend; cross-fades move it
    bool enabled = false;  // playing: advanced every frame and included in Sample
    WrapMode wrapMode = WrapMode::Once;

    const std::string& name() const { return name_; }
    const AnimationClip* clip() const { return clip_; }
    float length() const { return clip_->length; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    void SetNormalizedTime(float value) { time = value * length(); }

  private:
    friend class Animation;
    std::string name_;
    const AnimationClip* clip_ = nullptr;
    struct CurveState {
        Ref<GameObject> target;  // found on first use
        uint32_t segment = 0;    // the key segment posed last
    };
    std::vector<CurveState> curves_;  // per curve of the clip
    // Whether no two curves drive the same property of the same object, so that posing
    // the clip alone needs no merging of its curves. Known until a target is found anew
    // (a target only ever changes there), and then worked out again at the next pose.
    bool targetsKnown_ = false;
    bool targetsDistinct_ = false;
    bool switches_ = false;        // the clip has a curve that switches an object on or off
    bool posesOnlyBelow_ = false;  // every curve drives a child's transform or picture
    bool posed_ = false;           // posed since it was last started
    uint32_t passes_ = 0;          // whole periods of a long-running loop, as found last
    bool ends_ = false;            // a once-clip that reached its end in this frame's advance
    float fadeTo_ = 1;
    float fadeRate_ = 0;
    bool fading_ = false;
    int64_t fadeFrame_ = -1;   // a fade begins to move in the frame after it was asked for
    int64_t startFrame_ = -1;  // the frame Play started it in: posed, not advanced, then
    bool fromStart_ = false;   // the next advance also takes events at the very start
    uint32_t run_ = 0;         // changes on every Play and Stop; events of an old run are dropped
};

class Animation : public Component {
  public:
    std::vector<std::string> clips;
    std::string clip;
    bool playAutomatically = true;
    bool useUnscaledTime = false;

    template <typename V>
    void Fields(V& v) {
        v("clips", clips);
        v("clip", clip);
        v("playAutomatically", playAutomatically);
        v("useUnscaledTime", useUnscaledTime);
    }
    // Every named clip must exist: load the clips before the templates and scenes.
    void CheckFields(ContentErrors& errors, const std::string& where) const;
    const char* typeName() const override { return "Animation"; }

    Animation() = default;
    // A copy takes the authored fields; its clip states are made fresh.
    Animation(const Animation& o);

    // Plays the clip from its start and stops the others. False (nothing happens) for a
    // name this animation does not have, or while the component is not active and enabled.
    bool Play(const std::string& name);
    bool Play() { return Play(clip); }
    // Fades the clip in (from its start unless it is already playing) and every other
    // playing clip out over `fadeLength` seconds.
    bool CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;
    // The state of a clip, or null for a name this animation does not have.
    AnimationState* operator[](const std::string& name) { return GetState(name); }
    AnimationState* GetState(const std::string& name);
    const AnimationState* GetState(const std::string& name) const;
    // Poses the objects from every enabled state at its current time; fires no events.
    void Sample();

    // While set, decorative clips (AnimationClip::decorative) hold their pose instead of
    // running on; the window sets it after a few still seconds and clears it on input.
    // Headless runs never set it.
    static void Rest(bool resting) { resting_ = resting; }
    static bool resting() { return resting_; }

    // A run nobody watches (Viewing) leaves its decorative loops where they were posed
    // when they started: they still play (IsPlaying answers yes), but the frame neither
    // advances nor poses them. Only a loop without events that switches nothing on or off
    // and is not fading goes still, and only while it is all its animation plays, so
    // nothing the game's rules see changes. The other clips run on as ever (their time,
    // ends, fades and events), but one that only moves, scales or colours the children of
    // its object is posed only in the frame it starts and the frame it ends: what lies
    // between is only ever seen.

    // Adds a clip under a name (a chip adds its own clips); replaces a clip of that name.
    void AddClip(const AnimationClip* clip, const std::string& name);
    int GetClipCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AnimationSystem;
    struct Fired;

    void EnsureStates();
    void StartState(AnimationState& s, float weight);
    void StopState(AnimationState& s);
    void Register();
    void Unregister();
    // A state may start playing: the frame visits this animation again.
    void Wake();
    // One frame: advance, pose, end once-clips, fire events.
    void Advance(float dt);
    void Collect(const AnimationState& s, float t0, float t1, bool fromStart,
                 std::vector<Fired>& out) const;
    GameObject* Target(AnimationState& s, size_t curve);
    GameObject* FindTarget(AnimationState& s, size_t curve);
    static void CheckTargets(AnimationState& s);
    // Where in the clip a state's running time falls.
    static float ClipTime(AnimationState& s);
    // Whether an enabled state may stand still in a run nobody watches (see SetWatched).
    static bool MayStandStill(const AnimationState& s);
    // Whether the frame has work for this animation: a state plays that may not stand still.
    bool NeedsFrames() const;

    // One animated property of one object in a Sample: the blend of the enabled states'
    // curves that drive it.
    struct Channel {
        GameObject* target = nullptr;
        const AnimationCurve* curve = nullptr;
        float sum = 0;
        float weights = 0;
        float best = -1;  // discrete properties take the value of the heaviest clip
        float value = 0;
        const std::string* sprite = nullptr;
    };
    static void Apply(const Channel& c);
    static bool SetOnTransform(Transform* t, AnimatedProperty property, float v);
    // Sample, told the one enabled state of weight above 0 when there is only one.
    void Pose(AnimationState* alone);
    bool SampleAlone(AnimationState& s);
    static void SetOnRenderers(GameObject* target, const Channel& c);

    std::vector<std::unique_ptr<AnimationState>> states_;
    // Sample's list of channels, kept between frames so that posing does not allocate.
    // Sample takes it out while it works, so a Sample reached from inside one (a handler
    // of a deactivation it caused) gets a list of its own.
    std::vector<Channel> channels_;
    static inline thread_local bool resting_ = false;
    bool statesMade_ = false;
    bool awake_ = false;  // registered for advancing only once awake
    AnimationSystem* system_ = nullptr;
    bool registered_ = false;     // enabled: in its scene's list, advanced each frame
    bool awakeInSystem_ = false;  // may have a playing state: visited by the frame
    uint64_t order_ = 0;          // when it was enabled: the order the frame advances in
};

}  // namespace engine
