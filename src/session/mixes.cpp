#include "session/mixes.h"

#include "board/slot.h"
#include "chips/chip.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "session/session_assistant.h"

namespace session {

bool Mix::Compare(const std::string& a, const std::string& b) const {
    // Either way round, compared in place: move search asks this for many pairs.
    return (pair.a == a && pair.b == b) || (pair.a == b && pair.b == a);
}

const Mix* Mix::FindMix(const std::string& a, const std::string& b) {
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session) return nullptr;
    for (const Mix& mix : session->mixes)
        if (mix.Compare(a, b)) return &mix;
    return nullptr;
}

bool Mix::ContainsThisMix(const std::string& a, const std::string& b) {
    return FindMix(a, b) != nullptr;
}

void MixChips(Chip* a, Chip* b) {
    if (!a || !b) return;
    const Mix* mix = Mix::FindMix(a->chipType, b->chipType);
    if (!mix) return;
    // The chip swapped onto wins when both are of the leading kind.
    Chip* target = b->chipType == mix->pair.a ? b : a->chipType == mix->pair.a ? a : nullptr;
    if (!target) {
        engine::Log::Error("It can't be mixed, because there is no target chip");
        return;
    }
    Chip* other = target == b ? a : b;
    std::string function = mix->function;  // the table may change while the mix runs
    if (Slot* place = b->slot.get()) place->SetChip(target);
    other->HideChip(false);
    if (target->jamType.empty()) target->jamType = other->jamType;
    engine::SendMessage(target->gameObject(), function, other);
}

}  // namespace session
