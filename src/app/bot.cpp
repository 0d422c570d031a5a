/*
 * Plays a level by itself through the same swap callback that a chip swipe uses. Each Tick first
 * looks for an open offer of extra moves or time and answers it, else it waits until the session
 * has been ready for a move long enough. A move is then searched for, chosen by the kind of bot
 * and passed on as a chip and a side. Both waits are timed by HeldFor, which keeps its start time
 * in a member between ticks.
 */
#include "app/bot.h"

#include "board/slot.h"
#include "chips/chip.h"
#include "engine/random.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "progression/profile_assistant.h"
#include "session/control_assistant.h"
#include "session/session_assistant.h"
#include "ui/cpanel.h"

namespace app {

const char* BotName(BotKind kind) {
    switch (kind) {
        case BotKind::Greedy:
            return "greedy";
        case BotKind::Random:
            return "random";
        case BotKind::Hint:
            return "hint";
    }
    return "greedy";
}

std::optional<BotKind> BotKindByName(const std::string& name) {
    // Names are compared through BotName, case included, so a new kind must be added to this list
    // as well as to that switch.
    for (BotKind kind : {BotKind::Greedy, BotKind::Random, BotKind::Hint})
        if (name == BotName(kind)) return kind;
    return std::nullopt;
}

std::optional<size_t> ChooseMove(BotKind kind, const std::vector<BotMove>& moves) {
    if (moves.empty()) return std::nullopt;
    switch (kind) {
        case BotKind::Greedy: {
            size_t best = 0;
            // The strict comparison keeps the first of equals: potentials 3, 5, 5 choose index 1.
            for (size_t i = 1; i < moves.size(); ++i)
                if (moves[i].potencial > moves[best].potencial) best = i;
            return best;
        }
        case BotKind::Random:
            // The result is used as an index, so this relies on Range leaving out its upper bound.
            return static_cast<size_t>(engine::Random::Range(0, static_cast<int>(moves.size())));
        case BotKind::Hint: {
            // The hint flashes the chips of a match, so a move that only starts a mix is never
            // what a hint shows; such a move is played only when nothing else is left.
            std::vector<size_t> shown;
            for (size_t i = 0; i < moves.size(); ++i)
                if (moves[i].matches) shown.push_back(i);
            if (shown.empty()) return ChooseMove(BotKind::Greedy, moves);
            return shown[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(shown.size())))];
        }
    }
    return std::nullopt;
}

// Returns how long a condition has held without a break, or -1 while it does not hold. A negative
// since means not started: true at 10 gives 0, still true at 10.5 gives 0.5, and one false call
// starts the count again.
float Bot::HeldFor(bool holds, float& since, float now) {
    if (!holds) {
        since = -1;
        return -1;
    }
    if (since < 0) since = now;
    return now - since;
}

bool Bot::MayMove() const {
    const SessionAssistant* session = SessionAssistant::main.get();
    if (!session || !session->CanIWait()) return false;
    // An open offer sets wait, so the bot does not swipe while one is pending.
    if (!session->iteraction || session->swaping || session->wait) return false;
    const LevelProfile* level = LevelProfile::main.get();
    if (!level) return false;
    switch (level->limitation) {
        case Limitation::Moves:
            return session->movesCount > 0;
        case Limitation::Time:
            return session->timeLeft > 0;
    }
    return true;
}

bool Bot::OfferOpen() const {
    const SessionAssistant* session = SessionAssistant::main.get();
    return session && session->isPlaying && session->wait;
}

void Bot::Tick() {
    // The offer is a page: it is answered once its panels have settled, on interface time
    // (a page may pause the game).
    if (HeldFor(OfferOpen() && CPanel::uiAnimation == 0, offerSince_, engine::Time::unscaledTime) >=
        answerSeconds) {
        // Clearing the start makes a further offer wait its full answerSeconds again.
        offerSince_ = -1;
        AnswerOffer();
        return;
    }
    float wait = quietSeconds;
    // The hint bot moves no sooner than the session's own hint delay.
    if (kind_ == BotKind::Hint && SessionAssistant::main) wait = SessionAssistant::main->hintDelay;
    if (HeldFor(MayMove(), quietSince_, engine::Time::time) > wait) {
        quietSince_ = -1;
        Move();
    }
}

void Bot::AnswerOffer() {
    SessionAssistant* session = SessionAssistant::main.get();
    ProfileAssistant* profiles = ProfileAssistant::main.get();
    const LevelProfile* level = LevelProfile::main.get();
    if (!session || !level) return;
    const bool time = level->limitation == Limitation::Time;
    const UserProfile* profile =
        profiles && profiles->local_profile ? &*profiles->local_profile : nullptr;
    // An extra is used when the profile holds at least one of the kind that the level's limit
    // calls for. With no profile loaded the offer is declined.
    if (profile && (*profile)[time ? "time" : "move"] > 0) {
        ++accepted_;
        if (time)
            session->AddExtraTime();
        else
            session->AddExtraMoves();
        return;
    }
    ++declined_;
    session->Continue();
}

void Bot::Move() {
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session) return;
    std::vector<SessionAssistant::Move> found = session->FindMoves();
    std::vector<BotMove> moves;
    moves.reserve(found.size());
    // Both lists keep the same order. A move without a solution has matches false, which the hint
    // bot passes over while others exist.
    for (const SessionAssistant::Move& m : found)
        moves.push_back({m.from, m.to, m.potencial, m.solution.has_value()});
    std::optional<size_t> pick = ChooseMove(kind_, moves);
    if (!pick) return;
    const BotMove& move = moves[*pick];
    Slot* from = Slot::GetSlot(move.from);
    Chip* chip = from ? from->chip() : nullptr;
    // An empty or absent cell ends the attempt before a swipe is counted; the quiet wait then
    // starts afresh.
    if (!chip) return;
    // The move search names a cell and its neighbour to the right or above.
    Side side = move.to.x > move.from.x ? Side::Right : Side::Top;
    ++swipes_;
    Swipe(chip, side);
}

void Bot::Swipe(Chip* chip, Side side) {
    // The callback may be unset, and calling an empty std::function would throw.
    if (ControlAssistant::swap) ControlAssistant::swap(chip, side);
}

}  // namespace app
