// A page of the interface: a named set of panels shown together ("LevelList", "Field",
// "Pause" ...), with the music it asks for and the game speed it sets. Pages are authored
// on the UIAssistant of the scene.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

class CPanel;

struct Page {
    std::string name;
    std::vector<engine::Ref<CPanel>> panels;           // shown on this page
    std::vector<engine::Ref<CPanel>> ignoring_panels;  // left as they are by this page
    std::string soundtrack = "-";                      // music track, "-" for no change
    bool default_page = false;                         // shown when the scene starts
    bool setTimeScale = true;
    float timeScale = 1;  // 0 pauses the game; panels still animate on unscaled time

    bool Shows(const CPanel* panel) const;
    bool Ignores(const CPanel* panel) const;

    template <typename V>
    void Fields(V& v) {
        v("name", name);
        v("panels", panels);
        v("ignoring_panels", ignoring_panels);
        v("soundtrack", soundtrack);
        v("default_page", default_page);
        v("setTimeScale", setTimeScale);
        v("timeScale", timeScale);
    }
};
