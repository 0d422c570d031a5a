/*
 * Runs a start-up booster through a level as one routine shared by the three kinds. Start() pays
 * for the booster and clears its bag entry, then BoosterRountine() alternates between waiting for
 * a quiet board, awaiting the kind's Release() and waiting for the session's resource to run down.
 * The kinds supply the item id, the number of releases and the release itself.
 */
#include "boosters/su_boosters.h"

#include <algorithm>

#include "board/content_assistant.h"
#include "board/field_assistant.h"
#include "boosters/booster_common.h"
#include "boosters/su_booster_button.h"
#include "chips/chip.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "level/level_profile.h"
#include "level/project_parameters.h"
#include "session/session_assistant.h"

DEWDROP_COMPONENT(SUBoosterBombs)
DEWDROP_COMPONENT(SUBoosterRainbow)
DEWDROP_COMPONENT(SUBoosterLadybird)

namespace {

// How long the board must have been quiet before a release.
constexpr float kQuiet = 0.3f;

void AddPowerup(const std::string& kind) {
    if (FieldAssistant* field = FieldAssistant::main.get()) field->AddPowerup(kind);
}

// Without a session this gives 0, which ends the wait in BoosterRountine() at once, as count is
// above 0 there.
float ResourceLeft() {
    const SessionAssistant* session = SessionAssistant::main.get();
    return session ? session->GetResource() : 0;
}

}  // namespace

void StartUpBooster::Start() {
    boosters::Spend(ItemId());
    std::erase(SUBoosterButton::bag, std::string(ItemId()));
    StartRoutine(BoosterRountine());
}

engine::Routine StartUpBooster::BoosterRountine() {
    // With a total of 4, the first release needs only a quiet board; the later ones first wait for
    // ResourceLeft() to drop below 0.75, 0.5 and 0.25.
    total = count = Total();
    while (true) {
        co_await boosters::WaitForQuiet(kQuiet);
        co_await Release();
        count -= 1;
        // Nothing comes after the last release.
        if (count <= 0) co_return;
        // The next release waits until the share of the limit left falls below the share
        // of releases still to come.
        while (ResourceLeft() * static_cast<float>(total) >= static_cast<float>(count))
            co_await engine::NextFrame();
    }
}

engine::Routine SUBoosterBombs::Release() {
    AddPowerup("SimpleBomb");
    co_await boosters::WaitForQuiet(kQuiet);
    AddPowerup("CrossBomb");
}

engine::Routine SUBoosterRainbow::Release() {
    AddPowerup("RainbowHeart");
    co_return;
}

engine::Routine SUBoosterLadybird::Release() {
    ContentAssistant* content = ContentAssistant::main.get();
    const LevelProfile* level = LevelProfile::main.get();
    if (!content || !level) co_return;
    const float offset = ProjectParameters::main ? ProjectParameters::main->slot_offset : 0.7f;
    const std::string key =
        "Ladybird" +
        Chip::chipTypes[engine::Random::Range(0, static_cast<int>(Chip::chipTypes.size()))];
    // A random point above the top edge of the board.
    const float u = engine::Random::Range(-0.5f, 0.5f);
    // With offset 0.7 on an 8 by 8 board, x lies between -2.8 and 2.8 and y is 0.7 * (4 + 2) =
    // 4.2.
    const engine::Vector3 at(offset * u * static_cast<float>(level->width),
                             offset * (static_cast<float>(level->height) * 0.5f + 2.0f), 0);
    engine::GameObject* ladybird = content->GetItem(key, at);
    if (SessionAssistant* session = SessionAssistant::main.get()) session->EventCounter();
    if (!ladybird) co_return;
    // DestroyChip() starts the chip's own destruction routine, and the release does not wait for
    // that to end.
    if (Chip* chip = ladybird->GetComponent<Chip>()) chip->DestroyChip();
}
