#include "ui/page_button.h"

#include "engine/component_registry.h"
#include "engine/scene_loader.h"
#include "engine/ui/button.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(PageButton)
DEWDROP_COMPONENT(SceneButton)

namespace {
template <typename F>
void OnClick(engine::Component* self, F action) {
    auto* button = self->GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<engine::Component> ref(self);
    button->onClick.AddListener([ref, action] {
        if (ref) action();
    });
}
}  // namespace

void PageButton::Awake() {
    OnClick(this, [this] { Click(); });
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
    OnClick(this, [this] { engine::SceneLoader::LoadScene(scene); });
}
