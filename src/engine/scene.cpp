#include "engine/scene.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <typeinfo>
#include <unordered_map>

#include "engine/log.h"

namespace engine {

namespace {
thread_local Scene* g_current = nullptr;
constexpr uint8_t kUpdatePass = 1;
constexpr uint8_t kLateUpdatePass = 2;
constexpr uint8_t kStartPass = 4;  // not started yet
}  // namespace

Scene::Scene() {
    g_current = this;
}

Scene::~Scene() {
    tearingDown_ = true;
    Scene* previous = g_current;
    g_current = this;
    for (GameObject* root : roots())
        DestroyNow(root);
    graveyard_.clear();
    scheduler_.StopAll();
    g_current = previous == this ? nullptr : previous;
}

Scene* Scene::current() {
    return g_current;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto* object = new GameObject(this, std::move(name));
    object->sceneIndex_ = objects_.size();
    object->creationId_ = nextCreationId_++;
    objects_.push_back(object);
    rootsValid_ = false;
    if (parent) object->transform()->SetParent(parent, false);
    return object;
}

std::vector<GameObject*> Scene::roots() const {
    if (rootsValid_) return roots_;
    roots_.clear();
    for (GameObject* o : objects_)
        if (!o->transform()->parent() && !o->destroying_) roots_.push_back(o);
    std::sort(roots_.begin(), roots_.end(), [](const GameObject* a, const GameObject* b) {
        return a->creationId_ < b->creationId_;
    });
    rootsValid_ = true;
    return roots_;
}

namespace {

// The memo behind CachedCast (see game_object.h): by the component's own type and the cast
// asked for, where in the component the looked-for part sits, or that it has none.
struct CastKey {
    const std::type_info* type;
    void* (*cast)(Component*);
    bool operator==(const CastKey&) const = default;
};
struct CastKeyHash {
    size_t operator()(const CastKey& k) const {
        return std::hash<const void*>()(k.type) ^
               (std::hash<uintptr_t>()(reinterpret_cast<uintptr_t>(k.cast)) * 31);
    }
};
constexpr ptrdiff_t kNotOfType = PTRDIFF_MIN;
thread_local std::unordered_map<CastKey, ptrdiff_t, CastKeyHash> g_casts;

}  // namespace

void* CachedCast(Component* c, void* (*cast)(Component*)) {
    auto [it, made] = g_casts.try_emplace(CastKey{&typeid(*c), cast}, kNotOfType);
    char* at = reinterpret_cast<char*>(c);
    if (made) {
        void* t = cast(c);
        if (t) it->second = static_cast<char*>(t) - at;
        return t;
    }
    return it->second == kNotOfType ? nullptr : at + it->second;
}

void Scene::Register(Component* c) {
    c->sceneIndex_ = components_.size();
    components_.push_back(c);
    // Listed for Update and LateUpdate from the start: the passes skip it until it started.
    passes_.push_back(kStartPass | kUpdatePass | kLateUpdatePass);
    // The newest entry goes last in every list. The Start pass, running, takes it from its
    // queue instead.
    if (inStartPass_)
        passListsDirty_ = true;
    else if (!passListsDirty_)
        for (auto& list : passLists_)
            list.push_back(c->sceneIndex_);
    QueueStart(components_.size() - 1);
    uint64_t mask = 0;
    for (size_t k = 0; k < typeLists_.size(); ++k)
        if (TypeList& type = typeLists_[k].second; void* t = CachedCast(c, type.cast)) {
            type.list.push_back({c, t});
            mask |= ListBit(k);
        }
    typeMasks_.push_back(mask);
}

void Scene::Unregister(Component* c) {
    uint64_t mask = 0;
    if (size_t i = c->sceneIndex_; i < components_.size() && components_[i] == c) {
        components_[i] = nullptr;
        passes_[i] = 0;
        mask = typeMasks_[i];
        typeMasks_[i] = 0;
        firstHole_ = std::min(firstHole_, i);
    }
    componentsDirty_ = true;
    // A scene going away takes out everything: its lists are made afresh if still asked.
    if (tearingDown_ && !typeLists_.empty()) {
        typeLists_.clear();
        std::fill(typeMasks_.begin(), typeMasks_.end(), 0);
    }
    for (size_t k = 0; k < typeLists_.size(); ++k) {
        TypeList& type = typeLists_[k].second;
        if (uint64_t bit = ListBit(k); bit ? !(mask & bit) : !type.cast(c)) continue;
        // Mostly one of the latest: look from the end.
        auto& list = type.list;
        auto it = std::find_if(list.rbegin(), list.rend(),
                               [c](const TypedComponent& e) { return e.component == c; });
        if (it != list.rend()) list.erase(std::next(it).base());
    }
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
    object->ComponentsChanged();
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
        object->ComponentsChanged();
    }
}

