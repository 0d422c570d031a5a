#include "session/control_assistant.h"

#include <algorithm>
#include <cmath>

#include "chips/chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/physics2d.h"
#include "engine/platform/services.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"

using engine::Input;
using engine::Vector2;
using Tamsel::Utils::Utils;

DEWDROP_COMPONENT(ControlAssistant)

thread_local engine::SceneLocal<engine::Ref<ControlAssistant>> ControlAssistant::main;
thread_local engine::SceneLocal<std::function<void(Chip*, Side)>> ControlAssistant::swap =
    [](Chip*, Side) {};

namespace {

// A drag counts once it is longer than this share of the screen height.
constexpr float kDragShare = 0.05f;
// ... and goes to each side within this angle of its direction.
constexpr float kSideAngle = 45;

}  // namespace

void ControlAssistant::Awake() {
    main = this;
    isMobilePlatform = engine::Platform::device().PlatformName() != "Desktop";
    // The player looks at the board without touching it for a while; the screen stays on.
    engine::Platform::device().SetScreenSleep(false);
    swap = Chip::Swap;
}

void ControlAssistant::OnDestroy() {
    if (main.get() == this) main.Reset();
}

void ControlAssistant::Update() {
    if (engine::Time::timeScale == 0) return;
    if (isMobilePlatform) {
        if (Input::touchCount() == 0) return;
        engine::Touch touch = Input::GetTouch(0);
        if (touch.phase == engine::TouchPhase::Began) Press(touch.position);
        if (pressedSlot) Drag(touch.position);
        // A lifted finger disarms the press, so a later drag off the board cannot swap it.
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
            pressedSlot.Reset();
        return;
    }
    Vector2 mouse = Input::mousePosition().xy();
    if (Input::GetMouseButtonDown(0)) Press(mouse);
    if (pressedSlot && (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0))) Drag(mouse);
    if (Input::GetMouseButtonUp(0)) pressedSlot.Reset();
}

void ControlAssistant::Press(Vector2 screen) {
    // Every new press disarms the one before, wherever it lands.
    pressedSlot.Reset();
    // A press on the interface is the interface's. A scene without an event system has no
    // interface that could be under the pointer.
    if (engine::EventSystem* events = engine::EventSystem::current())
        if (events->IsPointerOverGameObject(-1) || events->IsPointerOverGameObject(0)) return;
    Slot* slot = SlotAt(screen);
    if (!slot) return;
    pressedSlot = slot;
    pressPoint = screen;
}

void ControlAssistant::Drag(Vector2 screen) {
    Vector2 d = screen - pressPoint;
    if (d.magnitude() <= kDragShare * static_cast<float>(engine::Screen::height())) return;
    Slot* slot = pressedSlot.get();
    for (Side side : Utils::straightSides) {
        Vector2 towards(static_cast<float>(Utils::SideOffsetX(side)),
                        static_cast<float>(Utils::SideOffsetY(side)));
        float cosine = (d.x * towards.x + d.y * towards.y) / d.magnitude();
        float degrees = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
        // A drag exactly along a diagonal is offered to both sides; the second swap is
        // refused while the first runs.
        if (degrees <= kSideAngle + 1e-3f && slot && slot->chip() && swap) swap(slot->chip(), side);
    }
    pressedSlot.Reset();
}

Slot* ControlAssistant::GetSlotFromTouch() const {
    if (isMobilePlatform)
        return Input::touchCount() > 0 ? SlotAt(Input::GetTouch(0).position) : nullptr;
    return SlotAt(Input::mousePosition().xy());
}

Slot* ControlAssistant::SlotAt(Vector2 screen) const {
    engine::Camera* camera = controlCamera ? controlCamera.get() : engine::Camera::main();
    if (!camera) return nullptr;
    engine::Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
    // The ray starts on the camera's plane right in front of the point: what lies under
    // its origin is what the finger is on.
    for (engine::Collider2D* collider : engine::Physics2D::OverlapPointAll(ray.origin.xy()))
        if (Slot* slot = collider->GetComponent<Slot>()) return slot;
    return nullptr;
}
