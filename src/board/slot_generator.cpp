/*
 * Fills an empty generator cell by asking FieldAssistant for one new chip at a time. Each frame
 * Update first checks that the session is enabled, the cell is free and nothing holds gravity
 * back, then that the delay has passed. It then picks a sugar drop if one is due, else a stone by
 * chance, else a simple chip.
 */
#include "board/slot_generator.h"

#include "blockers/iblock.h"
#include "board/field_assistant.h"
#include "board/slot_gravity.h"
#include "chips/chip.h"
#include "chips/sugar_chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "session/session_state.h"

using Tamsel::Utils::Utils;

DEWDROP_COMPONENT(SlotGenerator)

namespace {
// How far outside the cell a new chip appears, in world units.
constexpr float kSpawnDistance = 0.4f;
}  // namespace

void SlotGenerator::Awake() {
    if (!slot) slot = GetComponent<Slot>();
    if (slot) slot->generator = true;
}

bool SlotGenerator::SugarDropIsDue(int creating, int target, int onBoard, float resource) {
    if (creating <= 0) return false;
    if (onBoard == 0) return true;
    if (target <= 0) return true;
    // The bar sinks as fewer drops remain: with a target of 4 it is 2 * 0.6 / 4 + 0.4 = 0.7 while
    // 2 are still to come, and 0.55 for the last one.
    return resource <= static_cast<float>(creating) * 0.6f / static_cast<float>(target) + 0.4f;
}

int SlotGenerator::SugarDropsOnBoard() {
    return SugarChip::live_count;
}

void SlotGenerator::Update() {
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session || !session->enabled()) return;
    Slot* here = slot.get();
    if (!here || here->chip() || here->block) return;
    if (!Chip::gravityBlockers.empty()) return;
    if (engine::Time::time < lastTime + delay) return;
    // Restarted only once the cell is free to fill, so a cell that stayed full longer than the
    // delay gets its next chip without a further wait.
    lastTime = engine::Time::time;

    FieldAssistant* field = FieldAssistant::main.get();
    if (!field) return;
    Side from =
        here->slotGravity ? Utils::MirrorSide(here->slotGravity->gravityDirection) : Side::Top;
    int2 offset = Utils::SideOffset(from);
    engine::Vector3 spawn =
        transform()->position() +
        engine::Vector3(static_cast<float>(offset.x), static_cast<float>(offset.y), 0) *
            kSpawnDistance;

    const LevelProfile* profile = LevelProfile::main.get();
    if (profile && profile->target == FieldTarget::SugarDrop &&
        SugarDropIsDue(session->creatingSugarDropsCount, profile->targetSugarDropsCount,
                       SugarDropsOnBoard(), session->GetResource())) {
        session->creatingSugarDropsCount -= 1;
        field->GetSugarChip(here->coord, spawn);
        return;
    }
    float portion = profile ? profile->stonePortion : 0;
    // A portion of 0 never makes a stone, even when the draw comes out at exactly 0.
    if (portion > 0 && engine::Random::value() <= portion)
        field->GetNewStone(here->coord, spawn);
    else
        field->GetNewSimpleChip(here->coord, spawn);
}
