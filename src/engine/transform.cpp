#include "engine/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
float SafeInverse(float v) {
    return std::abs(v) < 1e-12f ? 0.0f : 1.0f / v;
}

// A point in the parent's space brought into the transform's own.
Vector3 IntoLocal(const Transform& t, Vector3 inParent) {
    Vector3 v = Rotate(inParent - t.localPosition, -t.localRotation);
    const Vector3& s = t.localScale;
    // Nearly every transform is unscaled, and v * (1 / 1) is v to the bit.
    if (s.x == 1 && s.y == 1 && s.z == 1) return v;
    return {v.x * SafeInverse(s.x), v.y * SafeInverse(s.y), v.z * SafeInverse(s.z)};
}
}  // namespace

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

void Transform::Detach() {
    if (!parent_) return;
    TreeChanged();
    if (Scene* scene = gameObject_->scene()) scene->RootsChanged();
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    Vector3 worldPos = position();
    float worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    TreeChanged();
    if (Scene* scene = gameObject_->scene()) scene->RootsChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        localScale = {worldScale.x * SafeInverse(ps.x), worldScale.y * SafeInverse(ps.y),
                      worldScale.z * SafeInverse(ps.z)};
    }
    gameObject_->RefreshActive();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    if (index < 0 || index > static_cast<int>(s.size())) index = static_cast<int>(s.size());
    s.insert(s.begin() + index, this);
    TreeChanged();
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->gameObject_->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    // Up the chain one parent at a time (world positions are asked for all through a frame).
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition + Rotate(Vector3::Scale(t->localScale, p), t->localRotation);
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Down from the root one transform at a time (chips ask for it every frame while they
    // are shoved), so the chain is gathered first; a deeper one than there is room for
    // brings the point into the rest of it the same way.
    constexpr int kRoom = 16;
    const Transform* chain[kRoom];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kRoom; t = t->parent_)
        chain[n++] = t;
    if (t) world = t->InverseTransformPoint(world);
    while (n > 0)
        world = IntoLocal(*chain[--n], world);
    return world;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    return parent_ ? parent_->rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::SetChildrenActive(bool active) {
    // A copy: a child that wakes up may change the list.
    std::vector<Transform*> children = children_;
    for (Transform* child : children)
        child->gameObject()->SetActive(active);
}

}  // namespace engine
