// The common part of every piece on the board: its colour, its cell, its motion towards
// the centre of its cell, its clips, and the operations the game uses on any chip —
// colour and match tests, the potential for move rating, destruction and scoring.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/slot.h"
#include "chips/chip_logic.h"
#include "engine/animation.h"
#include "engine/animation_clip.h"
#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"
#include "engine/transform.h"

// One named clip of a chip template. Two clips are the same clip when their names are.
struct Clip {
    std::string name;
    std::string clip;  // the clip asset, by its name in the clip library

    // The clip asset, or none when the library has no clip of that name.
    const engine::AnimationClip* asset() const { return engine::AnimationClips::Find(clip); }
    bool operator==(const Clip& o) const { return name == o.name; }
    template <typename V>
    void Fields(V& v) {
        v("name", name);
        v("clip", clip);
    }
};

// Chips of the board with a common state (moving, holding gravity), in the order they
// entered it. A destroyed chip never counts, however it was destroyed.
//
// The set is a list threaded through the chips themselves: a moving chip leaves and
// re-enters the busy list every frame, so entering and leaving must not depend on the
// number of chips in the set. A chip leaves every set when it is destroyed (OnDestroy),
// and at the latest when its memory goes (its destructor), so the list never names freed
// memory; one destroyed without being told is skipped until then.
class ChipSet {
  public:
    struct Link;
    // A set threaded through this link of every chip (the chip class's own sets).
    explicit ChipSet(Link Chip::*link) : link_(link) {}

    // Gravity asks this of every cell every frame; mostly the set has no chip at all.
    bool empty() const { return !first_ || !FirstLive(); }
    size_t size() const;
    bool contains(const Chip* chip) const;
    // The live chips, in order.
    std::vector<Chip*> chips() const;

    // A chip's place in one set.
    struct Link {
        Chip* previous = nullptr;
        Chip* next = nullptr;
        bool in = false;
    };

  private:
    friend class Chip;

    // Appends a chip that is not in the set.
    void Add(Chip* chip);
    // Takes a chip out; nothing when it is not in the set.
    void Remove(Chip* chip);
    Chip* FirstLive() const;

    Link Chip::*link_;
    Chip* first_ = nullptr;
    Chip* last_ = nullptr;
};

class Chip : public engine::Component, public IAnimateChip {
  public:
    static constexpr int32_t universalColorId = 10;
    static constexpr int32_t uncoloredId = -1;
    static const std::array<engine::Color, 6> colors;
    static const std::array<std::string, 6> chipTypes;

    // Chips that move or animate; the board is settled only while it is empty.
    static thread_local engine::SceneLocal<ChipSet> busyList;
    // Chips that hold gravity; while it is not empty nothing falls and nothing is generated.
    static thread_local engine::SceneLocal<ChipSet> gravityBlockers;

    // A sound effect by name: the board's sounds reach the sound manager here, which fills
    // it in when its scene loads. Does nothing until then.
    static thread_local engine::SceneLocal<std::function<void(const std::string&)>> onSoundShot;

    // What the physics routine and gravity read of every chip every frame comes first and
    // together, so that a board at rest touches little memory per chip.
    // Written only by the slot's chip setter and ParentRemove: a cell's chip always names
    // that cell, and a destroyed chip leaves the cell it names.
    engine::Ref<Slot> slot;
    float velocity = 0;
    engine::Vector3 impulse;
    bool destroying = false;

  private:
    bool busy_ = false;
    bool gravity_ = true;
    ChipSet::Link busyLink_;
    ChipSet::Link gravityLink_;

  public:
    std::string chipType = "None";
    int32_t id = 0;
    int32_t powerId = 0;
    bool move = false;
    bool destroyable = true;
    int32_t movementID = 0;
    std::string jamType;
    engine::Vector3 lastPosition;
    engine::Vector3 zVector;
    std::function<void()> onPress = [] {};
    std::function<void()> onUnpress = [] {};
    std::vector<Clip> clips_serialized;
    engine::Ref<engine::Animation> anim;  // the object's animation player
    std::unordered_map<std::string, Clip> clips;

    Chip() = default;
    Chip(const Chip& o);
    Chip& operator=(const Chip&) = delete;
    ~Chip() override;

    // The kind component on the same object.
    IChipLogic* logic() const;

