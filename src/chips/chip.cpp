#include "chips/chip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "blockers/iblock.h"
#include "blockers/jam.h"
#include "board/slot_gravity.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "level/project_parameters.h"
#include "session/session_state.h"

using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::Time;
using engine::Vector3;
using Tamsel::Utils::Utils;

DEWDROP_COMPONENT(Chip)
DEWDROP_COMPONENT(ChipAnimationEvent)

namespace {

// The motion law's tuning values come from the project; a scene without them (tests,
// tools) moves chips with the project's defaults.
const ProjectParametersData& Parameters() {
    static const ProjectParametersData defaults;
    return ProjectParameters::main ? *ProjectParameters::main : defaults;
}

SessionAssistant* Session() {
    return SessionAssistant::main.get();
}

FieldTarget LevelTarget() {
    return LevelProfile::main ? LevelProfile::main->target : FieldTarget::None;
}

// Two positions closer than this are the same place.
constexpr float kSamePosition = 1e-5f;

// Whether a vector counts as zero, within the engine's tolerance. Resting chips ask it of
// their offset and their push every frame, and there both are nearly always exactly zero:
// that case is told from the bits alone (either sign of zero), before any arithmetic.
bool IsZero(Vector3 v) {
    return Chip::IsExactlyZero(v) || v == Vector3::zero();
}

}  // namespace

const std::array<engine::Color, 6> Chip::colors = {
    engine::Color(0.75f, 0.3f, 0.3f),  engine::Color(0.3f, 0.75f, 0.3f),
    engine::Color(0.3f, 0.5f, 0.75f),  engine::Color(0.75f, 0.75f, 0.3f),
    engine::Color(0.75f, 0.3f, 0.75f), engine::Color(0.75f, 0.5f, 0.3f),
};
const std::array<std::string, 6> Chip::chipTypes = {"Red",    "Green",  "Blue",
                                                    "Yellow", "Purple", "Orange"};

thread_local engine::SceneLocal<ChipSet> Chip::busyList(&Chip::busyLink_);
thread_local engine::SceneLocal<ChipSet> Chip::gravityBlockers(&Chip::gravityLink_);
thread_local engine::SceneLocal<std::function<void(const std::string&)>> Chip::onSoundShot;

// --- class-wide chip lists -------------------------------------------------------------------

Chip* ChipSet::FirstLive() const {
    for (Chip* c = first_; c; c = (c->*link_).next)
        if (c->alive()) return c;
    return nullptr;
}
size_t ChipSet::size() const {
    size_t n = 0;
    for (Chip* c = first_; c; c = (c->*link_).next)
        if (c->alive()) ++n;
    return n;
}
bool ChipSet::contains(const Chip* chip) const {
    // Compares addresses only: the chip asked about may be gone.
    for (Chip* c = first_; c; c = (c->*link_).next)
        if (c == chip) return c->alive();
    return false;
}
std::vector<Chip*> ChipSet::chips() const {
    std::vector<Chip*> out;
    for (Chip* c = first_; c; c = (c->*link_).next)
        if (c->alive()) out.push_back(c);
    return out;
}
void ChipSet::Add(Chip* chip) {
    // The chip's own flag changed from false to true just now, and it leaves the set on
    // every change back, so it is not in the set yet.
    if (!chip) return;
    Link& link = chip->*link_;
    assert(!link.in && "a chip entered a chip set twice");
    link = {last_, nullptr, true};
    if (last_)
        (last_->*link_).next = chip;
    else
        first_ = chip;
    last_ = chip;
}
void ChipSet::Remove(Chip* chip) {
    Link& link = chip->*link_;
    if (!link.in) return;
    if (link.previous)
        (link.previous->*link_).next = link.next;
    else
        first_ = link.next;
    if (link.next)
        (link.next->*link_).previous = link.previous;
    else
        last_ = link.previous;
    link = {};
}

// --- creation and destruction ----------------------------------------------------------------

// A copy made from a template takes the authored data only.
Chip::Chip(const Chip& o)
    : engine::Component(o),
      chipType(o.chipType),
      id(o.id),
      powerId(o.powerId),
      move(o.move),
      destroyable(o.destroyable),
      jamType(o.jamType),
      zVector(o.zVector),
      clips_serialized(o.clips_serialized) {}

