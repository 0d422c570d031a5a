#include "engine/scene_loader.h"

#include <algorithm>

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
    for (auto& root : roots)
        all.push_back(&root);
    for (auto& root : roots)
        CheckObjectTree(root, "", errors, &all);
    return roots;
}

std::optional<std::string> ReadOrReport(const std::filesystem::path& file, ContentErrors& errors) {
    auto text = Resources::ReadFile(file);
    if (!text) {
        ContentErrors local(ContentFileName(file));
        local.Add("", "cannot be read");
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
    Instantiator maker(scene);
    for (const PrototypeNode& root : roots)
        maker.Build(root, nullptr);
    maker.Finish();
    errors.Append(local);
    return !local.hasErrors();
}

bool SceneLoader::Load(const std::filesystem::path& file, Scene& scene, ContentErrors& errors) {
    auto text = ReadOrReport(file, errors);
    return text && LoadText(*text, ContentFileName(file), scene, errors);
}

bool SceneLoader::Load(int buildIndex, Scene& scene, ContentErrors& errors) {
    auto files = BuildOrder();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(files.size())) {
        ContentErrors local(ContentFileName(Resources::Path("scenes")));
        local.Add("", "no scene with build index " + std::to_string(buildIndex) + " (there are " +
                          std::to_string(files.size()) + ")");
        errors.Append(local);
        return false;
    }
    return Load(files[buildIndex], scene, errors);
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
    // A folder the game has no content for yet is simply empty.
    auto load = [&](const char* folder, auto loadFolder) {
        std::filesystem::path path = Resources::Path(folder);
        if (std::filesystem::is_directory(path)) loadFolder(path, errors);
    };
    if (AnimationClips::Names().empty()) load("clips", AnimationClips::LoadFolder);
    if (Templates::Keys().empty()) load("templates", Templates::LoadFolder);
}

}  // namespace engine
