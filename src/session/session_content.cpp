/*
 * Turns the project file's JSON into the session's four rule tables, checking them on the way.
 * LoadSessionContent parses the file and hands each section it finds to that table's reader. The
 * readers let ReadList build the records, then test them against known names and against each
 * other. Problems gather in the shared errors object under a path such as mixes[3].pair and
 * reading goes on, so one load can report many. Most flawed records stay in their table; entries
 * that are not objects and mixes without two names are dropped.
 */
#include "session/session_content.h"

#include <fmt/format.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/field_reader.h"
#include "level/json_file.h"
#include "level/level_check.h"

namespace {

template <typename Record>
void ReadList(const nlohmann::json& section, const char* key, std::vector<Record>& out,
              engine::ContentErrors& errors) {
    // Cleared before the type check, so a section that is not a list leaves an empty table instead
    // of the old contents.
    out.clear();
    if (!section.is_array()) return errors.Add(key, "expected a list");
    engine::PendingRefs refs;
    for (size_t i = 0; i < section.size(); ++i) {
        std::string at = fmt::format("{}[{}]", key, i);
        if (!section[i].is_object()) {
            errors.Add(at, "expected an object, found " + JsonShort(section[i]));
            continue;
        }
        // A new record for each element, so no value carries over from the entry before.
        Record record;
        engine::FieldReader reader(section[i], at, errors, refs);
        reader.Read(record);
        out.push_back(std::move(record));
    }
}

const std::set<std::string>& KnownChipKinds() {
    // Built on the first call and shared afterwards; the set is the one a default
    // LevelContentNames holds.
    static const std::set<std::string> kinds = LevelContentNames{}.chipKinds;
    return kinds;
}

// The mix handlers and the kind whose component provides each. The cross bomb's component
// also makes the line bombs, so those kinds may perform its mixes too.
struct MixHandler {
    // The owner only words the error message; the kinds decide whether a mix is accepted.
    std::string owner;
    std::set<std::string> kinds;
};

const std::map<std::string, MixHandler>& MixHandlers() {
    // Declared ahead of the map because the map's initialiser copies it into three entries.
    static const MixHandler cross = {"CrossBomb",
                                     {"CrossBomb", "LineBombHorizontal", "LineBombVertical"}};
    static const std::map<std::string, MixHandler> handlers = {
        {"SimpleMix", {"SimpleBomb", {"SimpleBomb"}}},
        {"CrossMix", cross},
        {"CrossSimpleMix", cross},
        {"LineMix", cross},
        {"ColorMix", {"ColorBomb", {"ColorBomb"}}},
        {"UltraColorMix", {"UltraColorBomb", {"UltraColorBomb"}}},
        {"RainbowMix", {"RainbowHeart", {"RainbowHeart"}}},
        {"LadybirdsMix", {"Ladybird", {"Ladybird"}}},
    };
    return handlers;
}

// A name that must be present and appear once in its table.
void CheckName(const std::string& name, const std::string& at, std::set<std::string>& seen,
               engine::ContentErrors& errors) {
    // An empty name never enters the seen set, so two unnamed entries give two missing-name errors
    // and no duplicate error.
    if (name.empty())
        errors.Add(at, "a name is needed");
    else if (!seen.insert(name).second)
        errors.Add(at, "\"" + name + "\" is listed twice");
}

// The mix record as written: "pair" is a list of two kind names.
struct MixEntry {
    // A list of any length, so that ReadMixes can report a pair with one or three names itself.
    std::vector<std::string> pair;
    std::string function;
    template <typename V>
    void Fields(V& v) {
        v("pair", pair);
        v("function", function);
    }
    const char* typeName() const { return "a mix"; }
};

}  // namespace

void ReadCombinations(const nlohmann::json& section,
                      std::vector<SessionAssistant::Combinations>& out,
                      engine::ContentErrors& errors) {
    ReadList(section, "combinations", out, errors);
    // Maps each priority to the first rule that has it. A failed emplace leaves that entry alone,
    // so with priorities 5, 7, 5, 5 the rules at 2 and 3 are both reported against
    // combinations[0].
    std::map<int32_t, size_t> priorities;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto& rule = out[i];
        std::string at = fmt::format("combinations[{}]", i);
        if (rule.chip.empty())
            errors.Add(at + ".chip", "a rule must name the chip kind it creates");
        else if (!KnownChipKinds().count(rule.chip))
            errors.Add(at + ".chip", "\"" + rule.chip + "\" is not a chip kind");
        // Rules of one priority are tried in no fixed order, so which one wins is luck.
        auto [it, fresh] = priorities.emplace(rule.priority, i);
        if (!fresh)
            errors.Warn(at + ".priority", fmt::format("combinations[{}] has the same priority {}",
                                                      it->second, rule.priority));
    }
}

