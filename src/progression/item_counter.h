// The game's signal that item counts changed, and the small label that shows the count of
// one item (a booster's badge, the seeds in the top bar). Every counter, mask, offer and
// label that shows an item joins the class-wide refresh list, and whatever changes the
// inventory calls RefreshAll() afterwards so they all redraw.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"

namespace engine {
class Text;
}

class ItemCounter : public engine::Component {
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

    // The count a widget shows: the profile's count of the item, 0 without a profile.
    static int32_t CountOf(const std::string& itemID);

    // Authored: the item whose count the label shows.
    std::string itemID;
    engine::Ref<engine::Text> label;  // the component's own text, taken when it is created

    // Writes the count into the label, or "0" when no profile is loaded.
    void Refresh();

    ItemCounter() = default;
    ItemCounter(const ItemCounter& o) : Component(o), itemID(o.itemID) {}

    void Awake() override;
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;

    template <typename V>
    void Fields(V& v) {
        v("itemID", itemID);
    }
    const char* typeName() const override { return "ItemCounter"; }

  private:
    // One list per thread: levels simulated in parallel each have their own scene.
    static thread_local engine::SceneLocal<std::vector<std::pair<int, Action>>> refresh;
    static thread_local engine::SceneLocal<int> nextTicket;
    int ticket_ = 0;
};
