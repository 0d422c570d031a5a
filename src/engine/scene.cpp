#include "engine/scene.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

namespace {
thread_local Scene* g_current = nullptr;
}

Scene::Scene() { g_current = this; }

Scene::~Scene() {
    tearingDown_ = true;
    Scene* previous = g_current;
    g_current = this;
    for (GameObject* root : roots()) DestroyNow(root);
    graveyard_.clear();
    scheduler_.StopAll();
    g_current = previous == this ? nullptr : previous;
}

Scene* Scene::current() { return g_current; }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto* object = new GameObject(this, std::move(name));
    object->sceneIndex_ = objects_.size();
    object->creationId_ = nextCreationId_++;
    objects_.push_back(object);
    if (parent) object->transform()->SetParent(parent, false);
    return object;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (!o->transform()->parent() && !o->destroying_) out.push_back(o);
    std::sort(out.begin(), out.end(),
              [](const GameObject* a, const GameObject* b) { return a->creationId_ < b->creationId_; });
    return out;
}

void Scene::Register(Component* c) {
    c->sceneIndex_ = components_.size();
    components_.push_back(c);
}

void Scene::Unregister(Component* c) {
    if (c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c)
        components_[c->sceneIndex_] = nullptr;
    componentsDirty_ = true;
}

void Scene::Destroy(GameObject* object) {
    if (object && object->alive() && !object->destroying_) destroyObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (component && component->alive() && !component->destroying_)
        destroyComponents_.emplace_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object && object->alive()) DestroyNow(object);
}

void Scene::DestroyImmediate(Component* component) {
    if (component && component->alive()) DestroyNow(component);
}

namespace {
void TearDown(Component* c, bool wasActive) {
    c->StopAllRoutines();
    if (wasActive && c->enabled()) c->OnDisable();
}
}  // namespace

void Scene::DestroyNow(Component* c) {
    if (c->destroying_) return;
    GameObject* object = c->gameObject_;
    c->destroying_ = true;
    bool wasActive = c->awoken_ && object->activeInHierarchy();
    TearDown(c, wasActive);
    if (c->awoken_) c->OnDestroy();
    c->MarkDead();
    Unregister(c);
    auto& list = object->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        graveyardComponents_.push_back(std::move(*it));
        list.erase(it);
    }
}

void Scene::DestroyNow(GameObject* object) {
    if (object->destroying_) return;
    // Mark the whole subtree first so that callbacks see it as going.
    std::vector<GameObject*> subtree{object};
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroying_ = true;
        for (Transform* child : subtree[i]->transform()->children()) subtree.push_back(child->gameObject());
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        bool wasActive = o->activeInHierarchy();
        for (auto& c : o->components_) {
            c->destroying_ = true;
            TearDown(c.get(), c->awoken_ && wasActive);
        }
        for (auto& c : o->components_)
            if (c->awoken_) c->OnDestroy();
        for (auto& c : o->components_) {
            c->MarkDead();
            Unregister(c.get());
        }
    }
    object->transform()->Detach();
    for (GameObject* o : subtree) {
        o->MarkDead();
        GameObject* last = objects_.back();
        objects_[o->sceneIndex_] = last;
        last->sceneIndex_ = o->sceneIndex_;
        objects_.pop_back();
        // The memory stays until the end of the frame, so a routine that destroyed its own
        // object finishes its step without touching freed memory.
        graveyard_.emplace_back(o);
    }
}

void Scene::RunDestructions() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& c : components)
            if (c) DestroyNow(c.get());
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& o : objects)
            if (o) DestroyNow(o.get());
    }
}

void Scene::CompactComponents() {
    if (!componentsDirty_) return;
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = i;
    componentsDirty_ = false;
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        GameObject* best = nullptr;
        for (GameObject* o : objects_)
            if (o->name == path && o->activeInHierarchy() && !o->destroying_ &&
                (!best || o->creationId_ < best->creationId_))
                best = o;
        return best;
    }
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots()) {
        if (root->name != first) continue;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

bool Scene::SendMessage(GameObject* object, const std::string& name, const std::any& arg) {
    if (!object || !object->alive()) return false;
    bool taken = false;
    for (size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        if (!c->destroying_ && c->ReceiveMessage(name, arg)) taken = true;
    }
    if (!taken) Log::Verbose("SendMessage " + name + " to " + object->name + " has no receiver");
    return taken;
}

void Scene::BroadcastApplicationPause(bool paused) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Scene::AddFrameEndStage(std::function<void()> stage) { frameEndStages_.push_back(std::move(stage)); }

void Scene::Step() {
    g_current = this;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && !c->started_ && c->awoken_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->started_ && c->isActiveAndEnabled()) c->Update();
    scheduler_.Tick();
    count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    // A stage may add another (the first animation of the scene enabled by an event), so
    // run each from a copy and go by index.
    for (size_t i = 0; i < frameEndStages_.size(); ++i) {
        auto stage = frameEndStages_[i];
        stage();
    }
    RunDestructions();
    graveyard_.clear();
    graveyardComponents_.clear();
    CompactComponents();
}

}  // namespace engine