void Chip::Awake() {
    AnimationInitialize();
    FindLogic();
    Play("Awake");
    StartRoutine(ChipPhysics());
}

void Chip::Start() {
    // A kind added after the Chip component (objects put together in code) is found here.
    if (!logic()) FindLogic();
}

void Chip::FindLogic() {
    // The object's first live kind component; the object's lookup remembers the cast for
    // each component type, so a new chip of a known kind costs no cast search.
    if (auto* kind = gameObject()->GetComponent<IChipLogic>()) {
        logic_ = kind;
        logicComponent_ = dynamic_cast<engine::Component*>(kind);
        chipType = kind->GetChipType();
    }
}

IChipLogic* Chip::logic() const {
    return logicComponent_ ? logic_ : nullptr;
}

void Chip::OnDestroy() {
    // However the chip goes, it must not keep the board busy or hold gravity, and its cell
    // no longer holds it.
    SetBusy(false);
    SetGravity(true);
    if (Slot* s = slot.get()) s->ChipGone(this);
}

Chip::~Chip() {
    // A chip that never woke is not told of its destruction; it leaves its cell and the
    // class-wide lists here.
    if (Slot* s = slot.get()) s->ChipGone(this);
    busyList.Remove(this);
    gravityBlockers.Remove(this);
}

// --- state properties ------------------------------------------------------------------------

void Chip::SetBusy(bool value) {
    if (busy_ == value) return;
    busy_ = value;
    if (value)
        busyList.Add(this);
    else
        busyList.Remove(this);
}

void Chip::SetGravity(bool value) {
    if (gravity_ == value) return;
    gravity_ = value;
    if (value)
        gravityBlockers.Remove(this);
    else
        gravityBlockers.Add(this);
}

// --- matching and rating ---------------------------------------------------------------------

bool Chip::IsMatcheble() {
    IChipLogic* kind = logic();
    if (!kind || !kind->IsMatchable()) return false;
    if (IsUncolored()) return false;
    if (destroying) return false;
    if (busyList.empty()) return true;
    // Something moves: only a chip at rest whose straight neighbours will not change under
    // it (blocked, in shadow or occupied) may match now.
    Slot* here = slot.get();
    if (!AtCentreOf(here)) return false;
    for (Side side : Utils::straightSides) {
        Slot* n = (*here)[side];
        if (n && !n->block && !n->GetShadow() && !n->chip()) return false;
    }
    return true;
}

bool Chip::AtCentreInWorld(const Slot* cell) const {
    return transform()->position() == cell->transform()->position();
}

ChipList& Chip::GetDangeredChips(ChipList& stack) {
    for (auto& c : stack)
        if (c.get() == this) return stack;
    IChipLogic* kind = logic();
    return kind ? kind->GetDangeredChips(stack) : stack;
}

int32_t Chip::GetPotencial(int32_t) {
    IChipLogic* kind = logic();
    return kind ? kind->GetPotencial() : 0;
}

namespace {
// Straight neighbours of `c`'s cell that hold a block, found by coordinate (through walls).
int BlocksAround(Chip* c) {
    Slot* s = c->slot.get();
    if (!s) return 0;
    int count = 0;
    for (Side side : Utils::straightSides)
        if (Slot* n = Slot::GetSlot(s->coord + side); n && n->block) ++count;
    return count;
}
}  // namespace

int32_t Chip::SugarDropPotencial(Chip* c) {
    if (c->chipType == "Sugar") return 0;
    Slot* start = c->slot.get();
    if (!start) return 0;
    // A walk can never visit more cells than the board has; this also ends a walk on a
    // board whose gravity directions go round in a circle.
    const size_t longestWalk = Slot::all.size() + 1;
    int sugar = 0;
    Slot* s = start;
    for (size_t i = 0; i < longestWalk && s->slotGravity; ++i) {
        Slot* up = (*s)[s->slotGravity->fallingDirection];
        if (!up || !up->chip()) break;
        if (up->chip()->chipType == "Sugar") ++sugar;
        s = up;
    }
    if (sugar < 1) return 0;
    int32_t value = 10 * sugar;
    s = start;
    for (size_t i = 0; i < longestWalk && s; ++i) {
        if (s->sugarDropSlot) return value + 100;
        if (!s->slotGravity) break;
        s = (*s)[s->slotGravity->gravityDirection];
    }
    return value;
}

