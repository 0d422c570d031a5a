#include "board/slot_marks.h"

#include "board/slot.h"
#include "board/slot_gravity.h"
#include "board/slot_teleport.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"

using Tamsel::Utils::Utils;

DEWDROP_COMPONENT(SlotMarks)

namespace {
void Set(const engine::Ref<engine::GameObject>& mark, bool on) {
    if (mark) mark->SetActive(on);
}
}  // namespace

void SlotMarks::Show() {
    Slot* slot = GetComponent<Slot>();
    if (!slot) return;
    bool even = ((slot->x() + slot->y()) % 2) == 0;
    Set(light, even);
    Set(dark, !even);

    Side gravity = slot->slotGravity ? slot->slotGravity->gravityDirection : Side::Bottom;
    // Drawn for chips falling down: the sprout over the top edge, the teleport swirls on the
    // bottom (entry) and top (exit) edges, the arrow pointing right. Each is turned about the
    // cell's centre to the cell's own gravity.
    float turn = gravity == Side::Null ? 0 : Utils::SideToAngle(gravity) + 90;
    auto place = [turn](const engine::Ref<engine::GameObject>& mark, bool on) {
        Set(mark, on);
        if (mark && on) mark->transform()->localRotation = turn;
    };
    place(generatorMark, slot->generator);
    place(teleportIn, slot->slotTeleport && slot->slotTeleport->target);
    place(teleportOut, slot->teleportTarget);
    bool turned = gravity != Side::Bottom && gravity != Side::Null;
    Set(gravityArrow, turned);
    if (gravityArrow && turned)
        gravityArrow->transform()->localRotation = Utils::SideToAngle(gravity);
}
