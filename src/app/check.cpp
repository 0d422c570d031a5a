/*
 * Finds the checker for each content file, prints the problems it reports and turns their count
 * into an exit code. A path enters through CheckPath, which expands a folder into a sorted list of
 * files. CheckFile then picks a row of ContentCheckers and gives the ContentErrors it returns to a
 * Tally. Clips and templates go into engine-wide registries a folder at a time, and a static map
 * keeps each folder's problems, so its other files just filter that stored list. The registries
 * are shared state with an order: clips are loaded before templates, and templates before scenes.
 */
#include "app/check.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/animation_clip.h"
#include "engine/audio/audio.h"
#include "engine/audio/sound_file.h"
#include "engine/component_registry.h"
#include "engine/field_reader.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "engine/sprite_library.h"
#include "engine/templates.h"
#include "level/json_file.h"
#include "level/level_file.h"
#include "level/project_parameters.h"
#include "session/session_content.h"
#include "store/store_catalogue.h"
#include "ui/dina_label.h"
#include "ui/i_need_localization.h"
#include "ui/localization_assistant.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// Runs the level loader for its error list alone; the rest of its result is dropped with the
// temporary. No content names are supplied from here, as LevelContentNames is default-constructed.
engine::ContentErrors CheckLevelFile(const fs::path& file, const std::string& shownAs) {
    return LoadLevelFile(file, LevelContentNames{}, shownAs).errors;
}

// project.json is made of sections, each owned by the part of the game that reads it.
// Add a row here when a new section is introduced.
struct ProjectSection {
    // Compared exactly with a top-level key of project.json.
    const char* key;
    // Gets the section's raw value, whatever its JSON type, and adds its findings to the file's
    // shared error list.
    std::function<void(const nlohmann::json&, engine::ContentErrors&)> check;
};

void CheckSortingLayers(const nlohmann::json& j, engine::ContentErrors& errors) {
    if (!j.is_array()) return errors.Add("sortingLayers", "expected a list of layer names");
    // Insertion into the set fails for a name already there, so the later copy is the one
    // reported: ["a", "b", "a"] gives an error at sortingLayers[2]. Entries of another type are
    // reported and do not enter the set.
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
             // A scratch value for the reader to fill. The errors are what counts, so it is
             // dropped when the lambda ends; the rows below work the same way.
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
        {"store",
         [](const nlohmann::json& j, engine::ContentErrors& errors) {
             StoreCatalogue catalogue;
             ReadStoreCatalogue(j, catalogue, errors);
         }},
    };
    return sections;
}

// Walks the keys that are present, so a section absent from the file is not reported here. Text
// that does not parse, or a root that is no object, ends the check early because there are no
// sections to walk.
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
        // Before C++20 a lambda may not capture a structured binding; this plain reference to the
        // key can be captured by the search below.
        const std::string& name = key;
        auto it =
            std::find_if(sections.begin(), sections.end(), [&](auto& s) { return name == s.key; });
        // A key without a row is an error, so a misspelled section name is reported rather than
        // passed over.
        if (it == sections.end())
            errors.Add(key, "unknown section");
        else
            it->check(value, errors);
    }
    return errors;
}

// Clips and templates are checked a folder at a time, because names must be unique across
// the files of a folder and one file may use what another defines. Each file then reports
// the problems found in it. Templates name clips, so the shipped clips are loaded first.
using FolderLoader = void (*)(const fs::path&, engine::ContentErrors&);

// Loads a folder at the first request and returns the stored problems at later ones. The reference
// stays valid for the rest of the process: a std::map does not move its nodes, and no entry is
// erased.
const engine::ContentErrors& LoadFolderOnce(const fs::path& folder, FolderLoader load,
                                            void (*clear)()) {
    // Keyed by the folder's path as it is spelled by the caller, and shared by clips and
    // templates, whose folders must therefore differ.
    static std::map<fs::path, engine::ContentErrors> loaded;
    auto it = loaded.find(folder);
    if (it != loaded.end()) return it->second;
    // Template loads pass a clear function to start from an empty registry. Clip loads pass null,
    // so clips loaded earlier are not dropped at this step.
    if (clear) clear();
    engine::ContentErrors errors;
    load(folder, errors);
    return loaded.emplace(folder, std::move(errors)).first->second;
}

