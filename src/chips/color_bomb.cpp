#include "chips/color_bomb.h"

#include <algorithm>
#include <array>
#include <optional>

#include "blockers/crush.h"
#include "board/field_assistant.h"
#include "board/slot.h"
#include "chips/lightning.h"
#include "chips/simple_chip.h"
#include "chips/special_chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "level/level_profile.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using namespace special_chip;

DEWDROP_COMPONENT(ColorBomb)

namespace {

std::optional<int2> CellOf(const Chip* c) {
    if (const Slot* s = c->slot.get()) return s->coord;
    return std::nullopt;
}

// Visits every coordinate of the level, column by column from the left and bottom to top
// within a column, except the bomb's own.
template <typename F>
void ForEachCell(std::optional<int2> own, F visit) {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level) return;
    for (int x = 0; x < level->width; ++x)
        for (int y = 0; y < level->height; ++y)
            if (!own || *own != int2(x, y)) visit(int2(x, y));
}

std::vector<int2> ScanOrder(std::optional<int2> own) {
    std::vector<int2> cells;
    ForEachCell(own, [&cells](int2 cell) { cells.push_back(cell); });
    return cells;
}

// The chip at `cell` when it has the colour `id`.
Chip* ChipOfColour(int2 cell, int32_t id) {
    Slot* s = Slot::GetSlot(cell);
    Chip* c = s ? s->chip() : nullptr;
    return c && c->id == id ? c : nullptr;
}

engine::Color BoltColour(int32_t id) {
    return Chip::colors[static_cast<size_t>(std::clamp(id, 0, 5))];
}

}  // namespace

void ColorBomb::Awake() {
    _chip = GetComponent<Chip>();
    birth = EventCount();
    Shot("CreateColorBomb");
    RegisterMix(*this, "ColorMix", [this](Chip* secondary) { ColorMix(secondary); });
}

Chip* ColorBomb::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

int32_t ColorBomb::GetPotencial() {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level || level->colorCount <= 0) return 0;
    return engine::Mathf::RoundToInt(static_cast<double>(Slot::all.size()) / level->colorCount);
}

ChipList& ColorBomb::GetDangeredChips(ChipList& stack) {
    Chip* c = chip();
    if (Listed(stack, c)) return stack;
    stack.emplace_back(c);
    ForEachCell(CellOf(c), [&stack, id = c->id](int2 cell) {
        if (Chip* other = ChipOfColour(cell, id)) other->GetDangeredChips(stack);
    });
    return stack;
}

Routine ColorBomb::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    // Made in this very event (by the match that is going off now): the bomb stays.
    if (StaysAtBirth(*c, birth)) co_return;
    c->SetBusy(true);
    c->Play("Destroying");
    Shot("ColorBombCrush");
    if (auto own = CellOf(c)) JellyCrush(*own);
    // Nothing falls into the cells of the colour until the last of them is cleared.
    c->SetGravity(false);
    const std::vector<int2> cells = ScanOrder(CellOf(c));

    for (int2 cell : cells) {
        Chip* struck = ChipOfColour(cell, c->id);
        if (!struck) continue;
        Lightning::CreateLightning(3, gameObject(), struck->gameObject(), color);
        co_await Seconds(0.03f);
    }
    co_await Seconds(0.1f);

    for (int2 cell : cells) {
        engine::Ref<Chip> victim = ChipOfColour(cell, c->id);
        if (!victim) continue;
        victim->SetScore(0.3f);
        BlockCrush(cell, true, false);
        JellyCrush(cell);
        if (victim) {
            victim->jamType = c->jamType;
            victim->DestroyChip();
        }
        co_await Seconds(0.02f);
    }

    co_await Seconds(0.1f);
    c->SetBusy(false);
    c->SetGravity(true);
    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    c->ParentRemove();
    engine::Destroy(gameObject());
}

void ColorBomb::ColorMix(Chip* secondary) {
    if (!secondary) return;
    StartRoutine(ColorMixRoutine(secondary->chipType, secondary));
}

Routine ColorBomb::ColorMixRoutine(std::string partnerType, engine::Ref<Chip> secondary) {
    Chip* c = chip();
    if (!c) co_return;
    c->SetBusy(true);
    c->SetGravity(false);
    c->destroyable = false;

    // One plain chip of every colour on the board becomes a chip of the partner's kind.
    std::array<std::vector<Chip*>, 6> byColour;
    for (SimpleChip* plain : scene()->FindObjectsOfType<SimpleChip>()) {
        Chip* p = plain->chip();
        if (!p || p->destroying || !p->slot || p == secondary.get() || !p->IsColored()) continue;
        byColour[static_cast<size_t>(p->id)].push_back(p);
    }
    std::vector<engine::Ref<Slot>> targets;
    for (const auto& colour : byColour)
        if (!colour.empty()) targets.emplace_back(Tamsel::Utils::Utils::GetRandom(colour)->slot);

    co_await Seconds(0.1f);
    Shot("ColorBombCrush");
    c->Play("Destroying");

    FieldAssistant* field = FieldAssistant::main.get();
    for (auto& target : targets) {
        Chip* made = target && field ? field->AddPowerup(target->coord, partnerType) : nullptr;
        if (made)
            Lightning::CreateLightning(3, gameObject(), made->gameObject(), BoltColour(c->id));
        co_await Seconds(0.1f);
    }

    co_await Seconds(0.2f);
    if (Slot* here = c->slot.get())
        if (std::string jam = CellJam(here); !jam.empty()) c->jamType = jam;
    // The new chips now belong to an earlier event, so they may go off.
    RaiseEvent();

    // New ultra colour bombs stay on the board for the player.
    if (partnerType != "UltraColorBomb")
        for (auto& target : targets) {
            Chip* made = target ? target->chip() : nullptr;
            if (!made) continue;
            made->jamType = c->jamType;
            made->DestroyChip();
            co_await Seconds(0.05f);
        }

    c->SetBusy(false);
    c->SetGravity(true);
    if (auto own = CellOf(c)) JellyCrush(*own);
    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    c->ParentRemove();
    c->HideChip(false);
}