void Scene::DestroyNow(GameObject* object) {
    if (object->destroying_) return;
    // Mark the whole subtree first so that callbacks see it as going. (The list lives on
    // the stack unless the subtree is large; a callback may destroy others meanwhile.)
    std::array<std::byte, 1024> buffer;
    std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size());
    std::pmr::vector<GameObject*> subtree(&arena);
    subtree.push_back(object);
    rootsValid_ = false;
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroying_ = true;
        for (Transform* child : subtree[i]->transform()->children())
            subtree.push_back(child->gameObject());
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        bool wasActive = o->activeInHierarchy();
        for (auto& c : o->components_) {
            c->destroying_ = true;
            o->ComponentsChanged();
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
    objectsDestroyed_ += subtree.size();
    rootsValid_ = false;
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

// Closes the gaps left by the frame's destructions. The components that went are mostly
// the newest (chips and their effects), so only the entries from the first gap on move;
// the pass lists keep their entries before it and are made again from there on.
void Scene::CompactComponents() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    size_t from = std::min(firstHole_, components_.size());
    firstHole_ = SIZE_MAX;
    size_t kept = from;
    for (size_t i = from; i < components_.size(); ++i) {
        if (!components_[i]) continue;
        components_[kept] = components_[i];
        passes_[kept] = passes_[i];
        typeMasks_[kept] = typeMasks_[i];
        components_[kept]->sceneIndex_ = kept;
        ++kept;
    }
    components_.resize(kept);
    passes_.resize(kept);
    typeMasks_.resize(kept);
    // Lists waiting to be made again are made whole at the next pass anyway.
    if (passListsDirty_) return;
    for (auto& list : passLists_)
        list.erase(std::lower_bound(list.begin(), list.end(), from), list.end());
    for (size_t i = from; i < kept; ++i)
        for (size_t p = 0; p < passLists_.size(); ++p)
            if (passes_[i] & (1u << p)) passLists_[p].push_back(i);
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
        if (Component* c = components_[i]; c && c->isActiveAndEnabled())
            c->OnApplicationPause(paused);
}

void Scene::AddFrameEndStage(std::function<void()> stage) {
    frameEndStages_.push_back(std::move(stage));
}

// The entries of each pass, made again only after a component came, went or dropped out of
// a pass: at rest the frame then visits just the components with something to do.
void Scene::RefreshPassLists() {
    // Passes dropped since the lists were made are skipped entry by entry; once there are
    // many, the lists are made afresh.
    if (!passListsDirty_ && droppedSinceMade_ <= 64 + passes_.size() / 16) return;
    for (auto& list : passLists_)
        list.clear();
    for (size_t i = 0; i < passes_.size(); ++i) {
        // Most components have nothing to do in any pass once started.
        if (uint8_t bits = passes_[i])
            for (size_t p = 0; p < passLists_.size(); ++p)
                if (bits & (1u << p)) passLists_[p].push_back(i);
    }
    passListsDirty_ = false;
    droppedSinceMade_ = 0;
}

void Scene::DropPass(size_t i, uint8_t pass) {
    passes_[i] &= static_cast<uint8_t>(~pass);
    ++droppedSinceMade_;
}

