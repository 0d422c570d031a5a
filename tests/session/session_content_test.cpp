// The session's rule tables in the project file: what the game ships with, and the problems
// the check reports in them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/resources.h"
#include "session/session_content.h"

namespace {

// Gives one line per problem in the order it was reported, so a comparison checks order as well as
// wording. A warning differs from an error only by its prefix.
std::string Problems(const engine::ContentErrors& errors) {
    std::string out;
    for (auto& e : errors.list())
        out += (e.warning ? "warning " : "") + e.where + ": " + e.reason + "\n";
    return out;
}

}  // namespace

TEST(SessionContent, TheProjectsTablesAreCleanAndEveryRuleNamesAKnownChipKind) {
    engine::ContentErrors errors("project.json");
    SessionContent content = LoadSessionContent(engine::Resources::Path("project.json"), errors);
    // Warnings sit in the same list as errors, so a mere warning in the shipped tables fails this
    // too. The message prints whatever was found.
    EXPECT_TRUE(errors.list().empty()) << Problems(errors);
    std::set<std::string> kinds;
    for (auto& info : content.chipInfos)
        kinds.insert(info.name);
    EXPECT_TRUE(kinds.count("SimpleChip"));
    // An empty rule table would let the loop below pass without checking anything, so the test
    // stops here.
    ASSERT_FALSE(content.combinations.empty());
    for (auto& rule : content.combinations)
        EXPECT_TRUE(kinds.count(rule.chip)) << rule.chip;
}

TEST(SessionContent, ProblemsInTheTablesNameTheirPlace) {
    struct Case {
        const char* section;
        const char* json;
        std::string problems;
    };
    // The expected texts fix the order of the checks. In the first case the bad minCount of entry
    // 2 comes before the chip problem of entry 0, so field types are reported ahead of the rules.
    // Entry 2 is still checked afterwards: it sets no priority, counts as 0 and clashes with entry
    // 0, as entry 1 does. In the mixes, CrossBomb with SimpleBomb repeats SimpleBomb with
    // CrossBomb, so a pair counts the same in either order.
    const Case cases[] = {
        {"combinations", R"([{"chip": "MegaBomb"}, {"chip": ""}, {"minCount": "five"}])",
         "combinations[2].minCount: expected a whole number\n"
         "combinations[0].chip: \"MegaBomb\" is not a chip kind\n"
         "combinations[1].chip: a rule must name the chip kind it creates\n"
         "warning combinations[1].priority: combinations[0] has the same priority 0\n"
         "combinations[2].chip: a rule must name the chip kind it creates\n"
         "warning combinations[2].priority: combinations[0] has the same priority 0\n"},
        {"chipInfos", R"([{"name": "Stone", "contentName": "Stone", "colour": false}, 7])",
         "chipInfos[0].colour: unknown field of a chip kind\n"
         "chipInfos[1]: expected an object, found 7\n"
         "chipInfos: the plain chip kind \"SimpleChip\" is missing\n"},
        {"blockInfos", R"([{"name": "Block"}, {"name": "Block", "contentName": "B", "levelCount": -1}])",
         "blockInfos[0].contentName: the template key of the blocker is needed\n"
         "blockInfos[1].name: \"Block\" is listed twice\n"
         "blockInfos[1].levelCount: a blocker cannot have fewer than 0 levels\n"},
        {"mixes",
         R"([{"pair": ["CrossBomb"], "function": "CrossMix"},
             {"pair": ["SimpleBomb", "CrossBomb"], "function": "CrossMix"},
             {"pair": ["CrossBomb", "SimpleBomb"], "function": "Fizz"}])",
         "mixes[0].pair: expected two chip kind names\n"
         "mixes[1].function: \"CrossMix\" belongs to CrossBomb, but the mixing kind is SimpleBomb\n"
         "mixes[2].function: \"Fizz\" is not a mix handler\n"
         "warning mixes[2].pair: the pair of mixes[1] again; only the first one is ever used\n"},
        {"mixes", R"({"pair": []})", "mixes: expected a list\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // A fresh collector for each case keeps the problems of one table out of the next
        // comparison.
        engine::ContentErrors errors;
        // Parsing throws on malformed JSON, so each case must be valid JSON that is wrong only in
        // its content.
        nlohmann::json j = nlohmann::json::parse(c.json);
        std::string section = c.section;
        if (section == "combinations") {
            std::vector<SessionAssistant::Combinations> out;
            ReadCombinations(j, out, errors);
        } else if (section == "chipInfos") {
            std::vector<SessionAssistant::ChipInfo> out;
            ReadChipInfos(j, out, errors);
        } else if (section == "blockInfos") {
            std::vector<SessionAssistant::BlockInfo> out;
            ReadBlockInfos(j, out, errors);
        } else {
            // Any section name not matched above lands here, so a case for a new table needs its
            // own branch.
            std::vector<SessionAssistant::Mix> out;
            ReadMixes(j, out, errors);
        }
        // The whole text is compared: an extra, missing or reordered problem fails the case.
        EXPECT_EQ(Problems(errors), c.problems);
    }
}
