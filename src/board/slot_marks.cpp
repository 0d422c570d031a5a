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
    // The sprout stands on the side new chips come from and points away from the cell;
    // the pictures point up (sprout) and right (arrow) when not turned.
    Set(generatorMark, slot->generator);
    if (generatorMark && slot->generator) {
        Side from = gravity == Side::Null ? Side::Top : Utils::MirrorSide(gravity);
        int2 d = Utils::SideOffset(from);
        engine::Transform* t = generatorMark->transform();
        t->localPosition = engine::Vector3(d.x * generatorOffset, d.y * generatorOffset, 0);
        t->localRotation = Utils::SideToAngle(from) - 90;
    }
    Set(teleportIn, slot->slotTeleport && slot->slotTeleport->target);
    Set(teleportOut, slot->teleportTarget);
    bool turned = gravity != Side::Bottom && gravity != Side::Null;
    Set(gravityArrow, turned);
    if (gravityArrow && turned) gravityArrow->transform()->localRotation = Utils::SideToAngle(gravity);
}