void ReadChipInfos(const nlohmann::json& section, std::vector<SessionAssistant::ChipInfo>& out,
                   engine::ContentErrors& errors) {
    ReadList(section, "chipInfos", out, errors);
    std::set<std::string> seen;
    for (size_t i = 0; i < out.size(); ++i) {
        std::string at = fmt::format("chipInfos[{}]", i);
        CheckName(out[i].name, at + ".name", seen, errors);
        if (out[i].contentName.empty())
            errors.Add(at + ".contentName", "the template key of the kind is needed");
    }
    // A section that is not a list was already reported by ReadList, so the missing kind is not
    // reported on top. An empty list does get this error.
    if (section.is_array() && !seen.count("SimpleChip"))
        errors.Add("chipInfos", "the plain chip kind \"SimpleChip\" is missing");
}

void ReadBlockInfos(const nlohmann::json& section, std::vector<SessionAssistant::BlockInfo>& out,
                    engine::ContentErrors& errors) {
    ReadList(section, "blockInfos", out, errors);
    std::set<std::string> seen;
    for (size_t i = 0; i < out.size(); ++i) {
        std::string at = fmt::format("blockInfos[{}]", i);
        CheckName(out[i].name, at + ".name", seen, errors);
        if (out[i].contentName.empty())
            errors.Add(at + ".contentName", "the template key of the blocker is needed");
        // Zero is accepted. A negative count is reported, but the record stays in the table.
        if (out[i].levelCount < 0)
            errors.Add(at + ".levelCount", "a blocker cannot have fewer than 0 levels");
    }
}

void ReadMixes(const nlohmann::json& section, std::vector<SessionAssistant::Mix>& out,
               engine::ContentErrors& errors) {
    std::vector<MixEntry> entries;
    ReadList(section, "mixes", entries, errors);
    out.clear();
    std::vector<size_t> written;  // the list index of each entry of `out`
    for (size_t i = 0; i < entries.size(); ++i) {
        const MixEntry& e = entries[i];
        std::string at = fmt::format("mixes[{}]", i);
        // The size is tested first, which makes the two index accesses valid. An entry that fails
        // is left out of the table, because no pair can be built from it.
        if (e.pair.size() != 2 || e.pair[0].empty() || e.pair[1].empty()) {
            errors.Add(at + ".pair", "expected two chip kind names");
            continue;
        }
        // The first name of the pair is the chip that receives the function when the mix runs, so
        // only that one is held against the handler's kinds. CrossMix with LineBombVertical first
        // passes whatever the second kind is; with SimpleBomb first it is an error, provided
        // SimpleBomb is a known kind. An entry with a wrong function is still added below.
        auto handler = MixHandlers().find(e.function);
        if (handler == MixHandlers().end())
            errors.Add(at + ".function", "\"" + e.function + "\" is not a mix handler");
        else if (KnownChipKinds().count(e.pair[0]) && !handler->second.kinds.count(e.pair[0]))
            errors.Add(at + ".function", "\"" + e.function + "\" belongs to " +
                                             handler->second.owner + ", but the mixing kind is " +
                                             e.pair[0]);
        SessionAssistant::Mix mix;
        mix.pair = {e.pair[0], e.pair[1]};
        mix.function = e.function;
        // Compares with the entries accepted so far, before this one is added, so it never meets
        // itself. The loop does not stop at a hit: a third copy of a pair draws two warnings.
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].pair == mix.pair)
                errors.Warn(at + ".pair", fmt::format("the pair of mixes[{}] again; only the "
                                                      "first one is ever used",
                                                      written[k]));
        // A repeated pair is kept too; Mix::FindMix returns the first hit, so the later one has no
        // effect.
        out.push_back(std::move(mix));
        // Grows in step with out, since skipped entries shift the positions. If entry 0 is
        // malformed and entries 1 and 2 share a pair, out[0] is entry 1, and written[0] makes the
        // warning name mixes[1].
        written.push_back(i);
    }
}

SessionContent LoadSessionContent(const std::filesystem::path& file,
                                  engine::ContentErrors& errors) {
    SessionContent content;
    auto json = ParseJsonFile(file, errors);
    // A failed parse or a root that is not an object gives four empty tables.
    if (!json || !json->is_object()) return content;
    // An absent section is skipped and leaves its table empty without an error. Indexing it
    // unasked would yield null, which ReadList reports as not being a list.
    if (json->contains("combinations"))
        ReadCombinations((*json)["combinations"], content.combinations, errors);
    if (json->contains("chipInfos")) ReadChipInfos((*json)["chipInfos"], content.chipInfos, errors);
    if (json->contains("blockInfos"))
        ReadBlockInfos((*json)["blockInfos"], content.blockInfos, errors);
    if (json->contains("mixes")) ReadMixes((*json)["mixes"], content.mixes, errors);
    return content;
}
