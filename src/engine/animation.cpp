#include "engine/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animatable.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/viewing.h"

namespace engine {

DEWDROP_COMPONENT(Animation)

namespace {
// Frame times are sums of floats: a clip that is this close to its end has reached it.
constexpr float kSlack = 1e-5f;
}  // namespace

// The per-scene list of enabled animations, advanced once per frame after LateUpdate.
//
// Most animations of a scene sit still most of the time (a chip's clips play only when it
// lands or bursts), so the frame visits only the "awake" ones: those that may have a
// playing state. An animation is woken whenever one of its states can start playing -
// Play, CrossFade, and handing out a state to be driven by hand (GetState) - and is put
// back to sleep after a frame's advance finds none of its states playing. Advancing a
// sleeping one would do nothing, so the frame is the same as visiting every animation.
// The awake list keeps the order in which the animations were enabled, which is the order
// they advance (and fire their events) in.
class AnimationSystem {
  public:
    explicit AnimationSystem(Scene& scene) {
        scene.AddFrameEndStage([this] { Advance(); });
    }

    void Add(Animation* a) {
        a->registered_ = true;
        a->order_ = nextOrder_++;
        Wake(a);
    }
    void Remove(Animation* a) {
        a->registered_ = false;
        if (!a->awakeInSystem_) return;
        a->awakeInSystem_ = false;
        Find(a->order_)->animation = nullptr;
    }
    void Wake(Animation* a) {
        if (!a->registered_ || a->awakeInSystem_) return;
        a->awakeInSystem_ = true;
        awake_.insert(LowerBound(a->order_), {a->order_, a});
    }

  private:
    struct Awake {
        uint64_t order;
        Animation* animation;  // null once it is disabled or gone
    };

    std::vector<Awake>::iterator LowerBound(uint64_t order) {
        return std::lower_bound(awake_.begin(), awake_.end(), order,
                                [](const Awake& e, uint64_t o) { return e.order < o; });
    }
    Awake* Find(uint64_t order) { return &*LowerBound(order); }

    void Advance() {
        // Events may enable, disable, create or wake animations while it runs: the ones
        // that come after the current one are advanced in this frame too, the ones before
        // it are not.
        for (size_t i = 0; i < awake_.size();) {
            Awake e = awake_[i];
            if (e.animation && e.animation->isActiveAndEnabled())
                e.animation->Advance(e.animation->useUnscaledTime ? Time::unscaledDeltaTime
                                                                  : Time::deltaTime);
            // Mostly nothing came or went before it: the next one is then the next entry.
            if (i < awake_.size() && awake_[i].order == e.order)
                ++i;
            else
                i = static_cast<size_t>(
                    std::upper_bound(awake_.begin(), awake_.end(), e.order,
                                     [](uint64_t o, const Awake& x) { return o < x.order; }) -
                    awake_.begin());
        }
        std::erase_if(awake_, [](const Awake& e) {
            if (!e.animation) return true;
            if (e.animation->NeedsFrames()) return false;
            e.animation->awakeInSystem_ = false;
            return true;
        });
    }

    std::vector<Awake> awake_;
    uint64_t nextOrder_ = 0;
};

struct Animation::Fired {
    float at;  // on the state's running time
    const AnimationEvent* event;
    AnimationState* state;
    uint32_t run;
};

Animation::Animation(const Animation& o)
    : Component(o),
      clips(o.clips),
      clip(o.clip),
      playAutomatically(o.playAutomatically),
      useUnscaledTime(o.useUnscaledTime) {}

void Animation::CheckFields(ContentErrors& errors, const std::string& where) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (!AnimationClips::Find(clips[i]))
            errors.Add(where + ".clips[" + std::to_string(i) + "]",
                       "no clip named '" + clips[i] + "'");
    if (!clip.empty() && !AnimationClips::Find(clip))
        errors.Add(where + ".clip", "no clip named '" + clip + "'");
}

// --- states -------------------------------------------------------------------------------

void Animation::EnsureStates() {
    if (statesMade_) return;
    statesMade_ = true;
    auto add = [&](const std::string& name) {
        if (name.empty() || GetState(name)) return;
        if (const AnimationClip* c = AnimationClips::Find(name))
            AddClip(c, name);
        else
            Log::Warning("animation of " +
                         (gameObject() ? gameObject()->name : std::string("a template")) +
                         ": no clip named '" + name + "'");
    };
    for (const std::string& name : clips)
        add(name);
    add(clip);
}

