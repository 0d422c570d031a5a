#include "engine/scene_loader.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/animation_clip.h"
#include "engine/field_reader.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/templates.h"

namespace engine {

namespace {

thread_local std::optional<int> g_request;

std::vector<PrototypeNode> ReadScene(const std::string& text, ContentErrors& errors) {
    std::vector<PrototypeNode> roots;
    auto json = ParseContentJson(text, errors);
    if (!json) return roots;
    if (!json->is_object() || !json->contains("objects")) {
        errors.Add("", "expected an object with the list \"objects\"");
        return roots;
    }
    for (auto& [key, value] : json->items())
        if (key != "objects") errors.Add(key, "unknown key of a scene file (it holds \"objects\")");
    const nlohmann::json& list = (*json)["objects"];
    if (!list.is_array()) {
        errors.Add("objects", "expected a list of objects");
        return roots;
    }
    ObjectTreeReader reader(errors);
    for (size_t i = 0; i < list.size(); ++i) {
        PrototypeNode node;
        if (reader.ReadNode(list[i], "objects[" + std::to_string(i) + "]", node))
            roots.push_back(std::move(node));
    }
    std::vector<const PrototypeNode*> all;
    all.reserve(roots.size());
    for (auto& root : roots)
        all.push_back(&root);
    for (auto& root : roots)
        CheckObjectTree(root, "", errors, &all);
    return roots;
}

// A scene file parsed by Prepare: the text it was read from, the prototype trees made of it
// and the problems found on the way. A load uses it only while the file still holds that
// text and no template was loaded or forgotten since (the checks of a scene look templates
// up; the clips they name are loaded before the templates and stay), so a kept parse always
// equals a fresh one. Like the templates, prepared scenes are
// made before any scene is played and only read afterwards, so several threads may load
// from them at once.
struct PreparedScene {
    std::string text;
    uint64_t templatesVersion = 0;
    std::vector<PrototypeNode> roots;
    ContentErrors errors;
};

std::map<std::string, std::unique_ptr<const PreparedScene>>& Prepared() {
    static std::map<std::string, std::unique_ptr<const PreparedScene>> prepared;
    return prepared;
}

// Makes the objects of parsed trees in the scene; every tree exists and has its references
// set before the first Awake runs.
void Instantiate(const std::vector<PrototypeNode>& roots, Scene& scene) {
    Instantiator maker(scene);
    for (const PrototypeNode& root : roots)
        maker.Build(root, nullptr);
    maker.Finish();
}

std::optional<std::string> ReadOrReport(const std::filesystem::path& file, ContentErrors& errors) {
    std::string why;
    auto text = Resources::ReadFile(file, &why);
    if (!text) {
        ContentErrors local(ContentFileName(file));
        local.Add("", "cannot be read: " + why);
        errors.Append(local);
    }
    return text;
}

}  // namespace

std::vector<std::filesystem::path> SceneLoader::BuildOrder() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(Resources::Path("scenes"), ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool SceneLoader::LoadText(const std::string& json, const std::string& fileName, Scene& scene,
                           ContentErrors& errors) {
    ContentErrors local(fileName);
    std::vector<PrototypeNode> roots = ReadScene(json, local);
    Instantiate(roots, scene);
    errors.Append(local);
    return !local.hasErrors();
}

bool SceneLoader::Load(const std::filesystem::path& file, Scene& scene, ContentErrors& errors) {
    auto text = ReadOrReport(file, errors);
    if (!text) return false;
    auto kept = Prepared().find(file.string());
    if (kept != Prepared().end() && kept->second->text == *text &&
        kept->second->templatesVersion == Templates::version()) {
        Instantiate(kept->second->roots, scene);
        errors.Append(kept->second->errors);
        return !kept->second->errors.hasErrors();
    }
    return LoadText(*text, ContentFileName(file), scene, errors);
}

namespace {
// The file at a build index; none, after a message, when there is no such scene.
std::optional<std::filesystem::path> SceneFile(int buildIndex, ContentErrors& errors) {
    auto files = SceneLoader::BuildOrder();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(files.size())) {
        ContentErrors local(ContentFileName(Resources::Path("scenes")));
        local.Add("", "no scene with build index " + std::to_string(buildIndex) + " (there are " +
                          std::to_string(files.size()) + ")");
        errors.Append(local);
        return std::nullopt;
    }
    return files[static_cast<size_t>(buildIndex)];
}
}  // namespace

bool SceneLoader::Load(int buildIndex, Scene& scene, ContentErrors& errors) {
    auto file = SceneFile(buildIndex, errors);
    if (!file) return false;
    scene.SetBuildIndex(buildIndex);
    return Load(*file, scene, errors);
}

bool SceneLoader::Prepare(int buildIndex, ContentErrors& errors) {
    auto file = SceneFile(buildIndex, errors);
    if (!file) return false;
    auto text = ReadOrReport(*file, errors);
    if (!text) return false;
    auto prepared = std::make_unique<PreparedScene>();
    prepared->errors.SetFile(ContentFileName(*file));
    prepared->roots = ReadScene(*text, prepared->errors);
    prepared->text = std::move(*text);
    prepared->templatesVersion = Templates::version();
    errors.Append(prepared->errors);
    bool ok = !prepared->errors.hasErrors();
    Prepared()[file->string()] = std::move(prepared);
    return ok;
}

void SceneLoader::ForgetPrepared() {
    Prepared().clear();
}

void SceneLoader::Check(const std::filesystem::path& file, ContentErrors& errors) {
    auto text = ReadOrReport(file, errors);
    if (!text) return;
    ContentErrors local(ContentFileName(file));
    ReadScene(*text, local);
    errors.Append(local);
}

void SceneLoader::LoadScene(int buildIndex) {
    g_request = buildIndex;
}

std::optional<int> SceneLoader::TakeRequest() {
    std::optional<int> request = g_request;
    g_request.reset();
    return request;
}

void LoadSharedContent(ContentErrors& errors) {
    // The registries as this loaded them, by their versions: when anything else has loaded
    // or forgotten clips or templates since (a test with content of its own), the shared set
    // is read again in full; otherwise what is loaded stays and is not read twice.
    static uint64_t loadedClips = UINT64_MAX;
    static uint64_t loadedTemplates = UINT64_MAX;
    if (AnimationClips::version() == loadedClips && Templates::version() == loadedTemplates) return;
    // A folder the game has no content for yet is simply empty.
    auto load = [&](const char* folder, auto loadFolder) {
        std::filesystem::path path = Resources::Path(folder);
        if (std::filesystem::is_directory(path)) loadFolder(path, errors);
    };
    if (!AnimationClips::Names().empty()) AnimationClips::Clear();
    if (!Templates::Keys().empty()) Templates::Clear();
    load("clips", AnimationClips::LoadFolder);
    load("templates", Templates::LoadFolder);
    loadedClips = AnimationClips::version();
    loadedTemplates = Templates::version();
}

}  // namespace engine
