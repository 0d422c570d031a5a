// The base of every behaviour attached to a scene object: lifecycle hooks called by the
// scene in a fixed frame order, routines it owns, and named message handlers.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
struct RoutineTask;

using MessageHandler = std::function<void(const std::any&)>;

class Component : public Object {
  public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    // Disabling calls OnDisable and stops Update; routines keep running.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Lifecycle, in the scene's frame order. Awake and OnEnable run when the component is
    // created on an active object (or when the object is first activated).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override these runs them once; the scene then leaves it
    // out of that pass, since most components of a scene have nothing to do each frame.
    virtual void Update() { updates_ = false; }
    virtual void LateUpdate() { lateUpdates_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Runs the routine at once up to its first wait. Refused (empty handle) on an inactive
    // object, where the routine could never run.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Registers a handler for SendMessage(object, name, arg). Register in Awake, not in a
    // constructor: handlers are not copied when a template is instantiated.
    void RegisterMessage(std::string name, MessageHandler handler);
    bool ReceiveMessage(const std::string& name, const std::any& arg);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // The registered type name, for templates and the debug panel.
    virtual const char* typeName() const { return "Component"; }

  protected:
    Component() = default;
    // Copies made from templates take the authored fields only, never the identity,
    // owner, routines or handlers of the prototype.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;

  private:
    friend class GameObject;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool updates_ = true;      // cleared by the empty Update
    bool lateUpdates_ = true;  // cleared by the empty LateUpdate
    size_t sceneIndex_ = 0;
    std::vector<std::shared_ptr<RoutineTask>> routines_;
    std::vector<std::pair<std::string, MessageHandler>> handlers_;
};

}  // namespace engine

#include "engine/game_object.h"

namespace engine {
// Asked for by nearly every component every frame: inline, now that GameObject is known.
inline Transform* Component::transform() const {
    return gameObject_->transform();
}
inline Scene* Component::scene() const {
    return gameObject_->scene();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying_;
}
inline bool GameObject::IsDying(const Component* c) {
    return c->destroying_;
}
template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
}  // namespace engine
