/*
 * Turns the "parameters" section of a JSON project file into typed values, collecting problems in
 * a ContentErrors list instead of stopping at the first. Awake calls LoadProjectParameters, which
 * parses the file and hands the section to ReadProjectParameters; that one fills the fields
 * through the field reader and then checks their ranges. A value that fails a check is reported
 * but stays in the data.
 */
#include "level/project_parameters.h"

#include <fmt/format.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/component_registry.h"
#include "engine/field_reader.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "level/json_file.h"

DEWDROP_COMPONENT(ProjectParameters)

namespace {

// The section seen by the field reader, which names the record in its messages.
struct Section {
    // A reference, so what the reader stores lands directly in the caller's data.
    ProjectParametersData& data;
    template <typename V>
    void Fields(V& v) {
        data.Fields(v);
    }
    const char* typeName() const { return "the project parameters"; }
};

// With `strictly` the value must exceed `least`, otherwise it may equal it: refilling_time 1
// against 1 passes, swap_duration 0 against a strict 0 is reported.
void AtLeast(engine::ContentErrors& errors, const char* key, float value, float least,
             bool strictly) {
    if (strictly ? value > least : value >= least) return;
    errors.Add(std::string("parameters.") + key,
               fmt::format("{} must be {} {}", value, strictly ? "above" : "at least", least));
}

// An item entry reads "id:count" with a whole, positive count.
bool IsItemEntry(const std::string& entry) {
    // The first colon splits the entry, so a second one fails the digit test below: "seed:5"
    // passes, while ":5", "seed", "seed:" and "a:b:5" do not.
    auto colon = entry.find(':');
    if (colon == 0 || colon == std::string::npos || colon + 1 == entry.size()) return false;
    for (size_t i = colon + 1; i < entry.size(); ++i)
        if (entry[i] < '0' || entry[i] > '9') return false;
    return true;
}

void CheckSpinWheel(const ProjectParametersData& p, engine::ContentErrors& errors) {
    // An empty list is accepted: the size and sum checks skip it and the loop does not run.
    const auto& rewards = p.spinWheelRewards;
    // The wheel has eight sectors, one reward each.
    if (!rewards.empty() && rewards.size() != 8)
        errors.Add("parameters.spinWheelRewards", "the wheel has 8 sectors, but " +
                                                      std::to_string(rewards.size()) +
                                                      " rewards are listed");
    // Summed in 64 bits, so that a sum beyond the int32_t range can be measured and reported
    // instead of overflowing.
    int64_t total = 0;
    for (size_t i = 0; i < rewards.size(); ++i) {
        std::string at = "parameters.spinWheelRewards[" + std::to_string(i) + "]";
        if (rewards[i].probability < 0)
            errors.Add(at + ".probability", "a weight cannot be negative");
        // A negative weight counts as 0 and cannot cancel a positive one: -3 and 3 add up to 3.
        total += std::max(0, rewards[i].probability);
        if (rewards[i].items.empty()) errors.Add(at + ".items", "a reward needs at least one item");
        for (size_t k = 0; k < rewards[i].items.size(); ++k)
            if (!IsItemEntry(rewards[i].items[k]))
                errors.Add(at + ".items[" + std::to_string(k) + "]",
                           JsonShort(rewards[i].items[k]) + " is not \"id:count\"");
    }
    if (!rewards.empty() && total == 0)
        errors.Add("parameters.spinWheelRewards", "every weight is 0, so no reward can be drawn");
    // The wheel draws a whole number below the sum of the weights.
    if (total > std::numeric_limits<int32_t>::max())
        errors.Add("parameters.spinWheelRewards",
                   fmt::format("the weights add up to {}, more than {}", total,
                               std::numeric_limits<int32_t>::max()));
}

}  // namespace

void ReadProjectParameters(const nlohmann::json& section, ProjectParametersData& out,
                           engine::ContentErrors& errors) {
    if (!section.is_object()) {
        errors.Add("parameters", "expected an object");
        return;
    }
    engine::PendingRefs refs;
    engine::FieldReader reader(section, "parameters", errors, refs);
    Section view{out};
    reader.Read(view);

    // The checks run on the merged result, so values that `out` held before the read are checked
    // too.
    AtLeast(errors, "chip_acceleration", out.chip_acceleration, 0, true);
    AtLeast(errors, "chip_max_velocity", out.chip_max_velocity, 0, true);
    AtLeast(errors, "swap_duration", out.swap_duration, 0, true);
    AtLeast(errors, "refilling_time", out.refilling_time, 1, false);
    AtLeast(errors, "lifes_limit", out.lifes_limit, 1, false);
    AtLeast(errors, "slot_offset", out.slot_offset, 0, true);
    if (out.dailyreward_hour < 0 || out.dailyreward_hour > 23)
        errors.Add("parameters.dailyreward_hour",
                   std::to_string(out.dailyreward_hour) + " is not an hour of the day (0 to 23)");
    if (out.music_volume_max < 0 || out.music_volume_max > 1)
        errors.Add("parameters.music_volume_max",
                   fmt::format("{} is not a volume (0 to 1)", out.music_volume_max));
    CheckSpinWheel(out, errors);
}

ProjectParametersData LoadProjectParameters(const std::filesystem::path& file,
                                            engine::ContentErrors& errors) {
    // Starts from the struct's defaults; both early returns below hand them back unchanged.
    ProjectParametersData data;
    auto json = ParseJsonFile(file, errors);
    if (!json) return data;
    if (!json->is_object()) {
        errors.Add("", "expected an object of project sections");
        return data;
    }
    // The key is tested first because operator[] on a mutable json object would insert a missing
    // key as null, which would then be reported as not an object.
    if (json->contains("parameters")) ReadProjectParameters((*json)["parameters"], data, errors);
    return data;
}

void ProjectParameters::Awake() {
    auto file = engine::Resources::Path("project.json");
    engine::ContentErrors errors(file.string());
    // The cast selects the data base class, so the tuning values are replaced and the component's
    // own state is left alone.
    static_cast<ProjectParametersData&>(*this) = LoadProjectParameters(file, errors);
    for (auto& e : errors.list())
        e.warning ? engine::Log::Warning(e.ToString()) : engine::Log::Error(e.ToString());
    // Set last, once the values are in place; logged errors do not prevent it.
    main = this;
}
