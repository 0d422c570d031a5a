// Names of the two kinds of layers drawing uses. Object layers (GameObject::layer) decide
// which cameras see an object and which picking queries find it; sorting layers decide
// what is drawn over what. Sorting layers come from assets/project.json "sortingLayers"
// (first listed is drawn first); object layer names from its optional "layers" list,
// after the built-in "Default", "UI" and "Map".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SortingLayers {
  public:
    // Position of a sorting layer in the drawing order; an unknown name sorts as "Default"
    // (or 0 when there is no such layer).
    static int IndexOf(const std::string& name);
    static const std::vector<std::string>& names();
    // Replaces the list (tests, or a project file read elsewhere).
    static void Set(std::vector<std::string> names);
    // Reads project.json from the resources folder; called on first use.
    static void Load();
    // Moves whenever the list is replaced or read again.
    static uint64_t generation();
};

// A sorting layer's position as a renderer or canvas keeps it: looked up again only when
// its name or the list changes, not for every frame drawn.
class SortingLayerId {
  public:
    int Of(const std::string& name) const {
        const uint64_t generation = SortingLayers::generation();
        if (generation != generation_ || name != name_) {
            id_ = SortingLayers::IndexOf(name);
            name_ = name;
            generation_ = generation;
        }
        return id_;
    }

  private:
    mutable std::string name_;
    mutable int id_ = 0;
    mutable uint64_t generation_ = ~uint64_t{0};
};

class LayerMask {
  public:
    static constexpr int kLayerCount = 32;
    // The object layer with that name, or -1.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    // A mask of the named layers ("Default", "Map" ...); unknown names are left out.
    static int GetMask(const std::vector<std::string>& names);
    static constexpr int Everything() { return ~0; }
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (mask & (1 << layer)) != 0;
    }
    static void SetNames(std::vector<std::string> names);
};

}  // namespace engine
