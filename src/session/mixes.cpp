// Mixes: two special chips swapped together do not trade places; the chip of the kind that
// leads the pair takes the other's cell, the other vanishes, and the leader runs the
// combined effect named in the mix table.
#include "board/slot.h"
#include "chips/chip.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "session/session_assistant.h"

bool SessionAssistant::Mix::Compare(const std::string& a, const std::string& b) const {
    // Either way round, compared in place: move search asks this for many pairs.
    return (pair.a == a && pair.b == b) || (pair.a == b && pair.b == a);
}

const SessionAssistant::Mix* SessionAssistant::Mix::FindMix(const std::string& a,
                                                            const std::string& b) {
    SessionAssistant* session = main.get();
    if (!session) return nullptr;
    for (const Mix& mix : session->mixes)
        if (mix.Compare(a, b)) return &mix;
    return nullptr;
}

bool SessionAssistant::Mix::ContainsThisMix(const std::string& a, const std::string& b) {
    return FindMix(a, b) != nullptr;
}

void SessionAssistant::MixChips(Chip* a, Chip* b) {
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
