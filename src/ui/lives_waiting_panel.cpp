/*
 * Polls every frame while the NotEnoughLifes page is current, first noting that lives have run
 * out, then leaving once one is counted.
 */
#include "ui/lives_waiting_panel.h"

#include "engine/component_registry.h"
#include "level/level.h"
#include "level/level_profile.h"
#include "progression/item_counter.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(LivesWaitingPanel)

void LivesWaitingPanel::Update() {
    UIAssistant* ui = UIAssistant::main.get();
    if (!ui || ui->GetCurrentPage() != "NotEnoughLifes") return;
    // Only a life that arrives while the panel waits for one moves it on.
    if (ItemCounter::CountOf("life") < 1) waiting_ = true;
    // A running panel animation only postpones the move: waiting_ stays set, so a later frame
    // makes it.
    if (!waiting_ || CPanel::uiAnimation > 0 || ItemCounter::CountOf("life") < 1) return;
    waiting_ = false;
    if (const LevelProfile* wanted = LevelProfile::main.get();
        wanted && Level::all.count(wanted->level))
        Level::LoadLevel(wanted->level);
    else
        ui->ShowPage("LevelList");
}
