/*
 * Hooks each button's click to its action on waking: a page button asks the UIAssistant for a
 * page, or does nothing without an assistant, and a scene button loads its scene.
 */
#include "ui/page_button.h"

#include "engine/component_registry.h"
#include "engine/scene_loader.h"
#include "ui/button_action.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(PageButton)
DEWDROP_COMPONENT(SceneButton)

void PageButton::Awake() {
    OnButtonClick(this, [this] { Click(); });
}

void PageButton::Click() {
    UIAssistant* ui = UIAssistant::main.get();
    if (!ui) return;
    if (previous)
        ui->ShowPage(ui->previousPage, immediate);
    else
        ui->ShowPage(page, immediate);
}

void SceneButton::Awake() {
    OnButtonClick(this, [this] { engine::SceneLoader::LoadScene(scene); });
}