    bool busy() const { return busy_; }
    void SetBusy(bool value);
    bool gravity() const { return gravity_; }
    void SetGravity(bool value);

    bool IsMatcheble();
    // Whether the chip stands on the centre of `cell` in the world (within the engine's
    // position tolerance). Gravity asks it of every resting chip every frame.
    bool AtCentreOf(const Slot* cell) const {
        if (!cell) return false;
        // A chip hanging under the cell with no offset at all is on its centre whatever the
        // cell's own place, scale and turn: on a board at rest that is every chip, and the
        // answer needs no walk up through the parents. Only an exact zero counts, since the
        // parents' scale could carry an offset within the tolerance out of it.
        const engine::Transform* t = transform();
        if (t->parent() == cell->transform() && IsExactlyZero(t->localPosition)) return true;
        return AtCentreInWorld(cell);
    }
    // Whether every component is zero of either sign, told from the bits: a resting chip's
    // offset and push are asked this every frame.
    static bool IsExactlyZero(engine::Vector3 v) {
        // Shifting out the sign bit leaves nothing exactly for +0 and -0.
        uint32_t bits = std::bit_cast<uint32_t>(v.x) | std::bit_cast<uint32_t>(v.y) |
                        std::bit_cast<uint32_t>(v.z);
        return (bits << 1) == 0;
    }
    bool IsColored() const {
        return id == std::clamp(id, 0, static_cast<int32_t>(colors.size()) - 1);
    }
    bool IsUncolored() const { return id == uncoloredId; }
    bool IsUniversalColor() const { return id == universalColorId; }

    // What letting this chip go off would achieve for the level's goal.
    int32_t GetPotencial();
    int32_t GetPotencial(int32_t /*i*/);
    ChipList& GetDangeredChips(ChipList& stack);

    void DestroyChip();
    // Removes the chip without any effect: it shrinks and vanishes.
    void HideChip(bool collection);
    engine::RoutineHandle Minimize();
    void SetScore(float s);
    // The hint flash; it stops once the session's event number moves on.
    void Flashing(int32_t eventCount);
    void OnHit();
    void ParentRemove();

    // The swipe of the player: swaps the chip with its neighbour in `side`.
    static void Swap(Chip* chip, Side side);

    void Play(const std::string& name);
    void Stop(const std::string& name);
    // Lets a looping clip run to the end of its cycle, then stops it.
    void Complete(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool IsPlaying() const;

    std::vector<std::string> GetClipNames() override { return {"Flashing", "Awake"}; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const char* typeName() const override { return "Chip"; }

    template <typename V>
    void Fields(V& v) {
        v("id", id);
        v("powerId", powerId);
        v("move", move);
        v("destroyable", destroyable);
        v("jamType", jamType);
        v("zVector", zVector);
        v("clips_serialized", clips_serialized);
    }
    // Clip names of a template must be unique.
    void CheckFields(engine::ContentErrors& errors, const std::string& where) const;

  private:
    bool AtCentreInWorld(const Slot* cell) const;
    void AnimationInitialize();
    void FindLogic();

    engine::Routine ChipPhysics();
    // One frame of a chip at rest, run by the scheduler while the physics routine waits:
    // the velocity decays; true when the routine must go on this frame (the chip has lost
    // its cell, or is away from its centre or pushed while the session plays).
    bool IdleFrame();
    // One motion step when the chip is away from its centre or pushed; true when the next
    // frame continues the motion.
    bool Displacement(float dt);
    bool FallingStep(float dt);
    bool ShoveStep(float dt);
    engine::Routine DestroyRoutine();
    engine::Routine HideRoutine();
    engine::Routine MinimizeRoutine();
    engine::Routine FlashingRoutine(int32_t eventCount);
    engine::Routine CompleteRoutine(std::string name);
    int32_t SugarDropPotencial(Chip* c);

    IChipLogic* logic_ = nullptr;
    engine::Ref<engine::Component> logicComponent_;
};

// Receives the events that chip clips fire at marked frames.
class ChipAnimationEvent : public engine::Component {
  public:
    void Awake() override;
    void PlayAnimation(const std::string& name);
    void DestroySelf();
    void SoundShot(const std::string& sound_name);

    const char* typeName() const override { return "ChipAnimationEvent"; }
    template <typename V>
    void Fields(V&) {}
};
