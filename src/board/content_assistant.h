// The content registry: every cell, chip, blocker, effect and button the game makes while
// it runs is a fresh copy of a template known by its key. No pooling: whoever receives a
// copy owns it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "engine/templates.h"

struct ContentAssistantItem {
    std::string item;  // template key (the template root's object name)
    std::string category;

    ContentAssistantItem() = default;
    ContentAssistantItem(std::string item_, std::string category_)
        : item(std::move(item_)), category(std::move(category_)) {}

    template <typename V>
    void Fields(V& v) {
        v("item", item);
        v("category", category);
    }
};

class ContentAssistant : public engine::Component {
  public:
    static inline thread_local engine::SceneLocal<engine::Ref<ContentAssistant>> main;

    // Authored list; when it is empty every loaded template is registered.
    std::vector<ContentAssistantItem> cItems;
    std::map<std::string, const engine::Prototype*> content;
    engine::Ref<engine::GameObject> zObj;
    engine::Ref<engine::GameObject> stack;

    void Awake() override;
    void Initialize();

    const engine::Prototype* GetTemplate(const std::string& key) const;
    template <typename T>
    const T* GetTemplate(const std::string& key) const {
        return content.count(key) ? engine::Templates::GetComponent<T>(key) : nullptr;
    }

    engine::GameObject* GetItem(const std::string& key);
    engine::GameObject* GetItem(const std::string& key, engine::Vector3 position);
    engine::GameObject* GetItem(const std::string& key, engine::Vector3 position, float rotation);
    template <typename T>
    T* GetItem(const std::string& key) {
        engine::GameObject* o = GetItem(key);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Unlike the untyped positioned form, this one leaves zObj alone.
    template <typename T>
    T* GetItem(const std::string& key, engine::Vector3 position) {
        engine::GameObject* o = Make(key, position, 0);
        return o ? o->GetComponent<T>() : nullptr;
    }

    template <typename V>
    void Fields(V& v) {
        v("cItems", cItems);
    }
    const char* typeName() const override { return "ContentAssistant"; }

  private:
    engine::GameObject* Make(const std::string& key, engine::Vector3 position, float rotation);

    // The templates' version when `content` was listed: while it holds, the listed
    // prototypes are the registry's own and a copy is made from them without a second
    // look-up; after templates are loaded or forgotten they are looked up by key again.
    uint64_t contentVersion_ = 0;
};
