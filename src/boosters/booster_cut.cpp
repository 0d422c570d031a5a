/*
 * Runs the spoon from the tap to the return to the field page. The routine polls PickSlot until a
 * cell passes Scoopable, plays the clip, then spends the item and clears the cell. Pages are held
 * from the scoop until the clip ends, and holdsPanels_ tells OnDestroy whether that hold must
 * still be given back.
 */
#include "boosters/booster_cut.h"

#include "blockers/jam.h"
#include "board/field_assistant.h"
#include "board/slot.h"
#include "boosters/booster_common.h"
#include "chips/chip.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "session/session_assistant.h"
#include "session/stage.h"

DEWDROP_COMPONENT(BoosterCut)

namespace {

// When the spoon's clip reaches the cell.
constexpr float kScoopTime = 0.91f;

// An empty cell passes too, since its block or jelly can still be hit; only a missing cell or a
// Sugar chip is refused.
bool Scoopable(const Slot* slot) {
    return slot && !(slot->chip() && slot->chip()->chipType == "Sugar");
}

}  // namespace

engine::Routine BoosterCut::Logic() {
    if (spoon) spoon->SetActive(false);
    co_await boosters::WaitForQuiet(0.1f);

    engine::Ref<Slot> slot;
    while (true) {
        slot = PickSlot();
        if (Scoopable(slot.get())) break;
        co_await engine::NextFrame();
    }

    if (spoon) {
        spoon->transform()->SetPosition(slot->transform()->position());
        spoon->SetActive(true);
        if (auto* anim = spoon->GetComponent<engine::Animation>()) anim->Play();
    }
    Stage::Hold();
    holdsPanels_ = true;
    co_await engine::Seconds(kScoopTime);

    boosters::Spend("spoon");
    if (slot) {
        const Tamsel::Utils::int2 coord = slot->coord;
        if (FieldAssistant* field = FieldAssistant::main.get()) {
            field->BlockCrush(coord, false, false);
            field->JellyCrush(coord);
        }
        if (SessionAssistant* session = SessionAssistant::main.get()) session->EventCounter();
        // Looked up again, because the crushes above may have changed the cell or its chip.
        if (slot && slot->chip()) {
            Chip* chip = slot->chip();
            chip->jamType = Jam::GetType(slot.get());
            chip->DestroyChip();
        }
    }

    if (spoon)
        if (auto* anim = spoon->GetComponent<engine::Animation>())
            while (anim->isPlaying())
                co_await engine::NextFrame();
    if (spoon) spoon->SetActive(false);
    Stage::Release();
    // Cleared before the field page is shown: that page dismisses this object, and OnDestroy would
    // otherwise release a second time.
    holdsPanels_ = false;
    co_await boosters::ShowPageWhenSettled("Field");
}

void BoosterCut::OnDestroy() {
    if (holdsPanels_) Stage::Release();
    holdsPanels_ = false;
    IBoosterLogic::OnDestroy();
}
