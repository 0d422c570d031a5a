// Picking in the 2D world: box and circle colliders on scene objects, and the queries that
// find which of them lie under a world point, along a 2D ray, or where a ray from a screen
// point (Camera::ScreenPointToRay) meets them. No bodies and no simulation: the game only
// asks "what is under the finger".
#pragma once

#include <limits>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Collider2D : public Component {
  public:
    Vector2 offset;  // local units from the object's origin
    bool isTrigger = false;

    // Whether the world point lies inside the collider.
    virtual bool OverlapPoint(Vector2 world) const = 0;
    // Distance along a 2D ray (direction of length 1) to where it enters the collider; 0
    // when the origin is inside; false when it misses within maxDistance.
    virtual bool Cast(Vector2 origin, Vector2 direction, float maxDistance,
                      float& distance) const = 0;
};

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1, 1};

    template <typename V>
    void Fields(V& v) {
        v("offset", offset);
        v("size", size);
        v("isTrigger", isTrigger);
    }
    const char* typeName() const override { return "BoxCollider2D"; }
    bool OverlapPoint(Vector2 world) const override;
    bool Cast(Vector2 origin, Vector2 direction, float maxDistance, float& distance) const override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;  // scaled by the larger of the object's world scales

    template <typename V>
    void Fields(V& v) {
        v("offset", offset);
        v("radius", radius);
        v("isTrigger", isTrigger);
    }
    const char* typeName() const override { return "CircleCollider2D"; }
    bool OverlapPoint(Vector2 world) const override;
    bool Cast(Vector2 origin, Vector2 direction, float maxDistance, float& distance) const override;
    Vector2 worldCenter() const;
    float worldRadius() const;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    float distance = 0;

    explicit operator bool() const { return collider != nullptr; }
    Transform* transform() const;
};

class Physics2D {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The collider under a world point: of several, the one nearest the camera (lowest z),
    // then the one made last. Null when there is none.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = ~0);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = ~0);
    // A 2D ray through the collider world; distance 0 asks only what is under the origin.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int layerMask = ~0);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = kInfinity, int layerMask = ~0);
    // A 3D ray (from a camera through a screen point) against the colliders, each lying in
    // the plane of its object's z; the nearest along the ray first.
    static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = kInfinity,
                                           int layerMask = ~0);
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray,
                                                           float distance = kInfinity,
                                                           int layerMask = ~0);
};

}  // namespace engine
