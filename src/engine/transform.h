// Position, rotation about the view axis and scale of a scene object, relative to its
// parent, and the parent/child hierarchy itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;

class Transform {
  public:
    Vector3 localPosition;
    float localRotation = 0;  // degrees, counter-clockwise
    Vector3 localScale = Vector3::one();

    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    Transform* parent() const { return parent_; }
    Transform* root();
    // Keeps the world position when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Activates or deactivates every direct child (masks that show their content only on
    // some levels or screens).
    void SetChildrenActive(bool active);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* other) const;
    // Raised whenever the tree below this transform (itself included) changes its shape: a
    // child comes, goes or moves among its siblings, an object in it is activated or
    // deactivated, or gains or loses a component. What a cache of a subtree (the list of
    // elements a canvas lays out) compares against.
    uint64_t treeVersion() const { return treeVersion_; }
    // Raises treeVersion here and on every transform above.
    void TreeChanged() {
        for (Transform* t = this; t; t = t->parent_)
            ++t->treeVersion_;
    }
    // A descendant by a path of names separated by '/' ("Board/Slot_3x4"), or null.
    Transform* Find(std::string_view path) const;

    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

  private:
    friend class GameObject;
    friend class Scene;
    void Detach();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t treeVersion_ = 0;
};

}  // namespace engine
