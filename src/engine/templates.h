// Object templates: every object the game makes while it runs (cells, chips, blockers,
// effects, level buttons) is a copy of a template known by a string key. Templates are
// authored as JSON in assets/templates/ and parsed once at start-up into prototypes that
// live off-scene; instantiating copies a prototype's components into fresh objects.
//
// A template file holds one or more object trees:
//
//     { "templates": [
//         { "name": "SimpleChipRed",                  <- the key is the root object's name
//           "tag": "Chip", "layer": 0, "active": true,
//           "position": [0, 0, 0], "rotation": 0, "scale": [1, 1],   (or one number)
//           "components": [ { "type": "Chip", "id": 0, "body": "Body" } ],
//           "children": [ { "name": "Body", "components": [ ... ] } ] },
//         ...
//     ] }
//
// (a file may also be one bare object tree). A component entry names its registered type,
// may say "enabled": false, and gives values for any of its authored fields. A reference
// field holds a path of names from the template's root ("" is the root itself, "Body/Eye"
// a grandchild); each copy's reference points into that copy. A template that a scene
// places (a page of the interface) may also name an object of that scene by its absolute
// path ("/MapCamera"); the scene checks such paths where it places the template. A node
// written as
// { "template": "Sparkle", "name": ..., "position": ... } places a copy of another template
// there; the keys it sets override the copy's root, and its "components" and "children"
// are added to that root.
//
// Problems are content errors naming the file and the JSON path
// ("assets/templates/chips.json: templates[3].children[0].components[1].speed: expected a
// number"); the offending value, component or template is left out and loading goes on.
//
// The registry is filled once at start-up and read-only afterwards, so copies may be made
// from several threads, each into its own scene.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/component_registry.h"
#include "engine/content_error.h"
#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace engine {

class Scene;

// One authored component of a prototype: a component that never enters a scene and is
// never awoken, holding the authored values that copies start from.
struct PrototypeComponent {
    const ComponentType* type = nullptr;
    std::unique_ptr<Component> component;
    PendingRefs refs;
    std::vector<RefCheck> refChecks;
};

// One object of a prototype tree.
struct PrototypeNode {
    enum Setting : unsigned {
        kName = 1,
        kTag = 2,
        kLayer = 4,
        kActive = 8,
        kPosition = 16,
        kRotation = 32,
        kScale = 64,
    };

    std::string name = "GameObject";
    std::string tag;
    int layer = 0;
    bool active = true;
    Vector3 position;
    float rotation = 0;
    Vector3 scale = Vector3::one();
    std::vector<PrototypeComponent> components;
    std::vector<PrototypeNode> children;

    std::string templateKey;  // a copy of that template stands here
    unsigned authored = 0;    // Setting bits the node itself gave (its overrides)
    std::string where;        // JSON path of the node, for messages
};

struct Prototype {
    std::string key;
    std::string file;
    PrototypeNode root;
};

// Reads object trees (templates and scenes share the format).
class ObjectTreeReader {
  public:
    explicit ObjectTreeReader(ContentErrors& errors) : errors_(errors) {}
    // Returns false (after reporting) when the node is unusable.
    bool ReadNode(const nlohmann::json& json, const std::string& where, PrototypeNode& node);

  private:
    void ReadComponent(const nlohmann::json& json, const std::string& where, PrototypeNode& node);
    ContentErrors& errors_;
};

// Checks that every reference of a tree names an object of it with the wanted component
// and that every nested template exists and does not contain itself (`selfKey` is the
// key of the template being checked, "" for a scene). `sceneRoots` (for a scene) lets
// paths starting with '/' name any root of the scene.
void CheckObjectTree(const PrototypeNode& root, const std::string& selfKey, ContentErrors& errors,
                     const std::vector<const PrototypeNode*>* sceneRoots = nullptr);

// Builds objects from prototype trees in two steps so that several trees (a whole scene)
// exist and have their references set before the first Awake runs.
class Instantiator {
  public:
    explicit Instantiator(Scene& scene) : scene_(scene) {}
    // Makes the objects and components of a tree under `parent`, nothing awake yet. `key`
    // names the template the tree is the root of, if any.
    GameObject* Build(const PrototypeNode& node, Transform* parent,
                      const std::string* key = nullptr);
    // Sets the references of everything built, then runs Awake and OnEnable.
    void Finish();

  private:
    struct Settings;
    struct Resolve {
        Ref<Component> component;
        const PrototypeComponent* prototype;
        Ref<GameObject> root;
    };
    static Settings Effective(const PrototypeNode& node, int depth);
    GameObject* BuildNode(const PrototypeNode& node, Transform* parent, GameObject* refRoot,
                          const Settings& settings, int depth);
    void AddParts(const PrototypeNode& node, GameObject* object, GameObject* refRoot, int depth);

    Scene& scene_;
    std::vector<Resolve> resolves_;
    std::vector<Ref<GameObject>> roots_;
    std::vector<const std::string*> placing_;  // keys of the nested templates being built
};

class Templates {
  public:
    // Every *.json file of the folder, in name order, then the checks across files.
    static void LoadFolder(const std::filesystem::path& folder, ContentErrors& errors);
    static void LoadFile(const std::filesystem::path& file, ContentErrors& errors);
    // Content given as text, reported under `fileName` (tests and tools).
    static void LoadText(const std::string& json, const std::string& fileName,
                         ContentErrors& errors);
    // Forgets every template (tests; nothing may still use a prototype).
    static void Clear();

    static bool Has(const std::string& key);
    static const Prototype* GetPrototype(const std::string& key);
    // Keys in the order they were loaded.
    static std::vector<std::string> Keys();
    // Changes whenever templates are loaded or forgotten, so that what was read against the
    // templates of one moment (a prepared scene) can tell it is out of date.
    static uint64_t version();

    // The authored component of type T on a template's root, without making a copy; null
    // for an unknown key or a root without one. Read it as data: it is not in a scene.
    template <typename T>
    static const T* GetComponent(const std::string& key) {
        const Prototype* p = GetPrototype(key);
        return p ? static_cast<const T*>(FindRootComponent(
                       *p,
                       [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }))
                 : nullptr;
    }

    // A new copy, awake, under `parent` (keeping the template's local placement), in the
    // parent's scene or else the current scene. Null for an unknown key.
    static GameObject* Instantiate(const std::string& key, Transform* parent = nullptr);
    // The same, with the copy's root placed at a world position and rotation before its
    // components wake up.
    static GameObject* Instantiate(const std::string& key, Vector3 position, float rotation,
                                   Transform* parent = nullptr);
    // The same from a prototype the caller holds (it must still be the registry's).
    static GameObject* Instantiate(const Prototype& prototype, Vector3 position, float rotation,
                                   Transform* parent = nullptr);
    static GameObject* Instantiate(Scene& scene, const std::string& key,
                                   Transform* parent = nullptr);

  private:
    static const Component* FindRootComponent(const Prototype& p,
                                              const std::function<bool(const Component&)>& match);
    static void ReadFile(const std::string& text, const std::string& fileName,
                         ContentErrors& errors, std::vector<const Prototype*>& added);
    static void CheckAll(const std::vector<const Prototype*>& added, ContentErrors& errors);
};

}  // namespace engine
