#include "app/check.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/resources.h"
#include "level/json_file.h"
#include "level/level_file.h"
#include "level/project_parameters.h"
#include "session/session_content.h"

namespace fs = std::filesystem;

namespace app {

namespace {

engine::ContentErrors CheckLevelFile(const fs::path& file, const std::string& shownAs) {
    return LoadLevelFile(file, LevelContentNames{}, shownAs).errors;
}

// project.json is made of sections, each owned by the part of the game that reads it.
// Add a row here when a new section is introduced.
struct ProjectSection {
    const char* key;
    std::function<void(const nlohmann::json&, engine::ContentErrors&)> check;
};

void CheckSortingLayers(const nlohmann::json& j, engine::ContentErrors& errors) {
    if (!j.is_array()) return errors.Add("sortingLayers", "expected a list of layer names");
    std::set<std::string> seen;
    for (size_t i = 0; i < j.size(); ++i) {
        std::string at = fmt::format("sortingLayers[{}]", i);
        if (!j[i].is_string())
            errors.Add(at, "expected a layer name, found " + JsonShort(j[i]));
        else if (!seen.insert(j[i].get<std::string>()).second)
            errors.Add(at, JsonShort(j[i]) + " is listed twice");
    }
}

const std::vector<ProjectSection>& ProjectSections() {
    static const std::vector<ProjectSection> sections = {
        {"sortingLayers", CheckSortingLayers},
        {"parameters",
         [](const nlohmann::json& j, engine::ContentErrors& errors) {
             ProjectParametersData data;
             ReadProjectParameters(j, data, errors);
         }},
        {"combinations",
         [](const nlohmann::json& j, engine::ContentErrors& errors) {
             std::vector<SessionAssistant::Combinations> rules;
             ReadCombinations(j, rules, errors);
         }},
        {"chipInfos",
         [](const nlohmann::json& j, engine::ContentErrors& errors) {
             std::vector<SessionAssistant::ChipInfo> kinds;
             ReadChipInfos(j, kinds, errors);
         }},
        {"blockInfos",
         [](const nlohmann::json& j, engine::ContentErrors& errors) {
             std::vector<SessionAssistant::BlockInfo> kinds;
             ReadBlockInfos(j, kinds, errors);
         }},
        {"mixes",
         [](const nlohmann::json& j, engine::ContentErrors& errors) {
             std::vector<SessionAssistant::Mix> mixes;
             ReadMixes(j, mixes, errors);
         }},
    };
    return sections;
}

engine::ContentErrors CheckProjectFile(const fs::path& file, const std::string& shownAs) {
    engine::ContentErrors errors(shownAs);
    auto json = ParseJsonFile(file, errors);
    if (!json) return errors;
    if (!json->is_object()) {
        errors.Add("", "expected an object of project sections");
        return errors;
    }
    for (auto& [key, value] : json->items()) {
        auto& sections = ProjectSections();
        auto it =
            std::find_if(sections.begin(), sections.end(), [&](auto& s) { return key == s.key; });
        if (it == sections.end())
            errors.Add(key, "unknown section");
        else
            it->check(value, errors);
    }
    return errors;
}

}  // namespace

const std::vector<ContentChecker>& ContentCheckers() {
    static const std::vector<ContentChecker> checkers = {
        {"", "project.json", "", CheckProjectFile},
        {"levels", "", ".json", CheckLevelFile},
    };
    return checkers;
}

namespace {

const ContentChecker* LevelChecker() {
    for (auto& c : ContentCheckers())
        if (c.folder == "levels") return &c;
    return nullptr;
}

const ContentChecker* CheckerFor(const fs::path& file) {
    for (auto& c : ContentCheckers()) {
        if (!c.fileName.empty() && file.filename() == c.fileName) return &c;
        if (!c.folder.empty() && file.parent_path().filename() == c.folder &&
            file.extension() == c.extension)
            return &c;
    }
    return nullptr;
}

// Paths inside the repository are shown from its root ("assets/levels/007.json"), others
// as they were given.
std::string Shown(const fs::path& path) {
    std::error_code ec;
    fs::path base = engine::Resources::root().parent_path();
    fs::path rel = fs::relative(fs::absolute(path, ec), fs::absolute(base, ec), ec);
    if (!ec && !rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return path.generic_string();
}

struct Tally {
    int files = 0, errors = 0, warnings = 0;

    void Report(const engine::ContentErrors& found) {
        for (auto& e : found.list()) {
            std::printf("%s\n", e.ToString().c_str());
            ++(e.warning ? warnings : errors);
        }
    }
    void Problem(const std::string& path, const std::string& reason) {
        engine::ContentErrors e(path);
        e.Add("", reason);
        Report(e);
    }
};

void CheckFile(const fs::path& file, bool explicitlyNamed, Tally& tally) {
    const ContentChecker* checker = CheckerFor(file);
    // A level file kept elsewhere (a fixture, a draft) can be named directly.
    if (!checker && explicitlyNamed && file.extension() == ".json") checker = LevelChecker();
    if (!checker) {
        if (explicitlyNamed) tally.Problem(Shown(file), "no check knows this kind of file");
        return;
    }
    ++tally.files;
    tally.Report(checker->check(file, Shown(file)));
}

void CheckPath(const fs::path& path, Tally& tally) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return CheckFile(path, true, tally);
    if (!fs::is_directory(path, ec))
        return tally.Problem(path.generic_string(), "no such file or folder");
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(path, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files)
        CheckFile(f, false, tally);
}

}  // namespace

int RunCheck(const std::vector<std::string>& paths) {
    Tally tally;
    if (paths.empty()) CheckPath(engine::Resources::root(), tally);
    for (auto& p : paths)
        CheckPath(p, tally);
    std::printf("checked %d %s: %d %s, %d %s\n", tally.files, tally.files == 1 ? "file" : "files",
                tally.errors, tally.errors == 1 ? "error" : "errors", tally.warnings,
                tally.warnings == 1 ? "warning" : "warnings");
    return tally.errors == 0 ? 0 : 1;
}

}  // namespace app