void Animation::AddClip(const AnimationClip* c, const std::string& name) {
    if (!c) return;
    // The authored clips come first, so a clip added by code never hides them.
    EnsureStates();
    AnimationState* s = GetState(name);
    if (!s) {
        states_.push_back(std::make_unique<AnimationState>());
        s = states_.back().get();
        s->name_ = name;
    }
    StopState(*s);
    s->clip_ = c;
    s->wrapMode = c->wrapMode;
    s->curves_.assign(c->curves.size(), {});
    s->targetsKnown_ = false;
    s->switches_ = false;
    s->posesOnlyBelow_ = true;
    for (size_t i = 0; i < c->curves.size(); ++i) {
        if (!c->curves[i].keysInOrder()) s->curves_[i].segment = AnimationCurve::kNoSegment;
        if (c->curves[i].property == AnimatedProperty::Active) s->switches_ = true;
        if (c->curves[i].path.empty()) s->posesOnlyBelow_ = false;
    }
    if (s->switches_) s->posesOnlyBelow_ = false;
}

int Animation::GetClipCount() const {
    return static_cast<int>(states_.size());
}

AnimationState* Animation::GetState(const std::string& name) {
    EnsureStates();
    for (auto& s : states_)
        if (s->name_ == name) {
            Wake();  // the caller may enable it by hand
            return s.get();
        }
    return nullptr;
}

const AnimationState* Animation::GetState(const std::string& name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void Animation::StartState(AnimationState& s, float weight) {
    s.enabled = true;
    s.time = 0;
    s.weight = weight;
    s.fading_ = false;
    s.startFrame_ = Time::frameCount;
    s.fromStart_ = true;
    s.posed_ = false;
    ++s.run_;
}

void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 1;
    s.fading_ = false;
    ++s.run_;
}

// --- playing ------------------------------------------------------------------------------

bool Animation::Play(const std::string& name) {
    AnimationState* target = GetState(name);
    if (!target || !isActiveAndEnabled()) return false;
    for (auto& s : states_)
        if (s.get() != target && s->enabled) StopState(*s);
    StartState(*target, 1);
    Register();
    Wake();
    return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
    if (fadeLength <= 0) return Play(name);
    AnimationState* target = GetState(name);
    if (!target || !isActiveAndEnabled()) return false;
    if (!target->enabled) StartState(*target, 0);
    target->fadeTo_ = 1;
    target->fadeRate_ = 1 / fadeLength;
    target->fading_ = target->weight < 1;
    target->fadeFrame_ = Time::frameCount;
    for (auto& s : states_) {
        if (s.get() == target || !s->enabled) continue;
        s->fadeTo_ = 0;
        s->fadeRate_ = 1 / fadeLength;
        s->fading_ = true;
        s->fadeFrame_ = Time::frameCount;
    }
    Register();
    Wake();
    return true;
}

