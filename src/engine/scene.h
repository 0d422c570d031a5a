// The scene: owns every object and component, runs the frame in a fixed order and defers
// destruction to the end of the frame.
//
// Frame order: Start of components not started yet -> Update -> routines -> LateUpdate ->
// frame-end stages (animation) -> destructions queued by Destroy. Input is read by the
// backend before Step, drawing happens after it.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/scheduler.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene being stepped on this thread (the last one made when none is stepping).
    static Scene* current();

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // Destruction at the end of the frame; children go with their parent.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destruction now: OnDisable and OnDestroy run before this returns.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // An active object by name, or by path from a root ("Canvas/Pages/Field").
    GameObject* Find(std::string_view nameOrPath) const;
    const std::vector<GameObject*>& objects() const { return objects_; }
    std::vector<GameObject*> roots() const;

    // Components of that type on active objects, in creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && !c->destroying_ && c->gameObject()->activeInHierarchy())
                out.push_back(t);
        return out;
    }
    template <typename T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && !c->destroying_ && c->gameObject()->activeInHierarchy())
                return t;
        return nullptr;
    }

    // Calls every handler of that name on the object's components; false when none took it.
    bool SendMessage(GameObject* object, const std::string& name, const std::any& arg = {});
    // Tells every component that the application was paused or resumed.
    void BroadcastApplicationPause(bool paused);

    // One frame of game logic, after the clock has advanced (see Time::Advance).
    void Step();
    // A stage that runs every frame after LateUpdate and before destructions (animation).
    void AddFrameEndStage(std::function<void()> stage);

    Scheduler& scheduler() { return scheduler_; }

    // Per-scene state of an engine module (the animation player keeps its list of playing
    // animations here): made with T(Scene&) on first use, kept until the scene is gone.
    template <typename T>
    T& Extension() {
        static const char id = 0;
        for (auto& [key, made] : extensions_)
            if (key == &id) return *static_cast<T*>(made.get());
        auto made = std::make_shared<T>(*this);
        T& out = *made;
        extensions_.emplace_back(&id, std::move(made));
        return out;
    }

private:
    friend class GameObject;
    friend class Component;

    void Register(Component* component);
    void Unregister(Component* component);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void RunDestructions();
    void CompactComponents();

    std::vector<GameObject*> objects_;          // every live object, owned (deleted here)
    std::vector<Component*> components_;        // creation order; null where destroyed
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::function<void()>> frameEndStages_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    Scheduler scheduler_;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> extensions_;
    uint64_t nextCreationId_ = 0;
    bool componentsDirty_ = false;
    bool tearingDown_ = false;
};

// Unity-style helpers for game code.
inline void Destroy(GameObject* object) {
    if (object) object->scene()->Destroy(object);
}
inline void Destroy(Component* component) {
    if (component) component->scene()->Destroy(component);
}
inline void DestroyImmediate(GameObject* object) {
    if (object) object->scene()->DestroyImmediate(object);
}
inline bool SendMessage(GameObject* object, const std::string& name, const std::any& arg = {}) {
    return object && object->scene()->SendMessage(object, name, arg);
}

}  // namespace engine
