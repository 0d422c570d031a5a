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

    // Changes whenever the world placement may have changed: a local value here or on a
    // transform above, or a new parent. Drawing compares it to know that what it worked out
    // from the placement last frame still holds (a number of this transform's own: compare
    // it only with an earlier answer of the same transform).
    uint64_t worldVersion() const { return Revalidate(); }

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
    // Compares the local values of this transform and of every one above it with those
    // last seen, and returns the version of the placement they make.
    uint64_t Revalidate() const;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t treeVersion_ = 0;

    // The local values the placement's version was last taken at (compared bit for bit, so
    // -0, +0 and NaN count as written) and the parent's version then. Asked only by drawing,
    // once per sprite a frame; the world values themselves are worked out afresh on every
    // query, which game logic makes while things move.
    struct WorldCache {
        Vector3 localPosition, localScale;
        float localRotation = 0;
        uint64_t parentVersion = 0;
        uint64_t version = 0;  // raised whenever the values above are taken again
        bool valid = false;
    };
    mutable WorldCache world_;
};

}  // namespace engine
