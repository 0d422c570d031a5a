// The root of a tree of interface elements. An overlay canvas covers the screen and is
// drawn over every camera; a camera canvas stands in front of its camera (so its elements
// have world positions, and it sorts with the world's drawables by its sorting layer and
// order); a world-space canvas is placed by its own transform. The scaler keeps the layout
// in reference-resolution units (540 x 960, portrait): with "Expand" the whole reference
// rectangle always fits the screen, so nothing is cut on tall or wide screens and the extra
// room goes to the stretched elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/field_reader.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/draw_context.h"
#include "engine/render/layers.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Camera;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
template <>
struct EnumNames<RenderMode> {
    static constexpr std::pair<const char*, RenderMode> items[] = {
        {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
        {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
        {"WorldSpace", RenderMode::WorldSpace}};
};

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::pair<const char*, ScreenMatchMode> items[] = {
        {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
        {"Expand", ScreenMatchMode::Expand},
        {"Shrink", ScreenMatchMode::Shrink}};
};

// A graphic that catches pointer rays, with the camera its canvas is seen through (null
// for the overlay), in drawing order.
struct RaycastTarget {
    Ref<Graphic> graphic;
    Ref<const Camera> camera;
    bool clipped = false;  // under a mask: only `clip` (screen pixels, y up) catches rays
    Rect clip;
};

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    std::string cameraName;   // camera canvas: the camera's object name; empty: main
    Ref<Camera> worldCamera;  // set by code; wins over cameraName
    float planeDistance = 5;  // camera canvas: world units in front of the camera
    Vector2 referenceResolution{540, 960};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height
    std::string sortingLayerName = "UI";
    int sortingOrder = 0;

    template <typename V>
    void Fields(V& v) {
        v("renderMode", renderMode);
        v("cameraName", cameraName);
        v("planeDistance", planeDistance);
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("sortingLayerName", sortingLayerName);
        v("sortingOrder", sortingOrder);
    }
    const char* typeName() const override { return "Canvas"; }

    // No canvas above it in the hierarchy.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas rectangle in canvas units, centred on its origin.
    Rect rect() const;
    // The camera a camera canvas stands in front of; null for the overlay (or when none).
    Camera* camera() const;
    int sortingLayerID() const;

    // Places a root canvas on the screen or in front of its camera.
    void UpdateRootTransform();
    // Lays the tree out and, as asked, draws it (ctx) and lists its ray targets in drawing
    // order (targets).
    void Walk(DrawContext* ctx, std::vector<RaycastTarget>* targets,
              const Camera* seenBy = nullptr);
    // Walk(nullptr, nullptr) of a canvas its caller has just found to be a root: places it
    // and lays its tree out.
    void LayOutAsRoot();

    // An active object below the canvas, as the layout walk visits it.
    struct LayoutEntry {
        RectTransform* rect = nullptr;  // null: the object is no element
        int parent = -1;                // the parent's entry; -1: the canvas's own object
        bool arranges = false;          // an element with layout groups
        bool holdsCanvas = false;       // no element, but a canvas: lends its children
        bool lends = false;             // has entries of its own (the next one is its child)
    };

  private:
    // UpdateRootTransform of a canvas already known to be a root.
    void PlaceRoot();
    // The walk that only lays the tree out (`root`: whether this canvas is a root).
    void LayOutTree(bool root);
    SortingLayerId sortingLayerId_;
    // The object of the named camera found last; a copy of the canvas finds its own.
    struct CameraMemo {
        Ref<GameObject> object;
        CameraMemo() = default;
        CameraMemo(const CameraMemo&) {}
        CameraMemo& operator=(const CameraMemo&) { return *this; }
    };
    mutable CameraMemo namedCamera_;
    // The objects the layout walk visits, in walk order, and what each lends its children
    // on this walk. The list is made again whenever the canvas's treeVersion moves: an
    // object below came, went, moved among its siblings, was activated or deactivated, or
    // gained or lost a component (its rectangle, its layout groups, a canvas). So it always
    // names the objects a walk down the hierarchy would meet, with the same roles. A copy
    // of the canvas makes its own.
    struct LayoutMemo {
        uint64_t version = ~uint64_t{0};
        std::vector<LayoutEntry> entries;
        std::vector<RectTransform::Lent> lent;
        LayoutMemo() = default;
        LayoutMemo(const LayoutMemo&) {}
        LayoutMemo& operator=(const LayoutMemo&) { return *this; }
    };
    LayoutMemo layout_;
};

// The canvas on an object, or null; interface elements keep theirs at hand.
Canvas* CanvasOn(const GameObject* object);

// A screen point (pixels, y up) in the local units of an interface element, through the
// camera of its canvas.
Vector2 ScreenToLocalPoint(const Transform* t, Vector2 screen);
// The camera an element's canvas is seen through; null for the overlay.
Camera* CanvasCamera(const GameObject* object);

}  // namespace engine
