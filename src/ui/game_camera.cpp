#include "ui/game_camera.h"

#include <algorithm>
#include <cmath>

#include "board/field_assistant.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "level/project_parameters.h"
#include "session/session_assistant.h"
#include "ui/field_area.h"
#include "ui/score_bubble.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(GameCamera)

using engine::NextFrame;
using engine::Routine;
using engine::Vector2;
using engine::Vector3;

thread_local engine::SceneLocal<engine::Ref<GameCamera>> GameCamera::main;
thread_local engine::SceneLocal<engine::Ref<engine::Camera>> GameCamera::cam;

namespace {
// One step of a slide: slow at both ends, fastest in the middle.
float SlideStep(float t) {
    return ((0.5f - std::abs(0.5f - t)) + 0.05f) * engine::Time::unscaledDeltaTime * 6;
}

// Width and height of the board in cells: the board being played, else the level chosen.
bool BoardSize(int& w, int& h) {
    if (FieldAssistant* fa = FieldAssistant::main.get(); fa && fa->field) {
        w = fa->field->width;
        h = fa->field->height;
        return true;
    }
    if (LevelProfile::main) {
        w = LevelProfile::main->width;
        h = LevelProfile::main->height;
        return true;
    }
    return false;
}
}  // namespace

void GameCamera::Awake() {
    main = this;
    cam = GetComponent<engine::Camera>();
    FieldAssistant::links.placeGameCamera = [](Vector3 at) {
        if (GameCamera* camera = main.get()) camera->Place(at);
    };
    LinkSession();
    ScoreBubble::Install();
    resizeListener_ = UIAssistant::onScreenResize.AddListener([this] { OnScreenResize(); });
    OnScreenResize();
}

void GameCamera::OnDestroy() {
    UIAssistant::onScreenResize.RemoveListener(resizeListener_);
    if (main.get() != this) return;
    main = nullptr;
    cam = nullptr;
    FieldAssistant::links.placeGameCamera = nullptr;
    auto& session = SessionAssistant::links;
    session.placeCamera = nullptr;
    session.showField = session.hideField = nullptr;
    session.hideFieldRoutine = nullptr;
    session.fieldShowing = nullptr;
}

namespace {
Routine Nothing() {
    co_return;
}
}  // namespace

// The session shows the board when a level starts and hides it when the level ends.
void GameCamera::LinkSession() {
    auto& session = SessionAssistant::links;
    session.placeCamera = [](Vector3 at, float size) {
        GameCamera* camera = main.get();
        if (!camera) return;
        camera->Place(at);
        if (cam) cam->orthographicSize = size;
    };
    session.showField = [] {
        if (GameCamera* camera = main.get()) camera->ShowField();
    };
    session.hideField = [] {
        if (GameCamera* camera = main.get()) camera->HideField();
    };
    session.hideFieldRoutine = []() -> Routine {
        GameCamera* camera = main.get();
        return camera ? camera->HideFieldRoutine() : Nothing();
    };
    session.fieldShowing = [] {
        GameCamera* camera = main.get();
        return camera && camera->playing;
    };
}

void GameCamera::Place(Vector3 position) {
    transform()->SetPosition(position);
}

float GameCamera::GetTargetSize() const {
    const float current = cam ? cam->orthographicSize : 5.0f;
    int w = 0, h = 0;
    if (!BoardSize(w, h)) return current;
    const Vector2 size = FieldArea::size, screen = FieldArea::screen_size;
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    if (size.x <= 0 || size.y <= 0 || W <= 0 || H <= 0) return current;
    const float s = ProjectParameters::main ? ProjectParameters::main->slot_offset : 0.7f;
    // The size at which the grid's width fills the area's width, and the one at which its
    // height fills the area's height; the larger one fits both.
    float a = s * w * (screen.x / size.x) * 0.5f * H / W;
    float b = s * h * (screen.y / size.y) * 0.5f;
    return std::max(a, b);
}

Vector3 GameCamera::GetTargetPosition(float size) {
    const Vector2 position = FieldArea::position, screen = FieldArea::screen_size;
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    if (screen.x <= 0 || screen.y <= 0 || H <= 0) return {0, 0, -10};
    return {(-2 * position.x / screen.x) * size * W / H, (-2 * position.y / screen.y) * size, -10};
}

void GameCamera::ShowField() {
    if (playing) return;
    StartRoutine(ShowFieldRoutine());
}

void GameCamera::HideField() {
    if (!playing) return;
    StartRoutine(HideFieldRoutine());
}

Routine GameCamera::ShowFieldRoutine() {
    if (playing) co_return;
    playing = true;
    engine::Ref<GameCamera> self(this);
    awaitingArea_ = true;
    while (!FieldArea::main()) {
        co_await NextFrame();
        if (!self) co_return;
        if (!playing) {
            awaitingArea_ = false;
            co_return;
        }
    }
    awaitingArea_ = false;
    FieldArea::main()->UpdateParameters();
    slideSize_ = GetTargetSize();
    if (cam) cam->orthographicSize = slideSize_;
    slideTarget_ = GetTargetPosition(slideSize_);
    sliding_ = true;
    float t = 0;
    // A hide asked for in the middle of the slide takes over from here.
    while (t < 1 && self && playing) {
        t += SlideStep(t);
        Place(Vector3::LerpUnclamped(awayPosition, slideTarget_, std::min(t, 1.0f)));
        co_await NextFrame();
    }
    if (self) sliding_ = false;
}

Routine GameCamera::HideFieldRoutine() {
    if (!playing) co_return;
    playing = false;
    engine::Ref<GameCamera> self(this);
    const Vector3 start = transform()->position();
    float t = 0;
    while (t < 1 && self && !playing) {
        t += SlideStep(t);
        Place(Vector3::LerpUnclamped(start, awayPosition, std::min(t, 1.0f)));
        co_await NextFrame();
        if (!self) co_return;
    }
}

void GameCamera::OnScreenResize() {
    FieldArea* area = FieldArea::main();
    if (!area) return;
    area->UpdateParameters();
    // With the board hidden there is nothing to re-fit, and a hide slide in progress is left
    // to finish: cutting it would leave the camera half-way.
    if (!playing) return;
    // A show slide measures the area once it is there; one already heading for the fit of
    // this screen goes on (the level screen appearing is no reason to cut it short).
    if (awaitingArea_) return;
    if (sliding_ && GetTargetSize() == slideSize_ && GetTargetPosition(slideSize_) == slideTarget_)
        return;
    StopAllRoutines();
    sliding_ = false;
    StartRoutine(ResizingRoutine());
}

Routine GameCamera::ResizingRoutine() {
    if (FieldArea* area = FieldArea::main()) area->UpdateParameters();
    const float size = GetTargetSize();
    const Vector3 target = GetTargetPosition(size);
    const float speed = std::max(3 * Vector3::Distance(transform()->position(), target), 3.0f);
    while (playing) {
        if (transform()->position() == target && (!cam || cam->orthographicSize == size)) break;
        const float step = engine::Time::unscaledDeltaTime * speed;
        if (cam)
            cam->orthographicSize = engine::Mathf::MoveTowards(cam->orthographicSize, size, step);
        Place(Vector3::MoveTowards(transform()->position(), target, step));
        co_await NextFrame();
    }
}
