/*
 * Lays jam on cells and keeps at most one jam object per cell. JamIt decides whether anything
 * changes and clears a different old jam, AddNew builds the object from the content template and
 * links it to the cell, and ShowType picks the picture.
 */
#include "blockers/jam.h"

#include "board/content_assistant.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "engine/component_registry.h"
#include "engine/scene.h"

DEWDROP_COMPONENT(Jam)

void Jam::Awake() {
    ShowType();
    if (Chip::onSoundShot) Chip::onSoundShot("WeedCreate");
}

void Jam::ShowType() {
    // Other types keep the picture the template came with.
    if (type != "Jam A") return;
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->sprite = jamAsprite;
}

std::string Jam::GetType(Slot* slot) {
    if (!slot || !slot->jam) return "";
    return slot->jam->type;
}

void Jam::JamIt(Slot* slot, const std::string& jamType) {
    if (!slot || jamType.empty()) return;
    if (Jam* old = slot->jam.get()) {
        if (old->type == jamType) return;
        // The cell lets go of the old jam before its object is destroyed, so the link is free for
        // the new one.
        slot->jam.Reset();
        engine::Destroy(old->gameObject());
    }
    if (Jam* jam = AddNew(slot, jamType)) jam->type = jamType;
}

Jam* Jam::AddNew(Slot* slot, const std::string& type) {
    ContentAssistant* content = ContentAssistant::main.get();
    if (!slot || !content) return nullptr;
    engine::GameObject* o = content->GetItem("Jam");
    if (!o) return nullptr;
    Jam* jam = o->GetComponent<Jam>();
    if (!jam) {
        // A template without a Jam component is of no use, so the copy is destroyed instead of
        // being left in the scene.
        engine::Destroy(o);
        return nullptr;
    }
    jam->type = type;
    // The template's own type decided the picture when it woke; the new type decides now.
    jam->ShowType();
    o->transform()->SetParent(slot->transform(), false);
    o->transform()->localPosition = engine::Vector3::zero();
    o->name = "Jam_" + std::to_string(slot->x()) + "x" + std::to_string(slot->y());
    slot->jam = jam;
    return jam;
}