int32_t Chip::GetPotencial() {
    FieldTarget target = LevelTarget();
    switch (target) {
        case FieldTarget::None:
        case FieldTarget::Jelly:
        case FieldTarget::Block:
        case FieldTarget::Color:
        case FieldTarget::SugarDrop:
            break;
        default:
            return 1;
    }
    int32_t potential = 1;
    ChipList stack;
    GetDangeredChips(stack);
    SessionAssistant* session = Session();
    for (auto& ref : stack) {
        Chip* c = ref.get();
        if (!c) continue;
        switch (target) {
            case FieldTarget::None:
                potential += GetPotencial(0) + 10 * BlocksAround(c);
                break;
            case FieldTarget::Jelly:
                if (c->slot && c->slot->jelly) potential += 100;
                potential += 5 * BlocksAround(c);
                break;
            case FieldTarget::Block:
                potential += 10 * BlocksAround(c);
                break;
            case FieldTarget::Color:
                if (c->IsColored() && session && session->countOfEachTargetCount[c->id] >= 1)
                    potential += 10;
                break;
            case FieldTarget::SugarDrop:
                potential += SugarDropPotencial(c);
                break;
            default:
                break;
        }
    }
    return potential;
}

// --- destruction -----------------------------------------------------------------------------

void Chip::DestroyChip() {
    if (!destroyable || destroying) return;
    if (Slot* s = slot.get(); s && s->block) {
        s->block->BlockCrush(false);
        return;
    }
    destroying = true;
    StartRoutine(DestroyRoutine());
}

Routine Chip::DestroyRoutine() {
    // The chip leaves its jam behind: its own type, or else its cell's.
    Slot* s = slot.get();
    if (jamType.empty() && s) jamType = Jam::GetType(s);
    if (s) Jam::JamIt(s, jamType);

    if (IChipLogic* kind = logic()) co_await kind->Destroying();

    if (!destroying) co_return;
    if (IsColored())
        if (SessionAssistant* session = Session()) session->countOfEachTargetCount[id] -= 1;
    engine::Destroy(gameObject());
}

void Chip::HideChip(bool) {
    if (destroying) return;
    destroying = true;
    ParentRemove();
    StartRoutine(HideRoutine());
}

Routine Chip::HideRoutine() {
    co_await MinimizeRoutine();
    engine::Destroy(gameObject());
}

engine::RoutineHandle Chip::Minimize() {
    return StartRoutine(MinimizeRoutine());
}

Routine Chip::MinimizeRoutine() {
    engine::Transform* t = transform();
    while (t->localScale.x != 0) {
        t->localScale = Vector3::MoveTowards(t->localScale, Vector3::zero(), 6 * Time::deltaTime);
        if (t->localScale.x == 0) break;
        co_await NextFrame();
    }
}

void Chip::ParentRemove() {
    Slot* s = slot.get();
    if (!s) return;
    if (s->chip() == this) s->SetChip(nullptr);
    slot.Reset();
}

// --- score, hints, swaps ---------------------------------------------------------------------

void Chip::SetScore(float s) {
    int points = engine::Mathf::RoundToInt(static_cast<double>(SessionAssistant::scoreC * s));
    if (SessionAssistant* session = Session()) session->score += points;
    if (Slot::onScoreBubble) Slot::onScoreBubble(points, transform(), id);
}

void Chip::Flashing(int32_t eventCount) {
    StartRoutine(FlashingRoutine(eventCount));
}

Routine Chip::FlashingRoutine(int32_t eventCount) {
    Play("Flashing");
    while (Session() && Session()->eventCount == eventCount)
        co_await NextFrame();
    Complete("Flashing");
}

void Chip::OnHit() {
    Play("Hit");
    if (onSoundShot) onSoundShot("ChipHit");
}

