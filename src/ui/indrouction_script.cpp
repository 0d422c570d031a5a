/*
 * Activates its own object on the "OnIndroduction" message, ignoring the argument; Intanse refers
 * to the instance that ran Awake last.
 */
#include "ui/indrouction_script.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"

DEWDROP_COMPONENT(IndrouctionScript)

thread_local engine::SceneLocal<engine::Ref<IndrouctionScript>> IndrouctionScript::Intanse;

void IndrouctionScript::Awake() {
    Intanse = this;
    RegisterMessage("OnIndroduction", [this](const std::any&) { OnIndroduction(); });
}

void IndrouctionScript::OnIndroduction() {
    gameObject()->SetActive(true);
}
