// Routes the pointer to the interface: a press, a release and a click go to the topmost
// element under the pointer that takes them (looking up from the element hit through its
// parents), drags go to the element pressed, hover to the element under the mouse. It
// also answers whether the pointer is over an interface element at all, so board input
// can ignore taps that belong to a button. The mouse is pointer -1, fingers their ids.
#pragma once

#include <map>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"

namespace engine {

class Scene;

struct PointerEventData {
    int pointerId = -1;
    Vector2 position;  // screen pixels, y up
    Vector2 pressPosition;
    Vector2 delta;                       // since the previous event of this pointer
    GameObject* pointerPress = nullptr;  // the object that took the press
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

// A drag starts once the pointer has moved `dragThreshold` from the press; a drag that
// starts on a button inside a scrolling list scrolls the list and clicks nothing.
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class EventSystem : public Component {
  public:
    float dragThreshold = 10;  // pixels on a 960 pixel high screen; scaled with the screen

    template <typename V>
    void Fields(V& v) {
        v("dragThreshold", dragThreshold);
    }
    const char* typeName() const override { return "EventSystem"; }

    // The enabled event system of this thread's scene, or null.
    static EventSystem* current();

    // Whether the pointer (-1: the mouse; else a finger id that is down) is over an element
    // that catches rays.
    bool IsPointerOverGameObject(int pointerId = -1);
    // The topmost ray-catching element under a screen point, or null.
    GameObject* RaycastTop(Vector2 screen);
    // Every ray-catching element under the point, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screen);

    // Delivers this frame's pointer events; the frame runs it after reading input.
    void Process();

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct PointerState {
        Ref<GameObject> press;  // took the press (down handler, else click handler)
        Ref<GameObject> click;  // click handler under the press
        Ref<GameObject> drag;
        Vector2 pressPosition, lastPosition;
        bool dragging = false;
    };

    const std::vector<RaycastTarget>& Targets();
    void Press(int id, Vector2 position);
    void Move(int id, Vector2 position);
    void Release(int id, Vector2 position, bool canceled);
    void Hover(Vector2 position);

    std::map<int, PointerState> pointers_;
    Ref<GameObject> hovered_;
    std::vector<RaycastTarget> targets_;
    int64_t targetsFrame_ = -1;
    // The screen size the interface was last laid out for: a run nobody watches lays it
    // out again only when that changes (or a pointer comes).
    int laidOutWidth_ = -1, laidOutHeight_ = -1;
};

}  // namespace engine