void Chip::Swap(Chip* chip, Side side) {
    if (!chip || !chip->slot) return;
    Slot* neighbour = (*chip->slot)[side];
    if (!neighbour) return;
    if (SessionAssistant* session = Session())
        session->SwapByPlayer(chip, neighbour->chip(), false, false);
}

// --- clips -----------------------------------------------------------------------------------

void Chip::AnimationInitialize() {
    anim = GetComponent<engine::Animation>();
    clips.clear();
    // Each clip asset is looked up in the library once, here; the chip's clips then go to
    // the player in the order of the table, the order the player has always had them in
    // (blends of its states add up in that order).
    struct Found {
        const Clip* entry;  // the entry in the table (its nodes never move)
        const engine::AnimationClip* asset;
    };
    std::vector<Found> found;
    found.reserve(clips_serialized.size());
    for (const Clip& entry : clips_serialized) {
        const engine::AnimationClip* asset = entry.asset();
        if (!asset) continue;
        auto [at, added] = clips.emplace(entry.name, entry);
        if (added)
            found.push_back({&at->second, asset});
        else
            engine::Log::Error("chip template " + gameObject()->name + " has two clips named " +
                               entry.name);
    }
    if (!anim) return;
    for (auto& [name, clip] : clips) {
        const Clip* entry = &clip;
        auto f = std::find_if(found.begin(), found.end(),
                              [entry](const Found& x) { return x.entry == entry; });
        // The player takes in its own authored clips before the first one is added.
        anim->AddClip(f->asset, name);
    }
}

