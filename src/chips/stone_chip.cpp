/*
 * Breaks a stone in one coroutine that starts the clip, holds the cell briefly, then scores, frees
 * the cell and spawns a separate effect.
 */
#include "chips/stone_chip.h"

#include "board/content_assistant.h"
#include "engine/component_registry.h"
#include "engine/scene.h"

using engine::NextFrame;
using engine::Routine;

DEWDROP_COMPONENT(StoneChip)

void StoneChip::Awake() {
    _chip = GetComponent<Chip>();
}

Chip* StoneChip::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

ChipList& StoneChip::GetDangeredChips(ChipList& stack) {
    stack.emplace_back(chip());
    return stack;
}

Routine StoneChip::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    c->SetBusy(true);
    if (Chip::onSoundShot) Chip::onSoundShot("StoneCrush");
    // Started before the pause, so the first 0.1 seconds of the clip play with the stone still in
    // its cell.
    c->Play("Destroying");
    co_await engine::Seconds(0.1f);

    c->SetBusy(false);
    c->SetScore(1);
    c->ParentRemove();
    if (ContentAssistant* content = ContentAssistant::main.get())
        content->GetItem("StoneCrush", transform()->position());

    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    engine::Destroy(gameObject());
}