// Without a clips folder this does nothing and stores no entry, so callers may go on without a
// test of their own.
void LoadShippedClips() {
    fs::path clips = engine::Resources::Path("clips");
    if (fs::is_directory(clips)) LoadFolderOnce(clips, engine::AnimationClips::LoadFolder, nullptr);
}

// The problems found are left in the map, where the template files' own checks can pick them up; a
// caller here just needs the registries filled.
void LoadShippedTemplates() {
    LoadShippedClips();
    fs::path templates = engine::Resources::Path("templates");
    if (fs::is_directory(templates))
        LoadFolderOnce(templates, engine::Templates::LoadFolder, engine::Templates::Clear);
}

// Narrows a list that covers many files to the problems of one and files them again under the name
// to be shown. Warnings stay warnings, which matters because errors alone make the exit code 1.
engine::ContentErrors ErrorsOfFile(const engine::ContentErrors& all, const fs::path& file,
                                   const std::string& shownAs) {
    engine::ContentErrors mine(shownAs);
    // Problems are matched by this form of the name, so loaders must record files in the same
    // form; a problem under another form would match no file and be lost.
    std::string name = engine::ContentFileName(file);
    for (auto& e : all.list()) {
        if (e.file != name) continue;
        if (e.warning)
            mine.Warn(e.where, e.reason);
        else
            mine.Add(e.where, e.reason);
    }
    return mine;
}

// Names of sprites, clips and sounds that content writes as plain strings: a name that
// matches nothing would do nothing in the game, so each one is reported here.
void LoadShippedNames() {
    static bool loaded = false;
    if (loaded) return;
    // Set before the loading starts, so one attempt is made per process whatever it finds.
    loaded = true;
    LoadShippedClips();
    engine::SpriteLibrary::SetCacheDir("");
    // A library that already holds names, for instance after CheckSpriteIndex has loaded one, is
    // kept and used for the lookups.
    if (engine::SpriteLibrary::Names().empty())
        engine::SpriteLibrary::Load(engine::Resources::Path("sprites"));
    engine::ContentErrors ignored;  // the sound files report their own problems
    // The check asks just whether a sound of that name exists, so the sample data is skipped.
    if (engine::Audio::Names().empty())
        engine::Audio::LoadFolder(engine::Resources::Path("sounds"), ignored,
                                  engine::SoundPcm::Skip);
}

// Recurses through the whole document and builds the place of each value on the way. For
// {"children": [{"sprite": "x"}]} the path grows from "children" to "children[0]", and an unknown
// sprite is reported at "children[0].sprite".
void CheckNamesIn(const nlohmann::json& j, const std::string& at, engine::ContentErrors& errors) {
    // Gives a pointer into the JSON value, without a copy, or null when the key is absent or holds
    // no string. The contains test must come before the lookup, because operator[] on a const
    // object requires the key to exist.
    auto name = [&](const char* key) -> const std::string* {
        if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return nullptr;
        return j[key].get_ptr<const std::string*>();
    };
    auto where = [&](const char* key) { return at.empty() ? std::string(key) : at + "." + key; };
    if (j.is_object()) {
        // An empty name is accepted as naming nothing; the sound keys below follow the same rule.
        if (auto* s = name("sprite"); s && !s->empty() && !engine::SpriteLibrary::Find(*s))
            errors.Add(where("sprite"), "no sprite named '" + *s + "'");
        for (const char* key : {"sound", "soundName", "audioClipName", "clickSound"})
            if (auto* s = name(key); s && !s->empty() && !engine::Audio::Has(*s))
                errors.Add(where(key), "no sound named '" + *s + "'");
        // Besides an empty name, "-" is accepted here without a lookup.
        if (auto* s = name("soundtrack"); s && *s != "-" && !s->empty() && !engine::Audio::Has(*s))
            errors.Add(where("soundtrack"), "no music named '" + *s + "'");
        // Descends into every value, the names just tested included. A string or number is neither
        // object nor array, so the recursion ends there.
        for (auto& [key, value] : j.items())
            CheckNamesIn(value, where(key.c_str()), errors);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            CheckNamesIn(j[i], at + "[" + std::to_string(i) + "]", errors);
    }
}

