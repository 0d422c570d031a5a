#include "chips/rainbow_heart.h"

#include "blockers/crush.h"
#include "blockers/jam.h"
#include "board/field_assistant.h"
#include "chips/lightning.h"
#include "chips/special_chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "session/session_assistant.h"

using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using Tamsel::Utils::Utils;
using namespace special_chip;

DEWDROP_COMPONENT(RainbowHeart)

namespace {

// A bolt takes the colour of the chip it strikes; chips without a colour of their own get
// a white one.
engine::Color BoltColour(const Chip* target) {
    return target->IsColored() ? Chip::colors[static_cast<size_t>(target->id)]
                               : engine::Color::white();
}

}  // namespace

void RainbowHeart::Awake() {
    birth = EventCount();
    _chip = GetComponent<Chip>();
    Shot("RainbowHeartCreate");
    RegisterMix(*this, "RainbowMix", [this](Chip* secondary) { RainbowMix(secondary); });
}

Chip* RainbowHeart::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

int32_t RainbowHeart::GetPotencial() {
    return static_cast<int32_t>(Slot::all.size() / 2) + 1;
}

// The chains can reach any chip, so the whole board counts as endangered.
ChipList& RainbowHeart::GetDangeredChips(ChipList& stack) {
    Chip* self = chip();
    if (Listed(stack, self)) return stack;
    stack.emplace_back(self);
    for (Chip* c : scene()->FindObjectsOfType<Chip>())
        if (c != self && !c->destroying && c->slot) stack.emplace_back(c);
    return stack;
}

Routine RainbowHeart::Destroying() {
    co_await DestroyChipFunction("");
}

void RainbowHeart::RainbowMix(Chip* secondary) {
    Chip* c = chip();
    if (!c) return;
    std::string partner = secondary ? secondary->chipType : "";
    c->destroying = true;
    StartRoutine(DestroyChipFunction(partner));
}

Routine RainbowHeart::DestroyChipFunction(std::string powerup) {
    Chip* c = chip();
    if (!c) co_return;
    SessionAssistant* session = SessionAssistant::main.get();
    // A heart made by this very move stays on the board (without a session it always goes).
    if (session && StaysAtBirth(*c, birth)) co_return;
    if (!c->destroying) co_return;

    // Nothing falls anywhere until the chains are done.
    c->SetBusy(true);
    c->SetGravity(false);
    c->Play("Match");
    Shot("RainbowHeartCrush");
    RaiseEvent();
    Slot* home = c->slot.get();
    if (home) JellyCrush(home->coord);
    chips.clear();
    chips.emplace_back(c);
    branchCount = kBranches;
    if (home && home->jam) c->jamType = home->jam->type;

    for (int i = 0; i < kBranches; ++i)
        StartRoutine(LightningBranch(powerup));
    while (branchCount != -1)
        co_await NextFrame();

    c = chip();
    c->ParentRemove();
    c->SetBusy(false);
    c->SetGravity(true);
    c->Play("Destroying");
    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    engine::Destroy(gameObject());
}

bool RainbowHeart::Taken(const Chip* c, const ChipList& own) const {
    for (const auto& t : chips)
        if (t.get() == c) return true;
    for (const auto& t : own)
        if (t.get() == c) return true;
    return false;
}

Routine RainbowHeart::LightningBranch(std::string powerup) {
    co_await engine::Seconds(0.1f);
    Ref<Slot> current = chip()->slot;
    int32_t tries = kTries;
    int32_t hops = kHops;
    Ref<Lightning> bolt;
    ChipList own;

    while (current && tries > 0 && hops > 0) {
        Slot* here = current.get();
        std::vector<Slot*> around;
        for (Side side : Utils::allSides)
            if (Slot* n = (*here)[side]) around.push_back(n);
        Slot* next = Utils::GetRandom(around);
        Chip* target = next ? next->chip() : nullptr;
        Chip* from = here->chip();
        if (!target || target->destroying || !from || Taken(target, own)) {
            --tries;
            continue;
        }
        chips.emplace_back(target);
        own.emplace_back(target);
        if (bolt) bolt->FadeOut();
        bolt = Lightning::CreateLightning(0, from->gameObject(), target->gameObject(),
                                          BoltColour(target));
        --hops;
        // The chip the chain leaves goes; the first hop leaves the heart, which is going
        // already and only takes the points.
        from->SetScore(0.3f);
        from->jamType = chip()->jamType;
        from->DestroyChip();
        current = next;
        co_await engine::Seconds(0.02f);
    }

    // A chain that never left the heart has no chip of its own to turn.
    if (!powerup.empty() && current && current->chip() != chip())
        co_await PlantPowerup(current, powerup);
    if (bolt) bolt->FadeOut();
    if (Slot* last = current.get(); last && last->chip()) {
        last->chip()->jamType = chip()->jamType;
        last->chip()->DestroyChip();
    }

    branchCount -= 1;
    while (branchCount >= 1)
        co_await NextFrame();
    co_await NextFrame();
    branchCount = -1;
}

Routine RainbowHeart::PlantPowerup(Ref<Slot> cell, std::string powerup) {
    // A new heart or ultra colour bomb stays on the board; anything else goes off at once.
    const bool keep = powerup == "RainbowHeart" || powerup == "UltraColorBomb";
    FieldAssistant* field = FieldAssistant::main.get();
    if (!field || !cell) co_return;
    Ref<Chip> planted = field->AddPowerup(cell->coord, powerup);
    if (!planted) co_return;
    planted->transform()->SetPosition(cell->transform()->position());
    co_await NextFrame();
    if (keep) co_return;
    while (planted && planted->IsPlaying())
        co_await NextFrame();
    if (!planted) co_return;
    RaiseEvent();
    planted->jamType = chip()->jamType;
    planted->DestroyChip();
}
