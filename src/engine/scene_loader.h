// Scenes authored as JSON in assets/scenes/: the consent screen, the game scene with its
// managers, cameras, canvases and pages. A scene file is a list of root objects in the
// template format (see templates.h), where a node may also place a template:
//
//     { "objects": [
//         { "name": "Managers", "components": [ { "type": "SessionAssistant" } ] },
//         { "template": "MainCanvas", "name": "Canvas" },
//         { "name": "UI", "components": [ { "type": "UIAssistant", "field": "/Canvas/Pages/Field" }
//         ] } ] }
//
// A reference path is relative to the root object it is written under, or, when it starts
// with '/', names an object from the scene's roots. Every object of the file exists and has
// its references set before the first Awake runs.
//
// Build order: the files of assets/scenes/ in name order ("0_consent.json", "1_game.json");
// a scene's build index is its position in that order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/content_error.h"

namespace engine {

class Scene;

class SceneLoader {
  public:
    static std::vector<std::filesystem::path> BuildOrder();
    // Adds the file's objects to the scene. False when the file has errors (the objects
    // that could be read are still made).
    static bool Load(const std::filesystem::path& file, Scene& scene, ContentErrors& errors);
    static bool Load(int buildIndex, Scene& scene, ContentErrors& errors);
    static bool LoadText(const std::string& json, const std::string& fileName, Scene& scene,
                         ContentErrors& errors);
    // Reads and parses the scene at that build index now and keeps what it read, so that
    // later loads of the same file (in this process, or in processes forked from it) only
    // make the objects. For a command that loads one scene many times, such as the runs of
    // `dewdrop simulate`. False when the file has errors, which every later load reports
    // again.
    static bool Prepare(int buildIndex, ContentErrors& errors);
    // Forgets what Prepare kept (tests that change templates or scene files under it).
    static void ForgetPrepared();
    // Checks a scene file without making anything (dewdrop check).
    static void Check(const std::filesystem::path& file, ContentErrors& errors);

    // Game code: replace the running scene with the one at that build index once the
    // current frame is over. The frame loop (desktop or headless) takes the request.
    static void LoadScene(int buildIndex);
    // The frame loop: the build index asked for since the last call, if any.
    static std::optional<int> TakeRequest();
};

// Loads the clips and then the templates of the assets folder (templates name clips, so
// the order matters). Safe to call again: what is loaded stays and is not read twice, unless
// clips or templates were loaded or forgotten by anything else since, when the whole shared
// set is read again.
void LoadSharedContent(ContentErrors& errors);

}  // namespace engine