// Adds the unknown names in a file to the problems already found in it. A file that cannot be read
// or parsed adds nothing here.
void CheckNamesOfFile(const fs::path& file, engine::ContentErrors& errors) {
    LoadShippedNames();
    std::optional<std::string> text = engine::Resources::ReadFile(file);
    if (!text) return;
    engine::ContentErrors syntax;  // reported by the file's own checker
    if (auto json = engine::ParseContentJson(*text, syntax)) CheckNamesIn(*json, "", errors);
}

// The first clip of a folder loads the whole folder; the others reuse the result. Ten clips in one
// folder mean one load and ten passes over its problem list.
engine::ContentErrors CheckClipFile(const fs::path& file, const std::string& shownAs) {
    return ErrorsOfFile(
        LoadFolderOnce(file.parent_path(), engine::AnimationClips::LoadFolder, nullptr), file,
        shownAs);
}

// Joins two sources in one list: the folder loader's problems for this file, then the sprite and
// sound names that match nothing.
engine::ContentErrors CheckTemplateFile(const fs::path& file, const std::string& shownAs) {
    LoadShippedClips();
    engine::ContentErrors errors = ErrorsOfFile(
        LoadFolderOnce(file.parent_path(), engine::Templates::LoadFolder, engine::Templates::Clear),
        file, shownAs);
    CheckNamesOfFile(file, errors);
    return errors;
}

// A scene is checked afresh on each call, unlike clips and templates. The filter drops problems
// that the check recorded under another file's name.
engine::ContentErrors CheckSceneFile(const fs::path& file, const std::string& shownAs) {
    LoadShippedTemplates();
    engine::ContentErrors all;
    engine::SceneLoader::Check(file, all);
    engine::ContentErrors errors = ErrorsOfFile(all, file, shownAs);
    CheckNamesOfFile(file, errors);
    return errors;
}

engine::ContentErrors CheckSpriteIndex(const fs::path& file, const std::string& shownAs) {
    engine::SpriteLibrary::SetCacheDir("");  // checking renders nothing and caches nothing
    // Loads the library from the folder the index lies in. Its error list is read after this call
    // so that it covers the files just loaded.
    engine::SpriteLibrary::Load(file.parent_path(), engine::SpriteLibrary::SvgRead::Whole);
    return ErrorsOfFile(engine::SpriteLibrary::errors(), file, shownAs);
}

engine::ContentErrors CheckSoundFile(const fs::path& file, const std::string& shownAs) {
    engine::ContentErrors errors(shownAs);
    std::optional<std::string> text = engine::Resources::ReadFile(file);
    if (!text) {
        errors.Add("", "cannot be read");
        return errors;
    }
    // Syntax problems go straight into the returned list. The sound is read when the text parses,
    // and what ReadSound returns is dropped.
    if (auto json = engine::ParseContentJson(*text, errors)) engine::ReadSound(*json, errors);
    return errors;
}

