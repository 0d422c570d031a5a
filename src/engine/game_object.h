// An object of the scene: a name, a tag, an active flag, a transform in the hierarchy and
// a list of components. Owned by its scene; reach it across frames only through Ref.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

class Component;
class RectTransform;
class Scene;

// The component as the type a cast function gives (its T part, see DynamicCastTo), or null.
// What the cast gives depends only on the component's own type, so it is made for the first
// component of each type and its answer (where the T part sits, or that there is none)
// serves every later one: objects are made and looked up by the hundred every second
// (chips, their effects, score bubbles), and each lookup of a new object casts all of its
// components.
void* CachedCast(Component* component, void* (*cast)(Component*));
template <typename T>
void* DynamicCastTo(Component* component) {
    return dynamic_cast<T*>(component);
}

class GameObject : public Object {
  public:
    std::string name;
    std::string tag;
    int layer = 0;  // culling layer of cameras

    GameObject(Scene* scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }
    // Its place in the scene's list of objects (changes as others are destroyed).
    size_t sceneIndex() const { return sceneIndex_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs Awake (first time) and OnEnable down the hierarchy; deactivation runs
    // OnDisable and stops the routines of every component below.
    void SetActive(bool value);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), true);
        return raw;
    }
    // Attaches a component made elsewhere (a copy from a template); `awaken` runs Awake and
    // OnEnable now if the object is active.
    Component* Attach(std::unique_ptr<Component> component, bool awaken);
    // Runs Awake and OnEnable, as activation would, for the components of this object and
    // its children that were attached without awakening: the last step of copying a
    // template, once all of its objects exist and their references are set.
    void AwakenAttached();

    template <typename T>
    T* GetComponent() const {
        for (const Typed& e : OfType<T>())
            if (!IsDying(e.component)) return static_cast<T*>(e.typed);
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const Typed& e : OfType<T>())
            if (!IsDying(e.component)) out.push_back(static_cast<T*>(e.typed));
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The i-th component that is a T, counting those being destroyed, or null past the
    // last: walks the object's components of a type without allocating or casting. The
    // kept list is looked up again for every index, so a visited component that adds or
    // removes a component does not leave the walk on a stale list.
    template <typename T>
    T* ComponentOfType(size_t i) const {
        const std::vector<Typed>& list = OfType<T>();
        return i < list.size() ? static_cast<T*>(list[i].typed) : nullptr;
    }
    // Raised whenever a component of this object comes, goes or starts to be destroyed:
    // what a cache of this object's components compares against.
    uint64_t componentsVersion() const { return componentsVersion_; }
    // The object's interface rectangle, or null when it is no interface element. The
    // canvas walk and the widgets ask for it on every element every frame, so it is kept
    // at hand and looked up again only after the components changed (componentsVersion).
    RectTransform* rectTransform() const {
        if (rectTransformVersion_ != componentsVersion_) FindRectTransform();
        return rectTransform_;
    }

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    static bool IsDying(const Component* c);

    // The interface looks up the same few component types on every one of its objects
    // every frame; the casts are made once per type and object, and again only after a
    // component came or went.
    struct Typed {
        Component* component;
        void* typed;  // the same component as the type looked for
    };
    template <typename T>
    const std::vector<Typed>& OfType() const {
        static const char id = 0;
        for (auto& [key, list] : typed_)
            if (key == &id) return list;
        auto& list = typed_.emplace_back(&id, std::vector<Typed>{}).second;
        for (auto& c : components_)
            if (void* t = CachedCast(c.get(), &DynamicCastTo<T>)) list.push_back({c.get(), t});
        return list;
    }
    // Defined beside RectTransform, which the core of the engine does not know.
    void FindRectTransform() const;
    void ComponentsChanged() {
        typed_.clear();
        ++componentsVersion_;
        transform_.TreeChanged();
    }
    // Recomputes activeInHierarchy for this subtree after a change of parent or flag.
    void RefreshActive();
    void Activate();
    void Deactivate();

    Scene* scene_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    size_t sceneIndex_ = 0;
    uint64_t creationId_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<std::pair<const void*, std::vector<Typed>>> typed_;  // see OfType
    uint64_t componentsVersion_ = 0;
    mutable RectTransform* rectTransform_ = nullptr;        // see rectTransform()
    mutable uint64_t rectTransformVersion_ = ~uint64_t{0};  // never a components version
};

}  // namespace engine
