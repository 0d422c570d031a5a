// The project's tuning values: read from project.json, checked, and reachable through
// ProjectParameters::main once the component wakes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "engine/scene.h"
#include "level/project_parameters.h"

// Checks the tuning values on three paths: the shipped project file, the component that publishes
// them through ProjectParameters::main, and hand-written JSON with bad values. The readers fill a
// ProjectParametersData and collect problems in a ContentErrors instead of stopping at the first,
// so the tests inspect both the report and the values left behind.
TEST(ProjectParameters, TheShippedProjectFileLoadsWithoutProblems) {
    engine::ContentErrors errors;
    ProjectParametersData p =
        LoadProjectParameters(engine::Resources::Path("project.json"), errors);
    EXPECT_TRUE(errors.list().empty()) << errors.ToString();
    EXPECT_EQ(p.spinWheelRewards.size(), 8u);
    EXPECT_FALSE(p.feedbacks.empty());
    EXPECT_FLOAT_EQ(p.swap_duration, 0.2f);
}

TEST(ProjectParameters, TheComponentBecomesMainWithTheProjectValues) {
    engine::Scene scene;
    auto* params = scene.CreateGameObject("Project")->AddComponent<ProjectParameters>();
    // No scene step comes before this check: adding the component to an active object is enough to
    // wake it and set main.
    ASSERT_EQ(ProjectParameters::main.get(), params);
    EXPECT_EQ(params->spinWheelRewards.size(), 8u);
    EXPECT_EQ(params->lifes_limit, 5);
}

TEST(ProjectParameters, BadValuesAreReportedWithTheirPath) {
    // One mistake per rule: text for a number, hour 24, an unknown field, one reward where the
    // wheel needs eight, and an item without its count. All must turn up in a single report.
    auto section = nlohmann::json::parse(R"({
        "swap_duration": "fast", "dailyreward_hour": 24, "lifes": 5,
        "spinWheelRewards": [{"icon": "a", "items": ["seed"], "probability": 1}]})");
    engine::ContentErrors errors("project.json");
    ProjectParametersData p;
    ReadProjectParameters(section, p, errors);
    std::string report = errors.ToString();
    for (const char* part :
         {"parameters.swap_duration: expected a number",
          "parameters.dailyreward_hour: 24 is not an hour of the day",
          "parameters.lifes: unknown field",
          "parameters.spinWheelRewards: the wheel has 8 sectors, but 1 rewards are listed",
          "parameters.spinWheelRewards[0].items[0]: \"seed\" is not \"id:count\""})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    EXPECT_FLOAT_EQ(p.swap_duration, 0.2f);  // a bad value keeps the default
}

// A whole number beyond the field's range would keep only its low bits, and weights that add
// up beyond the wheel's whole numbers cannot be drawn from.
TEST(ProjectParameters, NumbersBeyondTheirRangeAreReported) {
    // The first two weights make 4294967294, the third adds 1, and the five rewards without a
    // probability count as 1 each, giving the 4294967300 in the report.
    auto section = nlohmann::json::parse(R"({"refilling_time": 4294967326, "spinWheelRewards": [
        {"icon": "a", "items": ["seed:1"], "probability": 2147483647},
        {"icon": "a", "items": ["seed:1"], "probability": 2147483647},
        {"icon": "a", "items": ["seed:1"], "probability": 1}, {"icon": "a", "items": ["seed:1"]},
        {"icon": "a", "items": ["seed:1"]}, {"icon": "a", "items": ["seed:1"]},
        {"icon": "a", "items": ["seed:1"]}, {"icon": "a", "items": ["seed:1"]}]})");
    engine::ContentErrors errors("project.json");
    ProjectParametersData p;
    ReadProjectParameters(section, p, errors);
    // Comparing the whole text also proves that nothing else is reported. 4294967326 is 2^32 + 30,
    // whose low 32 bits read 30, so this message is what shows the number was refused.
    EXPECT_EQ(errors.ToString(),
              "project.json: parameters.refilling_time: 4294967326 is outside -2147483648 to "
              "2147483647\n"
              "project.json: parameters.spinWheelRewards: the weights add up to 4294967300, more "
              "than 2147483647\n");
    EXPECT_EQ(p.refilling_time, 30);
}
