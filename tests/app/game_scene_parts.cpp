/*
 * Tests each manager's static `main` and each Stage link in turn and fills in just the empty ones,
 * so what the scene already brought stays in place.
 */
#include "game_scene_parts.h"

#include "board/field_assistant.h"
#include "chips/animation_assistant.h"
#include "engine/scene.h"
#include "session/control_assistant.h"
#include "session/session_assistant.h"
#include "session/stage.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

namespace app_test {

namespace {

// Looks up UIAssistant::main at each call, so the link can be set before the pages exist; until
// then a request is dropped.
void ShowPage(const std::string& name) {
    if (UIAssistant::main) UIAssistant::main->ShowPage(name);
}

bool PanelsAnimating() {
    return CPanel::uiAnimation > 0;
}

}  // namespace

void CompleteGameScene(engine::Scene& scene) {
    engine::GameObject* board = nullptr;
    // Created at the first missing manager and shared by the rest.
    auto boardObject = [&] {
        if (!board) board = scene.CreateGameObject("SimulatedBoardManagers");
        return board;
    };
    if (!SessionAssistant::main) boardObject()->AddComponent<SessionAssistant>();
    if (!FieldAssistant::main) boardObject()->AddComponent<FieldAssistant>();
    if (!ControlAssistant::main) boardObject()->AddComponent<ControlAssistant>();
    if (!AnimationAssistant::main) boardObject()->AddComponent<AnimationAssistant>();

    if (!Stage::links.showPage) Stage::links.showPage = ShowPage;
    if (!Stage::links.busy) Stage::links.busy = PanelsAnimating;
}

}  // namespace app_test
