// The scene-wide tuning values many parts of the game share: chip motion, swap timing,
// cell spacing, lives, the daily spin, music loudness, the spin-wheel sectors and the
// praise shown after big combos. They are authored in assets/project.json under
// "parameters"; the ProjectParameters component of the scene loads them when it wakes and
// is reachable as ProjectParameters::main.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/object.h"
#include "engine/scene_state.h"

// One sector of the spin wheel.
struct SpinWheelReward {
    std::string icon;                // sprite shown on the sector and the reward page
    std::vector<std::string> items;  // "id:count", e.g. "seed:5"
    int32_t probability = 1;         // weight of this sector in the draw

    template <typename V>
    void Fields(V& v) {
        v("icon", icon);
        v("items", items);
        v("probability", probability);
    }
};

// One praise text with its sound.
struct Feedback {
    std::string text;
    std::string audioClipName;

    template <typename V>
    void Fields(V& v) {
        v("text", text);
        v("audioClipName", audioClipName);
    }
};

struct ProjectParametersData {
    bool square_combination = true;  // kept with the project; the session has its own switch
    float chip_acceleration = 20;    // of falling chips, world units per second squared
    float chip_max_velocity = 17;    // of falling chips, world units per second
    float swap_duration = 0.2f;      // seconds
    int32_t refilling_time = 30;     // minutes to refill one life
    int32_t dailyreward_hour = 10;   // local hour at which the free daily spin renews
    int32_t lifes_limit = 5;
    float slot_offset = 0.7f;  // distance between neighbouring cell centres
    float music_volume_max = 0.4f;
    std::string ios_AppID;
    std::vector<SpinWheelReward> spinWheelRewards;
    std::vector<Feedback> feedbacks;

    template <typename V>
    void Fields(V& v) {
        v("square_combination", square_combination);
        v("chip_acceleration", chip_acceleration);
        v("chip_max_velocity", chip_max_velocity);
        v("swap_duration", swap_duration);
        v("refilling_time", refilling_time);
        v("dailyreward_hour", dailyreward_hour);
        v("lifes_limit", lifes_limit);
        v("slot_offset", slot_offset);
        v("music_volume_max", music_volume_max);
        v("ios_AppID", ios_AppID);
        v("spinWheelRewards", spinWheelRewards);
        v("feedbacks", feedbacks);
    }
};

// Reads the "parameters" section of a project file into `out` (fields it does not name
// keep their value) and checks the values. Problems name the JSON path under "parameters".
void ReadProjectParameters(const nlohmann::json& section, ProjectParametersData& out,
                           engine::ContentErrors& errors);
// The same for a whole project file; a missing section leaves every default.
ProjectParametersData LoadProjectParameters(const std::filesystem::path& file,
                                            engine::ContentErrors& errors);

class ProjectParameters : public engine::Component, public ProjectParametersData {
  public:
    static inline thread_local engine::SceneLocal<engine::Ref<ProjectParameters>> main;

    // Loads the values from the project file of the assets folder, then becomes main.
    void Awake() override;

    // Nothing is authored on the component itself: project.json is the one place for
    // these values.
    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "ProjectParameters"; }
};