// The phrase keys the game asks for: those its code always asks for, and those of the
// components in the shipped scenes and templates (a label's own key, the keys a component
// declares). Each component is made from its authored fields, as the game would make it.
void CollectPhraseKeys(const nlohmann::json& j, std::set<std::string>& keys) {
    if (j.is_array()) {
        for (auto& item : j)
            CollectPhraseKeys(item, keys);
        return;
    }
    if (!j.is_object()) return;
    // An object with a string "type" is tried as a component. A type the registry does not know
    // yields no keys of its own, but the values inside it are still walked below.
    if (j.contains("type") && j["type"].is_string()) {
        if (auto* type = engine::ComponentRegistry::Find(j["type"].get<std::string>())) {
            // The component lives for this block alone. References it asks for gather in refs and
            // are dropped with it, and field errors are ignored because the files' own checks
            // report them.
            std::unique_ptr<engine::Component> c = type->create();
            engine::ContentErrors ignored;
            engine::PendingRefs refs;
            engine::FieldReader reader(j, "", ignored, refs);
            type->read(*c, reader);
            // The two casts are independent, so one component can add both the keys it declares
            // and its label key. The set removes repeats.
            if (auto* needs = dynamic_cast<INeedLocalization*>(c.get()))
                for (auto& k : needs->RequriedLocalizationKeys())
                    keys.insert(k);
            // A label that is not localized does not have its key collected.
            if (auto* label = dynamic_cast<DinaLabel*>(c.get()); label && label->localized)
                keys.insert(label->key);
        }
    }
    // Runs for components too, so those nested inside another component's fields are found.
    for (auto& [key, value] : j.items())
        CollectPhraseKeys(value, keys);
}

// Gathered at the first call and kept, so checking several language files reads the scenes and
// templates once. The reference points to a static and stays valid.
const std::set<std::string>& PhraseKeysTheGameAsksFor() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> k = {"full"};  // the life timer with every life there
        for (const char* folder : {"scenes", "templates"}) {
            fs::path dir = engine::Resources::Path(folder);
            std::error_code ec;
            // With the error code, a folder that cannot be opened gives an empty loop instead of
            // an exception. Subfolders are not entered.
            for (auto& entry : fs::directory_iterator(dir, ec)) {
                if (entry.path().extension() != ".json") continue;
                engine::ContentErrors ignored;
                if (auto text = engine::Resources::ReadFile(entry.path()))
                    if (auto json = engine::ParseContentJson(*text, ignored))
                        CollectPhraseKeys(*json, k);
            }
        }
        return k;
    }();
    return keys;
}

// A language file: readable phrases, and every key the game asks for. A key this language
// lacks shows as the key itself (a warning); a key no language file defines is an error.
engine::ContentErrors CheckLanguageFile(const fs::path& file, const std::string& shownAs) {
    engine::ContentErrors errors(shownAs);
    std::optional<std::string> text = engine::Resources::ReadFile(file);
    if (!text) {
        errors.Add("", "cannot be read");
        return errors;
    }
    LocalizationAssistant::Phrases phrases = LocalizationAssistant::Parse(*text, &errors);
    // Phrases read from a broken file may be incomplete, and comparing them would bury the real
    // error under missing keys.
    if (errors.hasErrors()) return errors;
    std::vector<LocalizationAssistant::Phrases> others;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        // Compares the files themselves, not the spelling of their paths, so the file under check
        // is not counted among the others.
        if (entry.path().extension() != ".xml" || fs::equivalent(entry.path(), file, ec)) continue;
        // Parsed without an error list, since the problems of those files belong to their own
        // checks.
        if (auto other = engine::Resources::ReadFile(entry.path()))
            others.push_back(LocalizationAssistant::Parse(*other));
    }
    for (const std::string& key : PhraseKeysTheGameAsksFor()) {
        if (phrases.count(key)) continue;
        // Decides between warning and error. If "full" is absent here but another language has it,
        // the exit code is unaffected; if no file has it, the check fails.
        bool elsewhere =
            std::any_of(others.begin(), others.end(), [&](auto& o) { return o.count(key) > 0; });
        if (elsewhere)
            errors.Warn("", "lacks the phrase \"" + key + "\" (its key is shown instead)");
        else
            errors.Add(
                "", "no language file defines the phrase \"" + key + "\" that the game asks for");
    }
    return errors;
}

}  // namespace

const std::vector<ContentChecker>& ContentCheckers() {
    // The order counts, as CheckerFor takes the first row that fits: levels/project.json goes to
    // the project check, not to the level check. The rows are static because pointers to them are
    // handed out.
    static const std::vector<ContentChecker> checkers = {
        {"", "project.json", "", CheckProjectFile}, {"levels", "", ".json", CheckLevelFile},
        {"clips", "", ".json", CheckClipFile},      {"templates", "", ".json", CheckTemplateFile},
        {"scenes", "", ".json", CheckSceneFile},    {"sprites", "index.json", "", CheckSpriteIndex},
        {"sounds", "", ".json", CheckSoundFile},    {"languages", "", ".xml", CheckLanguageFile},
    };
    return checkers;
}