void Animation::Stop() {
    for (auto& s : states_)
        if (s->enabled) StopState(*s);
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) StopState(*s);
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = GetState(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

bool Animation::MayStandStill(const AnimationState& s) {
    const AnimationClip& c = *s.clip_;
    return c.decorative && c.events.empty() && !s.switches_ && !s.fading_ &&
           (s.wrapMode == WrapMode::Loop || s.wrapMode == WrapMode::PingPong);
}

bool Animation::NeedsFrames() const {
    if (Viewing::watched()) return isPlaying();
    return std::any_of(states_.begin(), states_.end(),
                       [](auto& s) { return s->enabled && (!MayStandStill(*s) || !s->posed_); });
}

// --- lifecycle ----------------------------------------------------------------------------

void Animation::Awake() {
    awake_ = true;
    EnsureStates();
}

void Animation::OnEnable() {
    Register();
    if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() {
    Stop();
    Unregister();
}

void Animation::OnDestroy() {
    Unregister();
}

void Animation::Register() {
    if (registered_ || !awake_) return;
    if (!system_) system_ = &scene()->Extension<AnimationSystem>();
    system_->Add(this);
}

void Animation::Wake() {
    if (system_) system_->Wake(this);
}

void Animation::Unregister() {
    if (registered_) system_->Remove(this);
}

// --- one frame ----------------------------------------------------------------------------

namespace {

// Beyond this many periods a loop's time is wrapped by fmod itself.
constexpr double kMaxPasses = 1 << 28;

// std::fmod(time, period) for a positive period. In the first two periods the remainder
// is the time itself or the time less one period, both exact (as fmod's answer is), so
// most clips are posed without the division. A loop that plays all level long (a
// generator's sway) is wrapped by taking off a whole number of periods, `passes`, kept
// from the last frame and checked before use: the time, the period and their remainder
// are floats that share the period's last binary place, so below 2^28 periods the product
// and the difference are exact in double, and the remainder found is fmod's exact answer.
float Wrap(float time, float period, uint32_t& passes) {
    if (time >= 0 && time < period) return time;
    if (time >= period && time < 2 * period) return time - period;
    const double p = period;
    if (!(time >= 0) || time >= p * kMaxPasses) return std::fmod(time, period);
    double rest = time - passes * p;
    if (rest >= 0 && rest < p) return static_cast<float>(rest);
    passes = static_cast<uint32_t>(std::floor(time / p));
    for (rest = time - passes * p; rest < 0; rest = time - passes * p)
        --passes;
    for (; rest >= p; rest = time - passes * p)
        ++passes;
    return static_cast<float>(rest);
}

}  // namespace

// Where in the clip a state's running time falls.
inline float Animation::ClipTime(AnimationState& s) {
    float length = s.length();
    if (length <= kSlack) return 0;
    switch (s.wrapMode) {
        case WrapMode::Once:
        case WrapMode::Clamp:
            return std::clamp(s.time, 0.0f, length);
        case WrapMode::Loop: {
            float t = Wrap(s.time, length, s.passes_);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            float t = Wrap(s.time, 2 * length, s.passes_);
            if (t < 0) t += 2 * length;
            return t <= length ? t : 2 * length - t;
        }
    }
    return 0;
}

void Animation::Collect(const AnimationState& s, float t0, float t1, bool fromStart,
                        std::vector<Fired>& out) const {
    const auto& events = s.clip_->events;
    if (events.empty() || t1 < t0) return;
    // The window (t0, t1], shifted by the slack so that an event on a frame boundary
    // fires exactly once; the first advance after Play also takes time 0 itself.
    float low = fromStart ? t0 - kSlack : t0 + kSlack;
    float high = t1 + kSlack;
    auto take = [&](float at, const AnimationEvent& e) {
        if ((at > low || (fromStart && at >= low)) && at <= high)
            out.push_back({at, &e, const_cast<AnimationState*>(&s), 0});
    };
    float length = s.clip_->length;
    bool repeats =
        (s.wrapMode == WrapMode::Loop || s.wrapMode == WrapMode::PingPong) && length > kSlack;
    if (!repeats) {
        for (const AnimationEvent& e : events)
            take(e.time, e);
        return;
    }
    long first = std::max(0L, static_cast<long>(std::floor(t0 / length)) - 1);
    long last = static_cast<long>(std::floor(high / length));
    for (long pass = first; pass <= last; ++pass) {
        float start = pass * length;
        bool backwards = s.wrapMode == WrapMode::PingPong && pass % 2 == 1;
        // A ping-pong turns at its ends: an event there belongs to the pass that arrives,
        // not also to the one that leaves.
        bool pingPong = s.wrapMode == WrapMode::PingPong;
        if (!backwards) {
            for (const AnimationEvent& e : events)
                if (!(pingPong && pass > 0 && e.time <= kSlack)) take(start + e.time, e);
        } else {
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (it->time < length - kSlack) take(start + length - it->time, *it);
        }
    }
}

void Animation::Advance(float dt) {
    // Unwatched, decorative loops stand still once posed; so does the whole animation when
    // they are all it plays.
    if (!Viewing::watched() && std::none_of(states_.begin(), states_.end(), [](auto& s) {
            return s->enabled && (!MayStandStill(*s) || !s->posed_);
        }))
        return;
    std::vector<Fired> fired;
    bool any = false, ending = false;
    AnimationState* posed = nullptr;  // the one state in the pose, if only one
    int inPose = 0;
    bool mustPose = Viewing::watched();  // unwatched: only when the game may see the pose
    for (auto& owned : states_) {
        AnimationState& s = *owned;
        if (!s.enabled) continue;
        any = true;
        if (!s.posesOnlyBelow_ || !s.posed_) mustPose = true;
        if (s.startFrame_ != Time::frameCount) {  // else posed at its start this frame
            if (s.fading_ && s.fadeFrame_ != Time::frameCount) {
                float step = s.fadeRate_ * dt;
                s.weight = s.fadeTo_ > s.weight ? std::min(s.fadeTo_, s.weight + step)
                                                : std::max(s.fadeTo_, s.weight - step);
                if (s.weight == s.fadeTo_) s.fading_ = false;
                if (!s.fading_ && s.fadeTo_ <= 0) {
                    StopState(s);
                    continue;
                }
            }
            float t0 = s.time;
            float t1 = resting_ && s.clip_->decorative ? t0 : t0 + dt * s.speed;
            bool fromStart = s.fromStart_;
            s.fromStart_ = false;
            float length = s.length();
            if (s.wrapMode == WrapMode::Once &&
                (t1 + kSlack >= length || (s.speed < 0 && t1 <= 0))) {
                t1 = s.speed < 0 ? 0 : length;
                s.ends_ = ending = true;
            }
            s.time = t1;
            if (!s.clip_->events.empty()) Collect(s, t0, t1, fromStart, fired);
        }
        if (!(s.weight <= 0)) {
            posed = &s;
            ++inPose;
        }
    }
    if (!any) return;
    if (mustPose || ending) {
        Pose(inPose == 1 ? posed : nullptr);
        for (auto& owned : states_)
            owned->posed_ = owned->enabled;
    }
    if (ending)
        for (auto& owned : states_)
            if (owned->ends_) {
                owned->ends_ = false;
                StopState(*owned);
            }
    if (fired.empty()) return;
    std::stable_sort(fired.begin(), fired.end(),
                     [](const Fired& a, const Fired& b) { return a.at < b.at; });
    for (Fired& f : fired)
        f.run = f.state->run_;
    Ref<Animation> self(this);
    for (const Fired& f : fired) {
        // A handler may stop or restart the clip, disable this player or destroy the object.
        if (!self || !isActiveAndEnabled()) return;
        if (f.state->run_ != f.run) continue;
        scene()->SendMessage(gameObject(), f.event->function, f.event->argument);
    }
}

// --- posing -------------------------------------------------------------------------------

inline GameObject* Animation::Target(AnimationState& s, size_t curve) {
    if (GameObject* target = s.curves_[curve].target.get()) return target;
    return FindTarget(s, curve);
}

GameObject* Animation::FindTarget(AnimationState& s, size_t curve) {
    const std::string& path = s.clip_->curves[curve].path;
    Transform* t = path.empty() ? transform() : transform()->Find(path);
    if (!t) return nullptr;
    s.curves_[curve].target = Ref<GameObject>(t->gameObject());
    s.targetsKnown_ = false;
    return t->gameObject();
}

void Animation::CheckTargets(AnimationState& s) {
    const std::vector<AnimationCurve>& curves = s.clip_->curves;
    s.targetsKnown_ = true;
    s.targetsDistinct_ = true;
    for (size_t i = 0; i < curves.size(); ++i) {
        GameObject* target = s.curves_[i].target.get();
        if (!target) continue;
        for (size_t j = i + 1; j < curves.size(); ++j)
            if (s.curves_[j].target.get() == target && curves[j].property == curves[i].property) {
                s.targetsDistinct_ = false;
                return;
            }
    }
}

// Hands a colour, alpha or sprite value to the first drawing component of the object that
// takes it. Which one takes it can change from frame to frame (a canvas group switched
// on takes the alpha from the image), so each is asked every time; the object keeps its list
// of drawing components, so asking needs no cast.
void Animation::SetOnRenderers(GameObject* target, const Channel& c) {
    for (size_t i = 0;; ++i) {
        auto* animatable = target->ComponentOfType<IAnimatable>(i);
        if (!animatable) return;
        bool taken = c.curve->property == AnimatedProperty::Sprite
                         ? (c.sprite && animatable->SetAnimatedSprite(*c.sprite))
                         : animatable->SetAnimatedProperty(c.curve->property, c.sum / c.weights);
        if (taken) return;
    }
}

// Sets a transform property; false for a property of the drawing components.
inline bool Animation::SetOnTransform(Transform* t, AnimatedProperty property, float v) {
    switch (property) {
        case AnimatedProperty::PositionX:
            t->localPosition.x = v;
            return true;
        case AnimatedProperty::PositionY:
            t->localPosition.y = v;
            return true;
        case AnimatedProperty::PositionZ:
            t->localPosition.z = v;
            return true;
        case AnimatedProperty::ScaleX:
            t->localScale.x = v;
            return true;
        case AnimatedProperty::ScaleY:
            t->localScale.y = v;
            return true;
        case AnimatedProperty::ScaleZ:
            t->localScale.z = v;
            return true;
        case AnimatedProperty::Rotation:
            t->localRotation = v;
            return true;
        default:
            return false;
    }
}

void Animation::Apply(const Channel& c) {
    GameObject* target = c.target;
    if (c.curve->discrete()) {
        if (c.curve->property == AnimatedProperty::Active)
            target->SetActive(c.value >= 0.5f);
        else
            SetOnRenderers(target, c);
        return;
    }
    if (!SetOnTransform(target->transform(), c.curve->property, c.sum / c.weights))
        SetOnRenderers(target, c);
}

// The pose of a clip that plays alone, when no two of its curves drive one property and
// none switches an object on or off (most clips): then setting a transform value runs no
// code, so it cannot stop the clip, move its targets or be seen by anything before the
// pose is whole, and it is set as soon as it is known. The values for the drawing
// components are handed over after, in the curves' order, as Sample does. Every value is
// the same float the blend in Sample gives. False when a target was found anew on the way
// (their distinctness is then unknown): Sample poses the clip instead, and as computing a
// value changes nothing but the remembered searches, the result is the same.
bool Animation::SampleAlone(AnimationState& s) {
    if (s.switches_ || !s.targetsKnown_ || !s.targetsDistinct_) return false;
    std::vector<Channel> channels = std::move(channels_);
    channels.clear();
    const float at = ClipTime(s);
    const float weight = s.weight;
    const std::vector<AnimationCurve>& curves = s.clip_->curves;
    const size_t count = curves.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject* target = Target(s, i);
        if (!target) continue;
        if (!s.targetsKnown_) {
            channels_ = std::move(channels);
            return false;
        }
        const AnimationCurve& curve = curves[i];
        const float value = curve.Evaluate(at, s.curves_[i].segment);
        if (curve.discrete()) {  // a sprite
            Channel& c = channels.emplace_back();
            c.target = target;
            c.curve = &curve;
            c.best = weight;
            c.value = value;
            c.sprite = curve.SpriteAt(at);
            c.weights = 1;
            continue;
        }
        float sum = 0, weights = 0;
        sum += value * weight;
        weights += weight;
        if (SetOnTransform(target->transform(), curve.property, sum / weights)) continue;
        Channel& c = channels.emplace_back();
        c.target = target;
        c.curve = &curve;
        c.sum = sum;
        c.weights = weights;
    }
    for (const Channel& c : channels)
        if (c.target->alive()) Apply(c);
    channels_ = std::move(channels);
    return true;
}

void Animation::Sample() {
    AnimationState* alone = nullptr;
    for (auto& owned : states_) {
        if (!owned->enabled || owned->weight <= 0) continue;
        if (alone) {
            alone = nullptr;
            break;
        }
        alone = owned.get();
    }
    Pose(alone);
}

void Animation::Pose(AnimationState* alone) {
    if (alone && SampleAlone(*alone)) return;
    std::vector<Channel> channels = std::move(channels_);
    channels.clear();
    for (auto& owned : states_) {
        AnimationState& s = *owned;
        if (!s.enabled || s.weight <= 0) continue;
        const float at = ClipTime(s);
        const float weight = s.weight;
        const std::vector<AnimationCurve>& curves = s.clip_->curves;
        const size_t count = curves.size();  // the stores below might alias the vectors
        // Mostly one clip plays alone and its curves drive distinct properties: each curve
        // is then a channel of its own. Once a target is found anew (targetsKnown_ drops),
        // the curves after it are merged as with any other clip.
        const bool merge = !channels.empty() || !(s.targetsKnown_ && s.targetsDistinct_);
        for (size_t i = 0; i < count; ++i) {
            GameObject* target = Target(s, i);
            if (!target) continue;
            const AnimationCurve& curve = curves[i];
            Channel* c = nullptr;
            if (merge || !s.targetsKnown_)
                for (Channel& other : channels)
                    if (other.target == target && other.curve->property == curve.property) {
                        c = &other;
                        break;
                    }
            if (!c) {
                c = &channels.emplace_back();
                c->target = target;
                c->curve = &curve;
            }
            if (curve.discrete()) {
                if (weight <= c->best) continue;
                c->best = weight;
                c->curve = &curve;
                c->value = curve.Evaluate(at, s.curves_[i].segment);
                c->sprite = curve.SpriteAt(at);
                c->weights = 1;
            } else {
                c->sum += curve.Evaluate(at, s.curves_[i].segment) * weight;
                c->weights += weight;
            }
        }
        if (!s.targetsKnown_) CheckTargets(s);
    }
    // Setting a value may deactivate objects and so stop clips; the values are settled
    // first, so the pose of this frame is still whole.
    for (const Channel& c : channels) {
        if (!c.target->alive() || c.weights <= 0) continue;
        Apply(c);
    }
    channels_ = std::move(channels);
}

}  // namespace engine
