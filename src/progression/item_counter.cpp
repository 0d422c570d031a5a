/*
 * Runs a ticketed list of callbacks so that displays of item counts can redraw. A counter joins in
 * Awake, redraws when enabled or when the list runs, and leaves in OnDestroy. The number comes
 * from the current profile at redraw time.
 */
#include "progression/item_counter.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/ui/text.h"
#include "progression/profile_assistant.h"

DEWDROP_COMPONENT(ItemCounter)

thread_local engine::SceneLocal<std::vector<std::pair<int, ItemCounter::Action>>>
    ItemCounter::refresh;
thread_local engine::SceneLocal<int> ItemCounter::nextTicket = 0;

int ItemCounter::AddRefresh(Action action) {
    // Numbering starts at 1, so a ticket_ of 0, as before Awake or after OnDestroy, matches no
    // entry.
    int ticket = ++nextTicket;
    refresh.emplace_back(ticket, std::move(action));
    return ticket;
}

void ItemCounter::RemoveRefresh(int ticket) {
    std::erase_if(refresh, [ticket](const auto& entry) { return entry.first == ticket; });
}

void ItemCounter::RefreshAll() {
    // Actions may add or erase entries, which would invalidate a direct loop's iterators. Tickets
    // survive that, and an action that joins during the run waits for the next one.
    std::vector<int> tickets;
    tickets.reserve(refresh.size());
    for (const auto& entry : refresh)
        tickets.push_back(entry.first);
    for (int ticket : tickets) {
        auto it = std::find_if(refresh.begin(), refresh.end(),
                               [ticket](const auto& entry) { return entry.first == ticket; });
        if (it == refresh.end() || !it->second) continue;
        Action action = it->second;  // a copy: the action may remove itself while it runs
        action();
    }
}

int32_t ItemCounter::CountOf(const std::string& itemID) {
    const ProfileAssistant* profiles = ProfileAssistant::main.get();
    if (!profiles || !profiles->local_profile) return 0;
    return profiles->local_profile->GetItemCount(itemID);
}

void ItemCounter::Awake() {
    label = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    engine::Ref<ItemCounter> self(this);
    ticket_ = AddRefresh([self] {
        if (self) self->Refresh();
    });
}

void ItemCounter::OnDestroy() {
    RemoveRefresh(ticket_);
    ticket_ = 0;
}

void ItemCounter::Refresh() {
    if (!label) return;
    label->text = std::to_string(CountOf(itemID));
}
