/*
 * Gives the boosters one way to the profile, the session and the stage. Changes to the stock go to
 * the loaded profile and are followed by a redraw of the counters. The two routines let a
 * booster's own routine wait for the board or the panels.
 */
#include "boosters/booster_common.h"

#include "core/utils.h"
#include "progression/item_counter.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile.h"
#include "session/session_assistant.h"
#include "session/stage.h"

namespace boosters {

UserProfile* Profile() {
    ProfileAssistant* profiles = ProfileAssistant::main.get();
    if (!profiles || !profiles->local_profile) return nullptr;
    return &*profiles->local_profile;
}

int32_t Count(const std::string& itemId) {
    return ItemCounter::CountOf(itemId);
}

// The stock is not checked here; BoosterButton goes on to the booster only when Count is above 0.
void Spend(const std::string& itemId) {
    if (UserProfile* p = Profile()) (*p)[itemId] -= 1;
    ItemCounter::RefreshAll();
}

void GiveBack(const std::string& itemId) {
    if (UserProfile* p = Profile()) (*p)[itemId] += 1;
    ItemCounter::RefreshAll();
}

bool BoardQuiet() {
    const SessionAssistant* session = SessionAssistant::main.get();
    return session && session->CanIWait();
}

engine::Routine WaitForQuiet(float seconds) {
    co_await Tamsel::Utils::Utils::WaitFor(BoardQuiet, seconds);
}

void ShowPage(const std::string& page) {
    Stage::ShowPage(page);
}

// The name is taken by value because it must last through the wait; a reference could outlive the
// caller's string.
engine::Routine ShowPageWhenSettled(std::string page) {
    co_await engine::Until([] { return !Stage::Busy(); });
    ShowPage(page);
}

}  // namespace boosters