namespace {

// Finds the row used for level files kept outside a levels folder. CheckPath dereferences the
// result without a test, so the "levels" row must remain in the table.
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
    // The parent of the resource root is taken as the repository root, which keeps the "assets"
    // part in the shown path.
    fs::path base = engine::Resources::root().parent_path();
    fs::path rel = fs::relative(fs::absolute(path, ec), fs::absolute(base, ec), ec);
    // A relative path that starts with ".." leads out of the repository. With base /r,
    // /r/assets/a.json is shown as assets/a.json, while /tmp/a.json becomes ../tmp/a.json and is
    // shown as given.
    if (!ec && !rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return path.generic_string();
}

struct Tally {
    // Files counts those handed to a checker; a path refused before that raises errors alone.
    int files = 0, errors = 0, warnings = 0;

    void Report(const engine::ContentErrors& found) {
        for (auto& e : found.list()) {
            std::printf("%s\n", e.ToString().c_str());
            ++(e.warning ? warnings : errors);
        }
    }
    // Wraps a problem with the path itself as a content error, so it is printed and counted like
    // one found inside a file.
    void Problem(const std::string& path, const std::string& reason) {
        engine::ContentErrors e(path);
        e.Add("", reason);
        Report(e);
    }
};

// A file of unknown kind is an error when the user named it and is skipped in silence during a
// folder walk, where images and other files are to be expected.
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
    // The form with an error code does not throw: a missing path comes back as a status that the
    // tests below can tell apart.
    fs::file_status status = fs::status(path, ec);
    if (fs::is_regular_file(status)) return CheckFile(path, true, tally);
    if (!fs::exists(status)) return tally.Problem(path.generic_string(), "no such file or folder");
    if (!fs::is_directory(status))
        return tally.Problem(path.generic_string(),
                             "is not a regular file or folder (a pipe, socket or device)");
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(path, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no set order; sorting makes the output the same from run to run.
    std::sort(files.begin(), files.end());
    // The tally runs over all paths, so the count is compared before and after. If earlier paths
    // gave 5 files and it is still 5 after this walk, no file here had a checker.
    const int before = tally.files;
    for (auto& f : files)
        CheckFile(f, false, tally);
    if (tally.files > before) return;
    // A folder none of whose files belongs to a known content folder: its JSON files are
    // taken for level files (a folder of drafts, say); a folder with none is refused.
    bool any = false;
    // Calls the level check directly, because CheckFile would find no row for these files and skip
    // them again.
    for (auto& f : files)
        if (f.extension() == ".json") {
            any = true;
            ++tally.files;
            tally.Report(LevelChecker()->check(f, Shown(f)));
        }
    if (!any)
        tally.Problem(path.generic_string(),
                      "holds no file that check knows (levels, templates, clips, scenes, "
                      "sprites, sounds, languages or project.json)");
}

}  // namespace

// All paths share one tally, and a bad path does not stop the ones after it. A path given twice is
// checked and counted twice.
int RunCheck(const std::vector<std::string>& paths) {
    // Loaders also log what they find; here every problem is printed once, by the tally.
    engine::Log::SetEcho(false);
    Tally tally;
    if (paths.empty()) CheckPath(engine::Resources::root(), tally);
    for (auto& p : paths)
        CheckPath(p, tally);
    std::printf("checked %d %s: %d %s, %d %s\n", tally.files, tally.files == 1 ? "file" : "files",
                tally.errors, tally.errors == 1 ? "error" : "errors", tally.warnings,
                tally.warnings == 1 ? "warning" : "warnings");
    // Warnings are printed and counted but leave the exit code at 0.
    return tally.errors == 0 ? 0 : 1;
}

}  // namespace app
