/*
 * Turns template keys into fresh game objects, but only for keys registered in content. Initialize
 * fills that map from cItems, or from all loaded templates when the list is empty, and notes the
 * template version. Make compares that version to decide whether a stored prototype pointer may
 * still be used. Until the map is filled, requests are answered with null.
 */
#include "board/content_assistant.h"

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/scene.h"

DEWDROP_COMPONENT(ContentAssistant)

void ContentAssistant::Awake() {
    // An assistant that wakes while main is already set does not register anything and leaves main
    // alone.
    if (!main) Initialize();
    stack = scene()->CreateGameObject("Stack", transform());
}

void ContentAssistant::Initialize() {
    main = this;
    content.clear();
    contentVersion_ = engine::Templates::version();
    std::vector<std::string> keys;
    if (cItems.empty())
        keys = engine::Templates::Keys();
    else
        for (auto& item : cItems)
            keys.push_back(item.item);
    for (auto& key : keys) {
        const engine::Prototype* prototype = engine::Templates::GetPrototype(key);
        if (!prototype) {
            engine::Log::Warning("ContentAssistant: no template named '" + key + "'");
            continue;
        }
        // Keys must be unique; the first entry of a name is the one the game gets.
        if (!content.emplace(key, prototype).second)
            engine::Log::Warning("ContentAssistant: template '" + key + "' is listed twice");
    }
}

const engine::Prototype* ContentAssistant::GetTemplate(const std::string& key) const {
    auto it = content.find(key);
    return it == content.end() ? nullptr : it->second;
}

engine::GameObject* ContentAssistant::Make(const std::string& key, engine::Vector3 position,
                                           float rotation) {
    auto it = content.find(key);
    if (it == content.end()) return nullptr;
    // A stored pointer may be stale once the version has moved on, so it is not followed and the
    // key is used instead.
    if (contentVersion_ != engine::Templates::version() || !it->second)
        return engine::Templates::Instantiate(key, position, rotation);
    return engine::Templates::Instantiate(*it->second, position, rotation);
}

engine::GameObject* ContentAssistant::GetItem(const std::string& key) {
    // A template that is loaded but not registered in content is refused here.
    if (!content.count(key)) return nullptr;
    return engine::Templates::Instantiate(key);
}

engine::GameObject* ContentAssistant::GetItem(const std::string& key, engine::Vector3 position) {
    return GetItem(key, position, 0);
}

engine::GameObject* ContentAssistant::GetItem(const std::string& key, engine::Vector3 position,
                                              float rotation) {
    engine::GameObject* copy = Make(key, position, rotation);
    // A failed request leaves the previous object in zObj.
    if (copy) zObj = copy;
    return copy;
}