void Chip::CheckFields(engine::ContentErrors& errors, const std::string& where) const {
    for (size_t i = 0; i < clips_serialized.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (clips_serialized[j].name == clips_serialized[i].name) {
                errors.Add(where + ".clips_serialized[" + std::to_string(i) + "].name",
                           "a second clip named '" + clips_serialized[i].name + "'");
                break;
            }
}

void Chip::Play(const std::string& name) {
    if (anim && clips.count(name)) anim->Play(name);
}

void Chip::Stop(const std::string& name) {
    if (anim && clips.count(name)) anim->Stop(name);
}

bool Chip::IsPlaying(const std::string& name) const {
    return anim && clips.count(name) && anim->IsPlaying(name);
}

bool Chip::IsPlaying() const {
    if (!anim) return false;
    for (auto& [name, clip] : clips)
        if (anim->IsPlaying(name)) return true;
    return false;
}

void Chip::Complete(const std::string& name) {
    if (clips.count(name)) StartRoutine(CompleteRoutine(name));
}

Routine Chip::CompleteRoutine(std::string name) {
    while (engine::AnimationState* state = anim ? anim->GetState(name) : nullptr) {
        float length = state->length();
        float phase = length > 0 ? std::fmod(state->time, length) : 0;
        if (phase > 0.1f) {
            co_await NextFrame();
            continue;
        }
        state->time = 0;
        co_await NextFrame();
        Stop(name);
        co_return;
    }
}

// --- motion ----------------------------------------------------------------------------------

// Carries the chip to the centre of its cell. A chip at rest is not resumed at all: it waits
// in the scheduler's own check of its wait, which runs every frame in the routine's place
// and does exactly what an idle frame does (see IdleFrame). A frame that follows an
// unfinished motion step goes straight on.
Routine Chip::ChipPhysics() {
    bool moving = false;
    while (true) {
        if (moving) {
            co_await NextFrame();
            SetBusy(false);
        } else {
            co_await engine::Until([this] { return IdleFrame(); });
            if (!slot) {
                DestroyChip();
                co_return;
            }
        }
        moving = Displacement(Time::deltaTime);
    }
}

bool Chip::IdleFrame() {
    // The velocity left over from the last landing dies away while the chip rests.
    float dt = Time::deltaTime;
    if (velocity > 0) velocity -= velocity * std::min(1.0f, 3 * dt);
    // A chip that lost its cell is taken off the board; one moved off its centre or pushed
    // starts a motion step; either only while the session plays and no one holds the chip.
    // The chip's own state is asked first: on a board at rest every chip sits on its centre
    // unpushed, and its answer is then no whatever the session does (all of these are plain
    // reads, so their order changes nothing but the cost).
    if (slot && IsZero(transform()->localPosition) && IsZero(impulse)) return false;
    if (busy() || destroying) return false;
    SessionAssistant* session = Session();
    return session && session->isPlaying;
}

bool Chip::Displacement(float dt) {
    if (IsZero(transform()->localPosition) && IsZero(impulse)) return false;
    SetBusy(true);
    if (destroying) return false;
    return IsZero(impulse) ? FallingStep(dt) : ShoveStep(dt);
}

bool Chip::FallingStep(float dt) {
    engine::Transform* t = transform();
    const ProjectParametersData& law = Parameters();
    velocity = std::min(velocity + law.chip_acceleration * dt, law.chip_max_velocity);
    lastPosition = t->position();

    // Snap what this step would cover anyway. An axis whose remainder after the step would
    // already count as the centre (below kSamePosition) is snapped too: otherwise the chip
    // would arrive unnoticed, stop for a frame and never land.
    Vector3 offset = t->localPosition;
    float reach = velocity * dt + kSamePosition;
    if (std::abs(offset.x) < reach) offset.x = offset.z = 0;
    if (std::abs(offset.y) < reach) offset.y = offset.z = 0;
    t->localPosition = offset;

    if (offset.magnitude() < 2 * dt) {
        // Arrived: gravity may hand the chip on to the next cell at once.
        if (Slot* s = slot.get(); s && s->slotGravity) s->slotGravity->GravityReaction();
        if (IsZero(t->localPosition)) {
            SetBusy(false);
            if (SessionAssistant* session = Session()) movementID = session->GetMovementID();
            velocity *= 0.5f;
            OnHit();
            return false;
        }
        // Handed on (or not quite centred): undo the snap and keep going at full speed.
        t->SetPosition(lastPosition);
    }

    offset = t->localPosition;
    float dx = offset.x < 0 ? 1.0f : offset.x > 0 ? -1.0f : 0.0f;
    float dy = offset.y < 0 ? 1.0f : offset.y > 0 ? -1.0f : 0.0f;
    t->localPosition += Vector3(dx, dy, 0).normalized() * velocity * dt;
    return true;
}

bool Chip::ShoveStep(float dt) {
    engine::Transform* t = transform();
    if (Slot* s = slot.get();
        s && s->slotGravity && t->localPosition.magnitude() < Parameters().slot_offset)
        s->slotGravity->GravityReaction();
    if (impulse.sqrMagnitude() > 16) impulse = impulse.normalized() * 4;
    t->SetPosition(t->position() + impulse * dt);
    t->SetPosition(t->position() - t->localPosition * dt);
    impulse -= impulse * dt;
    impulse -= t->localPosition * 3;
    impulse *= std::max(0.0f, 1 - 6 * dt);
    if (impulse.magnitude() < 2 * dt) {
        impulse = Vector3::zero();
        SetBusy(false);
        return false;
    }
    return true;
}

// --- clip events -----------------------------------------------------------------------------

void ChipAnimationEvent::Awake() {
    auto text = [](const std::any& arg) {
        if (auto* s = std::any_cast<std::string>(&arg)) return *s;
        if (auto* c = std::any_cast<const char*>(&arg)) return std::string(*c);
        return std::string();
    };
    RegisterMessage("PlayAnimation", [this, text](const std::any& a) { PlayAnimation(text(a)); });
    RegisterMessage("DestroySelf", [this](const std::any&) { DestroySelf(); });
    RegisterMessage("SoundShot", [this, text](const std::any& a) { SoundShot(text(a)); });
}

void ChipAnimationEvent::PlayAnimation(const std::string& name) {
    if (auto* player = GetComponent<engine::Animation>()) player->CrossFade(name, 0.2f);
}

void ChipAnimationEvent::DestroySelf() {
    engine::Destroy(gameObject());
}

void ChipAnimationEvent::SoundShot(const std::string& sound_name) {
    if (Chip::onSoundShot) Chip::onSoundShot(sound_name);
}
