// A headless scene with the real cell templates and the board's managers (content
// registry, session, field assistant), test chip kinds and blockers, and levels built in
// code or read from the board fixtures. Boards are built by the field assistant itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blockers/iblock.h"
#include "board/field_assistant.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "level/level_profile.h"
#include "session/session_state.h"

namespace field_test {

constexpr float kFrame = 1.0f / 60.0f;

// A chip kind of the tests, named by its authored `kind` ("SimpleChip", "Stone", "Sugar",
// "SimpleBomb"); its destruction simply removes the object.
class FieldTestKind : public engine::Component, public IChipLogic {
  public:
    std::string kind = "SimpleChip";

    engine::Routine Destroying() override {
        engine::Destroy(gameObject());
        co_return;
    }
    std::string GetChipType() override { return kind; }
    ChipList& GetDangeredChips(ChipList& stack) override {
        stack.emplace_back(chip());
        return stack;
    }
    bool IsMatchable() override { return kind == "SimpleChip"; }
    int32_t GetPotencial() override { return 1; }
    Chip* chip() override { return GetComponent<Chip>(); }
    const char* typeName() const override { return "FieldTestKind"; }
    template <typename V>
    void Fields(V& v) {
        v("kind", kind);
    }
};

// A blocker of the tests; `containsChip` says whether its cell keeps a chip under it.
class FieldTestBlock : public IBlock {
  public:
    bool containsChip = false;
    int initialized = 0;

    void BlockCrush(bool) override {}
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override { ++initialized; }
    bool CanItContainChip() override { return containsChip; }
    int32_t GetLevels() override { return 1; }
    const char* typeName() const override { return "FieldTestBlock"; }
    template <typename V>
    void Fields(V& v) {
        v("containsChip", containsChip);
    }
};

// A rectangle of cells, generators on the top row, nothing else set.
std::shared_ptr<LevelProfile> Rectangle(int width, int height, bool generators = true);
SlotSettings& CellOf(LevelProfile& profile, int2 c);

struct FieldFixture : ::testing::Test {
    FieldFixture();
    ~FieldFixture() override;

    // Makes `profile` the current level and builds its board to the end, with the session
    // disabled as at a level start.
    void Build(std::shared_ptr<LevelProfile> profile);
    // The board plays: chips fall and generators fill (the level's own routines stay off).
    void Play();
    void Frame(int n = 1);
    // Steps until `done` holds or `seconds` of game time have passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, float seconds);

    // Cells holding a chip at rest, cells without a blocker, and the two are the same.
    static bool BoardIsFull();
    static bool BoardIsQuiet();
    static int CountObjects(engine::Scene& scene, const std::string& name);

    engine::Scene scene;
    SessionAssistant* session = nullptr;
    FieldAssistant* field = nullptr;
};

}  // namespace field_test
