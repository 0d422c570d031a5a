/*
 * Answers point and ray queries by walking the current scene's colliders afresh on each call, with
 * no spatial index or state kept between calls. A query gathers the enabled colliders whose layer
 * is in the mask, asks each one for its own overlap or ray test, and orders what was hit. The
 * single-result forms run the full query and take the front, so the ordering decides which object
 * is picked. Shapes are tested against their transform as it stands at that moment.
 */
#include "engine/physics2d.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/render/layers.h"
#include "engine/scene.h"

namespace engine {

namespace {
// Without a current scene the list is empty, so queries report no hit rather than fail.
std::vector<Collider2D*> Candidates(int layerMask) {
    std::vector<Collider2D*> out;
    Scene* scene = Scene::current();
    if (!scene) return out;
    for (Collider2D* c : scene->FindObjectsOfType<Collider2D>())
        if (c->enabled() && LayerMask::Contains(layerMask, c->gameObject()->layer))
            out.push_back(c);
    return out;
}

// Nearest the camera first; of equal depth the one made last (drawn over the others).
void SortTopmostFirst(std::vector<Collider2D*>& list) {
    // The reversal puts later objects first, and the stable sort keeps that order among equal
    // depths; an unstable sort would lose the tie-break.
    std::reverse(list.begin(), list.end());
    std::stable_sort(list.begin(), list.end(), [](Collider2D* a, Collider2D* b) {
        return a->transform()->position().z < b->transform()->position().z;
    });
}
}  // namespace

// The point is given the object's own z before it is taken into local space, so depth plays no
// part, and rotation and scale are undone by the transform. Points on the edge count as inside.
bool BoxCollider2D::OverlapPoint(Vector2 world) const {
    Vector3 local =
        transform()->InverseTransformPoint({world.x, world.y, transform()->position().z});
    Vector2 p = local.xy() - offset;
    return std::abs(p.x) <= size.x * 0.5f && std::abs(p.y) <= size.y * 0.5f;
}

bool BoxCollider2D::Cast(Vector2 origin, Vector2 direction, float maxDistance,
                         float& distance) const {
    if (OverlapPoint(origin)) {
        distance = 0;
        return true;
    }
    float z = transform()->position().z;
    // The map into local space is affine, so a ray's parameter is the same on both sides.
    Vector2 o = transform()->InverseTransformPoint({origin.x, origin.y, z}).xy() - offset;
    // Mapping two points and subtracting cancels the translation. The result is deliberately not
    // normalised: at scale 2 a unit step becomes 0.5 local units, which keeps t in world distance.
    Vector2 e = transform()
                    ->InverseTransformPoint({origin.x + direction.x, origin.y + direction.y, z})
                    .xy() -
                offset;
    Vector2 d = e - o;
    // Starting from 0 and maxDistance makes boxes behind the origin or out of reach fail the tMin
    // > tMax test below.
    float tMin = 0, tMax = maxDistance;
    const float lo[2] = {-size.x * 0.5f, -size.y * 0.5f}, hi[2] = {size.x * 0.5f, size.y * 0.5f};
    const float os[2] = {o.x, o.y}, ds[2] = {d.x, d.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to this pair of sides would divide by zero; it is between them along its
        // whole length or misses outright.
        if (std::abs(ds[axis]) < 1e-12f) {
            if (os[axis] < lo[axis] || os[axis] > hi[axis]) return false;
            continue;
        }
        // At scale 2 and size 2, a ray from 5 to the left of the centre has o.x = -2.5 and d.x =
        // 0.5, giving t1 = 3 and t2 = 7: it enters after 3 world units.
        float t1 = (lo[axis] - os[axis]) / ds[axis], t2 = (hi[axis] - os[axis]) / ds[axis];
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    distance = tMin;
    return true;
}

Vector2 CircleCollider2D::worldCenter() const {
    return transform()->TransformPoint(Vector3(offset)).xy();
}

// A circle stays a circle under uneven scale, and the absolute values ignore mirroring: scales (2,
// -3) turn radius 0.5 into 1.5.
float CircleCollider2D::worldRadius() const {
    Vector3 s = transform()->lossyScale();
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 world) const {
    float r = worldRadius();
    return (world - worldCenter()).sqrMagnitude() <= r * r;
}

bool CircleCollider2D::Cast(Vector2 origin, Vector2 direction, float maxDistance,
                            float& distance) const {
    Vector2 m = origin - worldCenter();
    float r = worldRadius();
    // Solves t² + 2bt + c = 0, which holds only for a direction of length 1. From 5 left of the
    // centre with radius 2, going right: c = 21, b = -5, disc = 4, so t = 5 - 2 = 3.
    float c = m.sqrMagnitude() - r * r;
    if (c <= 0) {
        distance = 0;
        return true;
    }
    float b = m.x * direction.x + m.y * direction.y;
    // The origin is outside by now, so a ray heading away from the centre cannot meet the circle.
    if (b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = std::max(t, 0.0f);
    return true;
}

Transform* RaycastHit2D::transform() const {
    return collider ? collider->transform() : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> hits;
    for (Collider2D* c : Candidates(layerMask))
        if (c->OverlapPoint(point)) hits.push_back(c);
    SortTopmostFirst(hits);
    return hits;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto hits = OverlapPointAll(point, layerMask);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    std::vector<RaycastHit2D> hits;
    Vector2 dir = direction.normalized();
    // With no length or no direction there is no ray to cast; the hits keep the topmost-first
    // order, all at distance 0.
    if (distance <= 0 || dir.sqrMagnitude() == 0) {
        for (Collider2D* c : OverlapPointAll(origin, layerMask))
            hits.push_back({c, origin, 0});
        return hits;
    }
    auto candidates = Candidates(layerMask);
    // Sorted by depth before casting so that the stable sort by distance leaves the topmost first
    // among ties, such as several colliders that all contain the origin.
    SortTopmostFirst(candidates);
    for (Collider2D* c : candidates) {
        float t = 0;
        if (c->Cast(origin, dir, distance, t)) hits.push_back({c, origin + dir * t, t});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.distance < b.distance;
    });
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance,
                                                           int layerMask) {
    std::vector<RaycastHit2D> hits;
    auto candidates = Candidates(layerMask);
    std::reverse(candidates.begin(), candidates.end());  // of equal distance, the one made last
    for (Collider2D* c : candidates) {
        float z = c->transform()->position().z;
        float t = 0;
        // t counts steps of ray.direction, so it equals a distance only when that has length 1.
        // From z = -10 with direction z = 1, a collider at z = 0 is met at t = 10.
        if (std::abs(ray.direction.z) > 1e-9f) {
            t = (z - ray.origin.z) / ray.direction.z;
            if (t < 0 || t > distance) continue;
        } else if (std::abs(ray.origin.z - z) > 1e-5f) {
            // A ray running parallel to the collider's plane but off it cannot meet it; one lying
            // in the plane is tested at its origin only, with t = 0.
            continue;
        }
        Vector2 p = ray.GetPoint(t).xy();
        if (c->OverlapPoint(p)) hits.push_back({c, p, t});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.distance < b.distance;
    });
    return hits;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
    auto hits = GetRayIntersectionAll(ray, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

DEWDROP_COMPONENT(BoxCollider2D)
DEWDROP_COMPONENT(CircleCollider2D)

}  // namespace engine
