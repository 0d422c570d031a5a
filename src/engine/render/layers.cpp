/*
 * Keeps one shared pair of name lists, sorting layers and object layers, filled from project.json
 * when either is first needed. Lookups go through a helper that loads under the mutex and hands
 * back the shared tables; reloading and replacing take the same mutex. Changes to the sorting list
 * also move a counter, so a holder of a cached position knows to look it up again.
 */
#include "engine/render/layers.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/field_reader.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {
struct LayerTables {
    std::vector<std::string> sorting;
    std::vector<std::string> objects;
    bool loaded = false;
};

std::mutex g_mutex;
std::atomic<uint64_t> g_generation{0};

LayerTables& Tables() {
    static LayerTables tables;
    return tables;
}

const std::vector<std::string> kBuiltInLayers = {"Default", "UI", "Map"};

// The caller holds g_mutex; this function does not lock.
void LoadLocked() {
    LayerTables& t = Tables();
    if (t.loaded) return;
    // Set before the file is read, so a missing or broken project.json leaves the defaults in
    // place and is not tried again on every lookup.
    t.loaded = true;
    t.sorting = {"Default"};
    t.objects = kBuiltInLayers;
    auto text = Resources::ReadFile(Resources::Path("project.json"));
    if (!text) return;
    // Text that fails the depth check is never parsed; it becomes a discarded value and takes the
    // same warning path as malformed JSON.
    auto json = JsonTooDeepAt(*text) ? nlohmann::json(nlohmann::json::value_t::discarded)
                                     : nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Warning(
            "project.json cannot be read; drawing uses the sorting layer \"Default\" only");
        return;
    }
    if (auto it = json.find("sortingLayers"); it != json.end() && it->is_array()) {
        // The project's list replaces the default one entirely, so "Default" stays only if it is
        // listed.
        t.sorting.clear();
        for (auto& name : *it)
            if (name.is_string()) t.sorting.push_back(name.get<std::string>());
    }
    // Names are appended and duplicates skipped, so the built-in layers keep 0, 1 and 2 and the
    // first new name gets 3.
    if (auto it = json.find("layers"); it != json.end() && it->is_array())
        for (auto& name : *it)
            if (name.is_string() &&
                std::find(t.objects.begin(), t.objects.end(), name) == t.objects.end())
                t.objects.push_back(name.get<std::string>());
}

LayerTables& Loaded() {
    std::lock_guard lock(g_mutex);
    LoadLocked();
    return Tables();
}
}  // namespace

void SortingLayers::Load() {
    std::lock_guard lock(g_mutex);
    // Forces a fresh read, which also drops names given through Set or SetNames.
    Tables().loaded = false;
    LoadLocked();
    ++g_generation;
}

uint64_t SortingLayers::generation() {
    return g_generation.load(std::memory_order_acquire);
}

const std::vector<std::string>& SortingLayers::names() {
    return Loaded().sorting;
}

int SortingLayers::IndexOf(const std::string& name) {
    auto& list = Loaded().sorting;
    auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end()) return static_cast<int>(it - list.begin());
    it = std::find(list.begin(), list.end(), "Default");
    return it != list.end() ? static_cast<int>(it - list.begin()) : 0;
}

void SortingLayers::Set(std::vector<std::string> names) {
    std::lock_guard lock(g_mutex);
    // Loading first marks the tables as loaded; otherwise the next lookup would read the file over
    // these names.
    LoadLocked();
    Tables().sorting = std::move(names);
    ++g_generation;
}

int LayerMask::NameToLayer(const std::string& name) {
    auto& list = Loaded().objects;
    auto it = std::find(list.begin(), list.end(), name);
    // A mask has 32 bits, so a name at index 32 or later counts as unknown here.
    if (it == list.end() || it - list.begin() >= kLayerCount) return -1;
    return static_cast<int>(it - list.begin());
}

std::string LayerMask::LayerToName(int layer) {
    auto& list = Loaded().objects;
    return layer >= 0 && layer < static_cast<int>(list.size()) ? list[layer] : std::string();
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    // With the built-in names, "UI" and "Map" give 2 | 4 = 6.
    for (auto& n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return mask;
}

void LayerMask::SetNames(std::vector<std::string> names) {
    std::lock_guard lock(g_mutex);
    LoadLocked();
    Tables().objects = std::move(names);
}

}  // namespace engine
