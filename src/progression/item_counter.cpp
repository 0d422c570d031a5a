#include "progression/item_counter.h"

#include <algorithm>

thread_local std::vector<std::pair<int, ItemCounter::Action>> ItemCounter::refresh;
thread_local int ItemCounter::nextTicket = 0;

int ItemCounter::AddRefresh(Action action) {
    int ticket = ++nextTicket;
    refresh.emplace_back(ticket, std::move(action));
    return ticket;
}

void ItemCounter::RemoveRefresh(int ticket) {
    std::erase_if(refresh, [ticket](const auto& entry) { return entry.first == ticket; });
}

void ItemCounter::RefreshAll() {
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
