#include "engine/game_object.h"

#include <array>
#include <cstddef>
#include <memory_resource>

#include "engine/component.h"
#include "engine/scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name_)
    : name(std::move(name_)), scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

Component* GameObject::Attach(std::unique_ptr<Component> owned, bool awaken) {
    Component* c = owned.get();
    c->gameObject_ = this;
    // Most objects (a chip, its sprite, a label) have a few components: room for them at
    // once instead of growing the list one step per component.
    if (components_.empty()) components_.reserve(4);
    components_.push_back(std::move(owned));
    ComponentsChanged();
    scene_->Register(c);
    if (awaken && activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && c->alive() && activeInHierarchy_) {
            scene_->Startable(c);
            c->OnEnable();
        }
    }
    return c;
}

void GameObject::AwakenAttached() {
    // A new chip's tree fits in the buffer on the stack; a bigger one spills to the heap.
    std::array<std::byte, 1024> buffer;
    std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size());
    std::pmr::vector<Ref<GameObject>> tree(&arena);
    tree.emplace_back(this);
    for (size_t i = 0; i < tree.size(); ++i)
        for (Transform* child : tree[i]->transform_.children())
            tree.emplace_back(child->gameObject());
    // Parents first, so an object's Awake sees its children made but not yet awake.
    for (auto& ref : tree) {
        GameObject* o = ref.get();
        if (!o || o->destroying_ || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ || c->destroying_) continue;
            c->awoken_ = true;
            c->Awake();
            if (!ref || !o->activeInHierarchy_) break;
            if (c->enabled_ && c->alive() && !c->destroying_) {
                o->scene_->Startable(c);
                c->OnEnable();
            }
        }
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroying_) return;
    activeSelf_ = value;
    ++scene_->activations_;
    RefreshActive();
}

void GameObject::RefreshActive() {
    // First settle the flags of the whole subtree, then run the callbacks, so that a
    // component's OnEnable already sees its children in their new state. The lists live in
    // a buffer on the stack (a callback may activate other objects, with lists of their
    // own); only a large subtree spills to the heap.
    std::array<std::byte, 1024> buffer;
    std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size());
    std::pmr::vector<GameObject*> changed(&arena);
    std::pmr::vector<GameObject*> stack(&arena);
    stack.push_back(this);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        Transform* p = o->transform_.parent();
        bool now = o->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        changed.push_back(o);
        for (auto it = o->transform_.children().rbegin(); it != o->transform_.children().rend();
             ++it)
            stack.push_back((*it)->gameObject());
    }
    if (!changed.empty()) transform_.TreeChanged();
    for (GameObject* o : changed) {
        if (!o->alive()) continue;
        if (o->activeInHierarchy_)
            o->Activate();
        else
            o->Deactivate();
    }
}

void GameObject::Activate() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!activeInHierarchy_) return;
        if (c->enabled_ && !c->destroying_) {
            scene_->Startable(c);
            c->OnEnable();
        }
    }
}

void GameObject::Deactivate() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (c->enabled_ && c->awoken_) c->OnDisable();
        c->StopAllRoutines();
    }
}

}  // namespace engine
