#include "engine/scene_state.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Entry {
    void* value;
    void (*reset)(void*);
    Lifetime lifetime;
};

// Made on first use on each thread, before the first value of that thread finishes being
// made, so it outlives every value that enlists in it. Content shared by the process (the
// templates' prototype components) goes after the thread's values at exit, and may touch a
// value for the first time then: once the list is gone, values neither join nor leave it.
thread_local constinit bool t_listGone = false;
struct EntryList {
    std::vector<Entry> entries;
    ~EntryList() { t_listGone = true; }
};
std::vector<Entry>* Entries() {
    if (t_listGone) return nullptr;
    thread_local EntryList list;
    return &list.entries;
}

void ResetValues(bool run) {
    // A reset may drop the last handle to something whose going touches another value; a
    // copy of the list keeps the walk safe whatever it does.
    if (!Entries()) return;
    std::vector<Entry> entries = *Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (run || it->lifetime == Lifetime::Scene) it->reset(it->value);
}

}  // namespace

void SceneState::Reset() {
    ResetValues(false);
}

void SceneState::ResetRun() {
    ResetValues(true);
}

void SceneState::Enlist(void* value, void (*reset)(void*), Lifetime lifetime) {
    if (std::vector<Entry>* entries = Entries()) entries->push_back({value, reset, lifetime});
}

void SceneState::Discharge(void* value) {
    std::vector<Entry>* entries = Entries();
    if (!entries) return;
    auto it = std::find_if(entries->rbegin(), entries->rend(),
                           [value](const Entry& e) { return e.value == value; });
    if (it != entries->rend()) entries->erase(std::next(it).base());
}

}  // namespace engine
