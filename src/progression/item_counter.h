// The game's signal that item counts changed: every counter, mask, offer and label that shows
// an item joins the class-wide refresh list, and whatever changes the inventory calls
// RefreshAll() afterwards so they all redraw.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class ItemCounter {
  public:
    using Action = std::function<void()>;

    // Joins the refresh list; the ticket takes the action out again (a widget leaves when it
    // is destroyed, so the list never calls into a dead object).
    static int AddRefresh(Action action);
    static void RemoveRefresh(int ticket);
    // Calls every action of the list, in the order they joined. An action may join or leave
    // the list while this runs; one that leaves is not called afterwards.
    static void RefreshAll();
    static size_t refreshCount() { return refresh.size(); }

  private:
    // One list per thread: levels simulated in parallel each have their own scene.
    static thread_local std::vector<std::pair<int, Action>> refresh;
    static thread_local int nextTicket;
};
