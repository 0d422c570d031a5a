// A small headless board for tests: a "Slots" folder with a grid of cells built in code,
// a playing session, simple chip kinds and a scripted clip player.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blockers/iblock.h"
#include "board/slot.h"
#include "board/slot_gravity.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/animation.h"
#include "engine/animation_clip.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "session/session_state.h"

namespace board_test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 0.7f;  // distance between two cell centres

// A plain kind: matches, rates 1, endangers only itself. Its destruction effect takes
// `destroyFrames` frames and then removes the object, as a real kind's effect would.
class TestKind : public engine::Component, public IChipLogic {
  public:
    std::string type = "SimpleChip";
    bool matchable = true;
    int potential = 1;
    int destroyFrames = 3;
    int destroyingRuns = 0;
    int* runsOutside = nullptr;  // counts runs where the test can still read them afterwards

    std::vector<std::string> GetClipNames() { return {"Destroying"}; }
    engine::Routine Destroying() override {
        ++destroyingRuns;
        if (runsOutside) ++*runsOutside;
        for (int i = 0; i < destroyFrames; ++i)
            co_await engine::NextFrame();
        engine::Destroy(gameObject());
    }
    std::string GetChipType() override { return type; }
    ChipList& GetDangeredChips(ChipList& stack) override {
        stack.emplace_back(chip());
        return stack;
    }
    bool IsMatchable() override { return matchable; }
    int32_t GetPotencial() override { return potential; }
    Chip* chip() override { return GetComponent<Chip>(); }
    const char* typeName() const override { return "TestKind"; }
    template <typename V>
    void Fields(V& v) {
        v("potential", potential);
    }
};

// A special kind that endangers its eight neighbours, following chains through them.
class TestBomb : public IBomb, public IChipLogic {
  public:
    engine::Routine Destroying() override { co_return; }
    std::string GetChipType() override { return "SimpleBomb"; }
    ChipList& GetDangeredChips(ChipList& stack) override {
        stack.emplace_back(chip());
        Slot* here = chip()->slot.get();
        if (!here) return stack;
        for (Side side : Tamsel::Utils::Utils::allSides)
            if (Slot* n = Slot::GetSlot(here->coord + side); n && n->chip())
                n->chip()->GetDangeredChips(stack);
        return stack;
    }
    bool IsMatchable() override { return true; }
    int32_t GetPotencial() override { return 7; }
    Chip* chip() override { return GetComponent<Chip>(); }
};

class TestBlock : public IBlock {
  public:
    int crushes = 0;
    void BlockCrush(bool) override { ++crushes; }
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override {}
    bool CanItContainChip() override { return false; }
    int32_t GetLevels() override { return 1; }
};

// The clips test chips carry, in the clip library under names of their own.
inline void AddTestClips() {
    auto add = [](const char* name, float length, engine::WrapMode wrap) {
        engine::AnimationClip clip;
        clip.name = name;
        clip.length = length;
        clip.wrapMode = wrap;
        engine::AnimationClips::Add(clip);  // already there after the first test: fine
    };
    add("test_chip_awake", 0.3f, engine::WrapMode::Once);
    add("test_chip_hit", 0.2f, engine::WrapMode::Once);
    add("test_chip_flash", 0.5f, engine::WrapMode::Loop);
}

struct BoardFixture : ::testing::Test {
    BoardFixture() {
        engine::Time::Reset();
        AddTestClips();
        LevelProfile::main = std::make_shared<LevelProfile>();
        session = scene.CreateGameObject("Session")->AddComponent<SessionAssistant>();
        session->isPlaying = true;
        folder = scene.CreateGameObject("Slots");
        Slot::folder = folder;
    }
    ~BoardFixture() override {
        Chip::onSoundShot = nullptr;
        Slot::onScoreBubble = nullptr;
    }

    static engine::Vector3 CellPosition(int2 c) { return {c.x * kSpacing, c.y * kSpacing, 0}; }

    Slot* AddSlot(int2 c, Side gravity = Side::Bottom) {
        auto* o = scene.CreateGameObject("Slot_" + std::to_string(c.x) + "x" + std::to_string(c.y),
                                         folder->transform());
        o->transform()->localPosition = CellPosition(c);
        o->AddComponent<SlotGravity>()->gravityDirection = gravity;
        auto* slot = o->AddComponent<Slot>();
        slot->coord = c;
        Slot::all.Set(c, slot);
        return slot;
    }

    // width × height cells at (0..width−1, 0..height−1), linked.
    void MakeGrid(int width, int height, Side gravity = Side::Bottom) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                AddSlot({x, y}, gravity);
        Slot::Initialize();
    }

    template <typename Kind = TestKind>
    Chip* AddChip(int2 at, int id = 0, engine::Vector3 offset = {}) {
        auto* o = scene.CreateGameObject("Chip");
        o->AddComponent<engine::Animation>();
        o->AddComponent<Kind>();
        // Authored data first, as a template copy has it before it wakes.
        auto made = std::make_unique<Chip>();
        made->id = id;
        made->clips_serialized = {{"Awake", "test_chip_awake"},
                                  {"Hit", "test_chip_hit"},
                                  {"Flashing", "test_chip_flash"}};
        auto* chip = static_cast<Chip*>(o->Attach(std::move(made), true));
        Slot* slot = Slot::GetSlot(at);
        o->transform()->SetPosition(slot->transform()->position() + offset);
        slot->SetChip(chip);
        return chip;
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine::Time::Advance(kFrame);
            scene.Step();
        }
    }

    engine::Scene scene;
    SessionAssistant* session = nullptr;
    engine::GameObject* folder = nullptr;
};

}  // namespace board_test
