/*
 * Stateless helpers that look up the session, level, content and animation singletons on each
 * call, and do nothing or return a neutral value when one is absent. The event helpers work as a
 * set: a chip stores EventCount as its birth, StaysAtBirth compares the two, and RaiseEvent ends
 * the protection.
 */
#include "chips/special_chip.h"

#include <any>
#include <utility>

#include "blockers/jam.h"
#include "board/content_assistant.h"
#include "chips/animation_assistant.h"
#include "chips/chip.h"
#include "engine/animation.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "level/level_profile.h"
#include "session/session_state.h"

namespace special_chip {

void Shot(const std::string& name) {
    if (Chip::onSoundShot) Chip::onSoundShot(name);
}

int32_t EventCount() {
    return SessionAssistant::main ? SessionAssistant::main->eventCount : 0;
}

void RaiseEvent() {
    if (SessionAssistant* session = SessionAssistant::main.get()) session->EventCounter();
}

bool StaysAtBirth(Chip& chip, int32_t birth) {
    // A chip born at event 7 survives hits until the count moves on. Without a session a birth of
    // 0 keeps matching, so a caller that wants the chip to go must test for the session first.
    if (birth != EventCount()) return false;
    chip.destroying = false;
    return true;
}

void HoldForMix(Chip& chip) {
    chip.SetBusy(true);
    // Neither flag is restored here; the mix routine has to clear busy itself.
    chip.destroyable = false;
    RaiseEvent();
}

void Explode(engine::Vector3 center, float radius, float force) {
    if (AnimationAssistant* a = AnimationAssistant::main.get()) a->Explode(center, radius, force);
}

std::string CellJam(Slot* slot) {
    return Jam::GetType(slot);
}

void LayJam(Slot* slot, const std::string& type) {
    Jam::JamIt(slot, type);
}

engine::GameObject* StartEffect(const std::string& key, engine::Vector3 position) {
    ContentAssistant* content = ContentAssistant::main.get();
    engine::GameObject* effect = content ? content->GetItem(key) : nullptr;
    if (!effect) return nullptr;
    if (Slot::folder) effect->transform()->SetParent(Slot::folder->transform(), true);
    effect->transform()->SetPosition(position);
    if (auto* anim = effect->GetComponent<engine::Animation>()) anim->Play();
    return effect;
}

bool InsideLevel(int2 c) {
    const LevelProfile* level = LevelProfile::main.get();
    return level && c.x >= 0 && c.y >= 0 && c.x < level->width && c.y < level->height;
}

bool Listed(const ChipList& stack, const Chip* chip) {
    for (const auto& c : stack)
        if (c.get() == chip) return true;
    return false;
}

void RegisterMix(engine::Component& kind, std::string message, std::function<void(Chip*)> mix) {
    kind.RegisterMessage(std::move(message), [mix = std::move(mix)](const std::any& argument) {
        // The pointer form of any_cast yields null on a type mismatch instead of throwing, and it
        // needs exactly Chip*.
        Chip* const* secondary = std::any_cast<Chip*>(&argument);
        mix(secondary ? *secondary : nullptr);
    });
}

}  // namespace special_chip
