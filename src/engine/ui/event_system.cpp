#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "engine/viewing.h"

namespace engine {

namespace {
// One per thread, so a thread does not see the system enabled on another.
thread_local Ref<EventSystem> g_current;

// The first enabled component of kind I on the object or above it, and its object.
template <typename I>
GameObject* FindHandler(GameObject* hit) {
    // A disabled handler does not stop the climb; the search goes on to its parents. A null hit
    // gives null.
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return t->gameObject();
    return nullptr;
}

// Calls f on every enabled component of kind I on that one object.
template <typename I, typename F>
void Execute(const Ref<GameObject>& object, F f) {
    GameObject* o = object.get();
    if (!o) return;
    // The handlers are gathered first because a call may add, remove or destroy components while
    // the loop runs. Each is tested again just before its turn, so one disabled by an earlier
    // handler is skipped.
    std::vector<Ref<Component>> list;
    for (auto& c : o->components())
        if (dynamic_cast<I*>(c.get())) list.emplace_back(c.get());
    for (auto& c : list)
        if (c && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c.get()));
}
bool Hits(const RaycastTarget& t, Vector2 screen) {
    // The target list lasts a whole frame, so a graphic may have been destroyed or disabled since
    // it was collected.
    if (!t.graphic || !t.graphic->isActiveAndEnabled()) return false;
    if (t.clipped && !t.clip.Contains(screen)) return false;
    return t.graphic->ContainsScreenPoint(screen, t.camera);
}
}  // namespace

EventSystem* EventSystem::current() {
    // The remembered system counts only while it is active and belongs to the current scene;
    // otherwise the scene is searched and the find remembered.
    if (EventSystem* e = g_current.get();
        e && e->isActiveAndEnabled() && e->scene() == Scene::current())
        return e;
    Scene* scene = Scene::current();
    if (!scene) return nullptr;
    for (EventSystem* e : scene->FindObjectsOfType<EventSystem>())
        if (e->enabled()) {
            g_current = e;
            return e;
        }
    return nullptr;
}

void EventSystem::OnEnable() {
    g_current = this;
}

void EventSystem::OnDisable() {
    if (g_current.get() == this) g_current.Reset();
    // Presses in progress are dropped without OnPointerUp or OnEndDrag; a later Move or Release
    // for them finds no entry and returns.
    pointers_.clear();
    hovered_.Reset();
}

const std::vector<RaycastTarget>& EventSystem::Targets() {
    // Collected at most once per frame number, unless Process resets the mark.
    if (targetsFrame_ != Time::frameCount) {
        SceneRenderer::CollectRaycastTargets(*scene(), targets_);
        targetsFrame_ = Time::frameCount;
    }
    return targets_;
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<GameObject*> hits;
    const auto& targets = Targets();
    // Targets are in drawing order, so walking backwards puts the topmost hit first.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (Hits(*it, screen)) hits.push_back(it->graphic->gameObject());
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
    const auto& targets = Targets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (Hits(*it, screen)) return it->graphic->gameObject();
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    // Touches are matched by finger id; -1 stands for the mouse. An unknown id gives false.
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return RaycastTop(t.position) != nullptr;
    if (pointerId == -1 && Input::mousePresent())
        return RaycastTop(Input::mousePosition().xy()) != nullptr;
    return false;
}

