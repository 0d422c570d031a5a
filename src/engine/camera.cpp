/*
 * Converts points between world and screen, and picks cameras from the current scene. World to
 * screen subtracts the eye, turns by the negative rotation, scales by pixelsPerUnit and shifts to
 * the screen centre; the way back undoes these steps in reverse order. The viewport and ray
 * methods build on those two, so a change to one conversion has to be mirrored in the other.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/render/layers.h"
#include "engine/scene.h"

namespace engine {

namespace {
Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// The names are turned into bits once, here; changing cullingLayers afterwards does not by itself
// alter cullingMask, which is what CanSee tests.
void Camera::Awake() {
    if (cullingLayers.empty()) return;
    cullingMask = LayerMask::GetMask(cullingLayers);
}

Camera* Camera::main() {
    Scene* scene = Scene::current();
    if (!scene) return nullptr;
    // The enabled camera tagged as the main one, else the first enabled camera.
    if (Camera* tagged = scene->FindObjectOfType<Camera>(
            [](Camera* c) { return c->enabled() && c->gameObject()->tag == "MainCamera"; }))
        return tagged;
    return scene->FindObjectOfType<Camera>([](Camera* c) { return c->enabled(); });
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Scene* scene = Scene::current();
    if (!scene) return out;
    for (Camera* c : scene->FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // The sort is stable so that cameras of equal depth keep the order in which the scene returned
    // them.
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}
float Camera::pixelsPerUnit() const {
    // A size of 5 on a screen 1000 pixels high gives 1000 / (2 * 5) = 100 pixels per unit. A size
    // of zero or less gives 0.
    return orthographicSize > 0 ? pixelHeight() / (2 * orthographicSize) : 0.0f;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 eye = transform()->position();
    Vector2 local = Rotate((world - eye).xy(), -transform()->rotation());
    float ppu = pixelsPerUnit();
    return {pixelWidth() * 0.5f + local.x * ppu, pixelHeight() * 0.5f + local.y * ppu,
            world.z - eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 eye = transform()->position();
    float ppu = pixelsPerUnit();
    // With no scale there is nothing to divide by, so every screen point maps to the eye.
    if (ppu <= 0) return eye;
    Vector2 local{(screen.x - pixelWidth() * 0.5f) / ppu, (screen.y - pixelHeight() * 0.5f) / ppu};
    Vector2 world = Rotate(local, transform()->rotation());
    return {eye.x + world.x, eye.y + world.y, eye.z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    return {s.x / pixelWidth(), s.y / pixelHeight(), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    return ScreenToWorldPoint({v.x * pixelWidth(), v.y * pixelHeight(), v.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return {ScreenToWorldPoint({screen.x, screen.y, 0}), {0, 0, 1}};
}

bool Camera::CanSee(int layer) const {
    return LayerMask::Contains(cullingMask, layer);
}

DEWDROP_COMPONENT(Camera)

}  // namespace engine
