// The scene: owns every object and component, runs the frame in a fixed order and defers
// destruction to the end of the frame.
//
// Frame order: Start of components not started yet -> Update -> routines -> LateUpdate ->
// frame-end stages (animation) -> destructions queued by Destroy. Input is read by the
// backend before Step, drawing happens after it.
#pragma once

#include <any>
#include <array>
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

    // The build index of the scene file it was loaded from; -1 for a scene made in code.
    int buildIndex() const { return buildIndex_; }
    void SetBuildIndex(int index) { buildIndex_ = index; }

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
    // The top-level objects in creation order. Kept from call to call until an object is
    // made, goes or changes parent (the drawing asks for it every frame).
    std::vector<GameObject*> roots() const;
    // Called when an object is made, goes or is moved under another.
    void RootsChanged() { rootsValid_ = false; }

    // Components of that type on active objects, in creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const TypedComponent& e : OfType<T>())
            if (!e.component->destroying_ && e.component->gameObject()->activeInHierarchy())
                out.push_back(static_cast<T*>(e.typed));
        return out;
    }
    template <typename T>
    T* FindObjectOfType() const {
        for (const TypedComponent& e : OfType<T>())
            if (!e.component->destroying_ && e.component->gameObject()->activeInHierarchy())
                return static_cast<T*>(e.typed);
        return nullptr;
    }

    // The first of them that `accept` takes, or null; nothing is copied (for lookups made
    // many times a frame, such as the main camera). `accept` must not make or destroy
    // components.
    template <typename T, typename Accept>
    T* FindObjectOfType(Accept&& accept) const {
        for (const TypedComponent& e : OfType<T>())
            if (!e.component->destroying_ && e.component->gameObject()->activeInHierarchy())
                if (T* t = static_cast<T*>(e.typed); accept(t)) return t;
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

    // Moves whenever the game does work that may not show on the screen yet: an object
    // made, destroyed, switched on or off, a routine started or ended. The window keeps its
    // full frame rate while it moves (a board being built behind the loading page).
    // Moves whenever an object is made or destroyed (and the list of objects reordered).
    uint64_t objectsVersion() const { return nextCreationId_ + objectsDestroyed_; }
    uint64_t workCount() const {
        return nextCreationId_ + objectsDestroyed_ + activations_ + scheduler_.changes();
    }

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

    int buildIndex_ = -1;

    // The interface, the cameras and the game look components up by type several times a
    // frame, and a scene holds thousands of them, made and destroyed all through a game.
    // Each type's list is made by casting every component the first time that type is
    // asked for; from then on every component that comes is cast once more per list and
    // appended, and every one that goes is taken out, so the lists stay in creation order.
    struct TypedComponent {
        Component* component;
        void* typed;  // the same component as the type looked for
    };
    struct TypeList {
        void* (*cast)(Component*);  // the component as that type, or null
        std::vector<TypedComponent> list;
    };
    template <typename T>
    static void* CastTo(Component* c) {
        return dynamic_cast<T*>(c);
    }
    template <typename T>
    const std::vector<TypedComponent>& OfType() const {
        static const char id = 0;
        for (auto& [key, list] : typeLists_)
            if (key == &id) return list.list;
        TypeList& made = typeLists_.emplace_back(&id, TypeList{&CastTo<T>, {}}).second;
        uint64_t bit = ListBit(typeLists_.size() - 1);
        for (size_t i = 0; i < components_.size(); ++i)
            if (void* t = components_[i] ? CachedCast(components_[i], &CastTo<T>) : nullptr) {
                made.list.push_back({components_[i], t});
                typeMasks_[i] |= bit;
            }
        return made.list;
    }
    // The bit of typeMasks_ that stands for the k-th type list; the lists past the 64th
    // have none and are searched with a cast.
    static uint64_t ListBit(size_t k) { return k < 64 ? uint64_t{1} << k : 0; }

    void Register(Component* component);
    void Unregister(Component* component);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void RunDestructions();
    void CompactComponents();

    std::vector<GameObject*> objects_;        // every live object, owned (deleted here)
    mutable std::vector<GameObject*> roots_;  // the top-level objects, while rootsValid_
    mutable bool rootsValid_ = false;
    std::vector<Component*> components_;  // creation order; null where destroyed
    // Per entry of components_: whether it may still want Update, LateUpdate (both from its
    // start on) and Start (from its creation, and again whenever it is enabled).
    // Kept beside the list so that the frame skips the many components with nothing to do
    // without touching them.
    std::vector<uint8_t> passes_;
    // Per entry of components_: the type lists it is in (see ListBit), so that a component
    // that goes is taken out of just those, without casting it once per list.
    mutable std::vector<uint64_t> typeMasks_;
    // The first entry of components_ nulled since the last compaction: the entries before
    // it keep their places, so compaction starts there.
    size_t firstHole_ = SIZE_MAX;
    // Entries with Update, LateUpdate, Start: every entry that has the pass, in order, and
    // perhaps some that lost it since the lists were last made (each pass checks the flag).
    // A new component is appended; a dropped pass only counts towards the next remake.
    std::array<std::vector<size_t>, 3> passLists_;
    bool passListsDirty_ = true;
    size_t droppedSinceMade_ = 0;
    void RefreshPassLists();
    void DropPass(size_t index, uint8_t pass);
    void StartOne(size_t index);
    // The component is about to be enabled on an active object: it may start now.
    void Startable(Component* component);
    void QueueStart(size_t index);
    std::vector<size_t> startQueue_;  // a min-heap of entries, during the Start pass
    bool inStartPass_ = false;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::function<void()>> frameEndStages_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    Scheduler scheduler_;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> extensions_;
    uint64_t nextCreationId_ = 0;
    uint64_t objectsDestroyed_ = 0;
    uint64_t activations_ = 0;
    bool componentsDirty_ = false;
    mutable std::vector<std::pair<const void*, TypeList>> typeLists_;
    bool tearingDown_ = false;
};

// Short forms for game code.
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
