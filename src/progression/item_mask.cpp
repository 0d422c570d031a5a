/*
 * Switches its children on or off by an item count, checked on enable, at start and whenever the
 * shared refresh list runs, which it belongs to from Start until OnDestroy.
 */
#include "progression/item_mask.h"

#include "engine/component_registry.h"
#include "engine/transform.h"
#include "progression/item_counter.h"

DEWDROP_COMPONENT(ItemMask)

void ItemMask::Start() {
    Refresh();
    // Joining twice would overwrite the first ticket, and that entry could no longer be removed.
    if (ticket_) return;
    engine::Ref<ItemMask> self(this);
    ticket_ = ItemCounter::AddRefresh([self] {
        if (self) self->Refresh();
    });
}

void ItemMask::OnDestroy() {
    // Tickets start at 1, so a mask destroyed before Start passes 0 and removes nothing.
    ItemCounter::RemoveRefresh(ticket_);
    ticket_ = 0;
}

void ItemMask::Refresh() {
    const int32_t n = ItemCounter::CountOf(itemID);
    // With the defaults, Less and 1, the children show at count 0 and hide from 1 on.
    bool visible = false;
    switch (mustBe) {
        case ComparisonOperator::Less:
            visible = n < value;
            break;
        case ComparisonOperator::Greater:
            visible = n > value;
            break;
        case ComparisonOperator::Equal:
            visible = n == value;
            break;
        case ComparisonOperator::EqualLess:
            visible = n <= value;
            break;
        case ComparisonOperator::EqualGreater:
            visible = n >= value;
            break;
    }
    SetVisible(visible);
}

void ItemMask::SetVisible(bool v) {
    // The mask's own object is left as it is; only its children change.
    transform()->SetChildrenActive(v);
}
