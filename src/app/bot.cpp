#include "app/bot.h"

#include "engine/random.h"
#include "engine/time.h"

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
    for (BotKind kind : {BotKind::Greedy, BotKind::Random, BotKind::Hint})
        if (name == BotName(kind)) return kind;
    return std::nullopt;
}

std::optional<size_t> ChooseMove(BotKind kind, const std::vector<BotMove>& moves) {
    if (moves.empty()) return std::nullopt;
    switch (kind) {
        case BotKind::Greedy: {
            size_t best = 0;
            for (size_t i = 1; i < moves.size(); ++i)
                if (moves[i].potencial > moves[best].potencial) best = i;
            return best;
        }
        case BotKind::Random:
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

float Bot::HeldFor(bool holds, float& since) const {
    if (!holds) {
        since = -1;
        return -1;
    }
    if (since < 0) since = engine::Time::time;
    return engine::Time::time - since;
}

}  // namespace app