void EventSystem::Press(int id, Vector2 position) {
    // A pointer pressed again without a release seen: the old press ends first.
    if (pointers_.count(id)) Release(id, pointers_[id].lastPosition, true);
    PointerState state;
    state.pressPosition = state.lastPosition = position;
    GameObject* hit = RaycastTop(position);
    GameObject* down = FindHandler<IPointerDownHandler>(hit);
    GameObject* click = FindHandler<IPointerClickHandler>(hit);
    // Without a down handler the click object counts as pressed, so it still shows in the event
    // data and gets the release.
    state.press = down ? down : click;
    state.click = click;
    // This may be an object further up than the pressed one, such as a scrolling area around a
    // button.
    state.drag = FindHandler<IDragHandler>(hit);
    // Stored before the handlers run, so if one of them disables this system, OnDisable clears
    // this press too.
    pointers_[id] = state;
    PointerEventData e{id, position, position, {}, state.press.get()};
    Execute<IPointerDownHandler>(Ref<GameObject>(down),
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(int id, Vector2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState& s = it->second;
    if (position == s.lastPosition || !s.drag) return;
    if (!s.dragging) {
        // The threshold grows on screens taller than 960 pixels: at 1920 it is twice
        // dragThreshold, and at 960 or below it is dragThreshold itself. Squared lengths are
        // compared to avoid a root.
        float threshold = dragThreshold * std::max(1.0f, Screen::height() / 960.0f);
        if ((position - s.pressPosition).sqrMagnitude() < threshold * threshold) return;
        s.dragging = true;
        PointerEventData begin{id, s.pressPosition, s.pressPosition, {}, s.press.get()};
        Execute<IBeginDragHandler>(s.drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
        // When the pressed object is also the dragged one, the press is kept and a click can still
        // follow the drag.
        if (s.press != s.drag) {
            // The drag belongs to something around the pressed element: no click for it.
            Ref<GameObject> press = s.press;
            s.press.Reset();
            s.click.Reset();
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(begin); });
        }
    }
    // lastPosition stays at the press point until the threshold is passed, so the first drag event
    // carries the whole distance: pressed at y 100 and first past the threshold at y 130, its
    // delta is 30.
    PointerEventData e{id, position, s.pressPosition, position - s.lastPosition, s.press.get()};
    s.lastPosition = position;
    Ref<GameObject> drag = s.drag;
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(int id, Vector2 position, bool canceled) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased before any handler runs, so a nested Release of the same id does nothing
    // and the state outlives changes to the map.
    PointerState s = it->second;
    pointers_.erase(it);
    PointerEventData e{id, position, s.pressPosition, position - s.lastPosition, s.press.get()};
    Execute<IPointerUpHandler>(s.press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (s.dragging) Execute<IEndDragHandler>(s.drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // A canceled pointer still gets its up and end-drag calls, but no click.
    if (canceled || !s.click) return;
    // The click counts only if the pointer is still over the same click object, so sliding off a
    // button before letting go cancels it.
    GameObject* click = FindHandler<IPointerClickHandler>(RaycastTop(position));
    if (click != s.click.get()) return;
    Execute<IPointerClickHandler>(s.click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}

void EventSystem::Hover(Vector2 position) {
    GameObject* over = FindHandler<IPointerEnterHandler>(RaycastTop(position));
    // Compares handlers, not hit graphics, so moving between children of one handler sends
    // nothing. Over empty space `over` is null and only the exit is sent.
    if (over == hovered_.get()) return;
    PointerEventData e{-1, position, position, {}, nullptr};
    Ref<GameObject> old = hovered_;
    hovered_ = over;
    Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    Execute<IPointerEnterHandler>(hovered_, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::Process() {
    // Collecting the ray targets also lays the interface out for this frame. Without a
    // pointer nothing is hit this frame, so the interface is only laid out (and, in a run
    // nobody watches, not even that while the screen keeps its size: no rule of the game
    // reads the laid-out interface, and a picture lays it out again as it draws); the
    // targets are then collected when something asks for them.
    targetsFrame_ = -1;
    if (Input::mousePresent() || Input::touchCount() > 0) {
        Targets();
    } else if (Viewing::watched() || Screen::width() != laidOutWidth_ ||
               Screen::height() != laidOutHeight_) {
        SceneRenderer::UpdateLayout(*scene());
    }
    laidOutWidth_ = Screen::width();
    laidOutHeight_ = Screen::height();
    // A touch screen also moves the mouse; while fingers are down the mouse is the same
    // finger again and is left out, so nothing is clicked twice.
    if (Input::mousePresent() && Input::touchCount() == 0) {
        Vector2 m = Input::mousePosition().xy();
        Hover(m);
        if (Input::GetMouseButtonDown(0)) Press(-1, m);
        if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) Move(-1, m);
        if (Input::GetMouseButtonUp(0)) Release(-1, m, false);
    }
    for (const Touch& t : Input::touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                Press(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                Move(t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                Move(t.fingerId, t.position);
                Release(t.fingerId, t.position, false);
                break;
            case TouchPhase::Canceled:
                Release(t.fingerId, t.position, true);
                break;
        }
    }
}

DEWDROP_COMPONENT(EventSystem)

}  // namespace engine
