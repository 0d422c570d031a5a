#include "chips/ultra_color_bomb.h"

#include <algorithm>

#include "blockers/crush.h"
#include "board/field_assistant.h"
#include "board/slot.h"
#include "chips/lightning.h"
#include "chips/simple_chip.h"
#include "chips/special_chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "level/level_profile.h"
#include "session/session_state.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using namespace special_chip;

DEWDROP_COMPONENT(UltraColorBomb)

namespace {

// A plain chip of the board picked at random, so that a colour comes up in proportion to
// its number of plain chips; none when the board has no plain chip.
Chip* RandomPlainChip(engine::Scene* scene) {
    std::vector<Chip*> plain;
    for (SimpleChip* kind : scene->FindObjectsOfType<SimpleChip>())
        if (Chip* p = kind->chip()) plain.push_back(p);
    return Tamsel::Utils::Utils::GetRandom(plain);
}

void CrushUnder(Chip* c) {
    if (Slot* here = c->slot.get()) JellyCrush(here->coord);
}

}  // namespace

void UltraColorBomb::Awake() {
    _chip = GetComponent<Chip>();
    birth = EventCount();
    Shot("CreateColorBomb");
    RegisterMix(*this, "UltraColorMix", [this](Chip* secondary) { UltraColorMix(secondary); });
}

Chip* UltraColorBomb::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

int32_t UltraColorBomb::GetPotencial() {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level || level->colorCount <= 0) return 0;
    return static_cast<int32_t>(Slot::all.size()) / level->colorCount;
}

ChipList& UltraColorBomb::GetDangeredChips(ChipList& stack) {
    Chip* c = chip();
    if (Listed(stack, c)) return stack;
    stack.emplace_back(c);
    const LevelProfile* level = LevelProfile::main.get();
    if (!level || level->colorCount <= 0) return stack;
    // One of the level's colours, as the board shows it.
    int32_t colour = engine::Random::Range(0, std::min(level->colorCount, 6));
    if (SessionAssistant* session = SessionAssistant::main.get())
        colour = session->colorMask[static_cast<size_t>(colour)];
    for (const auto& entry : Slot::all) {
        Slot* s = entry.second.get();
        if (!s || s == c->slot.get()) continue;
        Chip* other = s->chip();
        if (other && other->id == colour && !Listed(stack, other)) other->GetDangeredChips(stack);
    }
    return stack;
}

Routine UltraColorBomb::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    // Made in this very event: the bomb stays.
    if (StaysAtBirth(*c, birth)) co_return;
    Chip* picked = RandomPlainChip(scene());
    if (!picked) co_return;  // nothing to aim at: the bomb just goes
    // The bomb borrows the picked chip's colour and acts as its own partner.
    const int32_t ownId = c->id;
    c->id = picked->id;
    c->chipType = "SimpleChip";
    co_await UltraColorMixRoutine(c, c->chipType, c->id);
    // Only borrowed: the bomb does not count towards that colour's goal as it goes.
    c->id = ownId;
}

void UltraColorBomb::UltraColorMix(Chip* secondary) {
    if (!secondary) return;
    // Every partner but another ultra colour bomb has a colour (hearts included): the chips
    // of that colour take its kind.
    StartRoutine(UltraColorMixRoutine(secondary, secondary->chipType, secondary->id));
}

Routine UltraColorBomb::UltraColorMixRoutine(engine::Ref<Chip> secondary, std::string partnerType,
                                             int32_t partnerId) {
    Chip* c = chip();
    if (!c) co_return;
    c->SetBusy(true);
    c->destroyable = false;
    c->Play("Hit");
    Shot("ColorBombCrush");
    CrushUnder(c);
    if (Slot* here = c->slot.get())
        if (std::string jam = CellJam(here); !jam.empty()) c->jamType = jam;

    const bool everything = partnerType == "UltraColorBomb";
    const bool turns = !everything && partnerType != "SimpleChip";
    // The chips are chosen now and followed wherever they fall: the partner's cell is
    // refilled while the bolts go out, and a cell's later chip may be of another colour.
    std::vector<engine::Ref<Chip>> selected;
    if (everything || partnerId != Chip::uncoloredId)
        for (const auto& entry : Slot::all) {
            Slot* s = entry.second.get();
            Chip* chip = s ? s->chip() : nullptr;
            if (!chip || s == c->slot.get() || chip == secondary.get()) continue;
            if (everything || chip->id == partnerId) selected.emplace_back(chip);
        }

    FieldAssistant* field = FieldAssistant::main.get();
    std::vector<engine::Ref<Chip>> struck;
    for (auto& chosen : selected) {
        co_await Seconds(0.02f);
        Slot* s = chosen ? chosen->slot.get() : nullptr;
        if (!s) continue;
        Chip* target = chosen.get();
        if (turns) target = field ? field->AddPowerup(s->coord, partnerType) : nullptr;
        if (!target) continue;  // the partner's kind could not be made here
        engine::Color colour =
            target->IsColored() ? Chip::colors[static_cast<size_t>(target->id)] : engine::Color();
        Lightning::CreateLightning(3, gameObject(), target->gameObject(), colour);
        struck.emplace_back(target);
    }

    co_await Seconds(0.1f);
    // The new chips now belong to an earlier event, so they may go off.
    RaiseEvent();

    for (auto& target : struck) {
        if (!target || target->destroying) continue;
        target->SetScore(0.3f);
        if (Slot* at = target->slot.get()) {
            const int2 cell = at->coord;
            BlockCrush(cell, true, false);
            JellyCrush(cell);
        }
        if (!target) continue;
        target->jamType = c->jamType;
        target->DestroyChip();
        co_await Seconds(0.02f);
    }

    co_await Seconds(0.1f);
    CrushUnder(c);
    while (c->IsPlaying("Hit"))
        co_await NextFrame();
    c->Play("Destroying");
    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    c->SetBusy(false);
    c->ParentRemove();
    engine::Destroy(gameObject());
}
