// An orthographic camera: it looks along +z from its transform's position (rotation about
// the view axis included), shows `orthographicSize` world units above and below its centre,
// draws the object layers in its culling mask, and converts between world points and
// screen pixels (origin bottom-left, y up).
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/field_reader.h"
#include "engine/math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };
template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::pair<const char*, CameraClearFlags> items[] = {
        {"SolidColor", CameraClearFlags::SolidColor},
        {"Depth", CameraClearFlags::Depth},
        {"Nothing", CameraClearFlags::Nothing}};
};

class Camera : public Component {
  public:
    float orthographicSize = 5;  // half the visible height, world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int cullingMask = ~0;  // object layers drawn
    // Authored alternative to the mask: layer names; when not empty it replaces the mask.
    std::vector<std::string> cullingLayers;
    float depth = 0;  // cameras draw in rising depth

    template <typename V>
    void Fields(V& v) {
        v("orthographicSize", orthographicSize);
        v("backgroundColor", backgroundColor);
        v("clearFlags", clearFlags);
        v("cullingMask", cullingMask);
        v("cullingLayers", cullingLayers);
        v("depth", depth);
    }
    const char* typeName() const override { return "Camera"; }
    void Awake() override;

    // The camera tagged "MainCamera" (the first active one), else the first active camera.
    static Camera* main();
    // Active, enabled cameras of the current scene in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;    // z: distance in front of the camera
    Vector3 ScreenToWorldPoint(Vector3 screen) const;   // screen.z: distance in front
    Vector3 WorldToViewportPoint(Vector3 world) const;  // 0..1 across the screen
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;  // from the camera's plane along +z
    bool CanSee(int layer) const;
};

}  // namespace engine