void Scene::StartOne(size_t i) {
    if (!(passes_[i] & kStartPass)) return;
    Component* c = components_[i];
    if (!c) return;
    if (c->started_) {
        DropPass(i, kStartPass);
        return;
    }
    DropPass(i, kStartPass);
    // One that cannot start now (asleep, disabled, on an inactive object) is listed again
    // when it is enabled (Startable); until then the frame's passes leave it out.
    if (!c->awoken_ || !c->isActiveAndEnabled()) {
        DropPass(i, kUpdatePass | kLateUpdatePass);
        return;
    }
    c->started_ = true;
    // Listed for both since it was made, unless it once could not start: then the lists
    // are remade with it.
    if ((passes_[i] & (kUpdatePass | kLateUpdatePass)) != (kUpdatePass | kLateUpdatePass)) {
        passes_[i] |= kUpdatePass | kLateUpdatePass;
        passListsDirty_ = true;
    }
    c->Start();
}

void Scene::Startable(Component* c) {
    size_t i = c->sceneIndex_;
    if (c->started_ || i >= components_.size() || components_[i] != c) return;
    if (passes_[i] & kStartPass) return;
    passes_[i] |= kStartPass;
    passListsDirty_ = true;
    QueueStart(i);
}

void Scene::QueueStart(size_t i) {
    if (!inStartPass_) return;
    startQueue_.push_back(i);
    std::push_heap(startQueue_.begin(), startQueue_.end(), std::greater<size_t>());
}

void Scene::Step() {
    g_current = this;
    // Start, in creation order; a component made by a Start is started in this pass too.
    // Ones that become startable during the pass (made, or enabled by a Start) are queued,
    // and started in this pass when the pass has not gone past them yet.
    RefreshPassLists();
    const std::vector<size_t>& listed = passLists_[2];
    startQueue_.clear();
    inStartPass_ = true;
    size_t k = 0;
    bool visited = false;
    size_t last = 0;
    while (true) {
        std::greater<size_t> later;
        while (!startQueue_.empty() && visited && startQueue_.front() <= last) {
            std::pop_heap(startQueue_.begin(), startQueue_.end(), later);
            startQueue_.pop_back();
        }
        bool fromList = k < listed.size();
        bool fromQueue = !startQueue_.empty();
        if (!fromList && !fromQueue) break;
        size_t i;
        if (fromList && (!fromQueue || listed[k] < startQueue_.front())) {
            i = listed[k++];
        } else {
            i = startQueue_.front();
            std::pop_heap(startQueue_.begin(), startQueue_.end(), later);
            startQueue_.pop_back();
        }
        visited = true;
        last = i;
        StartOne(i);
    }
    inStartPass_ = false;

    // Update and LateUpdate, in creation order, of the components there at the pass's start.
    // An entry that still has the pass is never empty (a component that goes loses all its
    // passes) and its component is on an object: the flags of the component are read first,
    // then its object's.
    auto takesPass = [](const Component* c) {
        return c->started_ && c->enabled_ && !c->destroying_ && c->gameObject_->activeInHierarchy();
    };
    RefreshPassLists();
    size_t count = components_.size();
    for (size_t k = 0; k < passLists_[0].size(); ++k) {
        size_t i = passLists_[0][k];
        if (i >= count || !(passes_[i] & kUpdatePass)) continue;
        Component* c = components_[i];
        assert(c);
        if (!c->updates_) {
            DropPass(i, kUpdatePass);
            continue;
        }
        if (takesPass(c)) c->Update();
    }
    scheduler_.Tick();
    RefreshPassLists();
    count = components_.size();
    for (size_t k = 0; k < passLists_[1].size(); ++k) {
        size_t i = passLists_[1][k];
        if (i >= count || !(passes_[i] & kLateUpdatePass)) continue;
        Component* c = components_[i];
        assert(c);
        if (!c->lateUpdates_) {
            DropPass(i, kLateUpdatePass);
            continue;
        }
        if (takesPass(c)) c->LateUpdate();
    }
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
