// The session: the one level being played. The component carries the board-wide values
// (session_values.h: in play, the event number, the score, moves and time left, the colour
// mask, the movement-id counter, the rule tables) and owns the parts that run the level,
// each with its own header:
//
//   life_cycle.h    the judge, win and loss, the ways between levels
//   goals_limits.h  the goal and limit routines, the extra-resources offer, the stars
//   matching.h      match analysis, the board scan and match resolution
//   moves_hints.h   move search and hints
//   shuffle.h       the shuffle of a board without moves
//   swap.h          the player's swap and the raw exchange
//   mixes.h         the pairs of special chips that mix
//   bonus.h         the end-of-level bonus
//
// The rest of the game (content, chips, boosters, the interface, the bot, tests) reaches
// the session only through this class, under the names below; the parts reach each other
// through it too. The level's start (StartSession) and the developer's shortcuts live in
// life_cycle.cpp beside the judge.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/int2.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"
#include "level/field_target.h"
#include "level/limitation.h"
#include "session/bonus.h"
#include "session/goals_limits.h"
#include "session/life_cycle.h"
#include "session/matching.h"
#include "session/mixes.h"
#include "session/moves_hints.h"
#include "session/session_types.h"
#include "session/session_values.h"
#include "session/shuffle.h"
#include "session/swap.h"

class Chip;
class Slot;

class SessionAssistant : public engine::Component, public session::Values {
  public:
    using int2 = Tamsel::Utils::int2;
    using Solution = session::Solution;
    using Combinations = session::Combinations;
    using ChipInfo = session::ChipInfo;
    using BlockInfo = session::BlockInfo;
    using Move = session::Move;
    using Mix = session::Mix;

    // The session of this thread's game; reads as absent once its object is gone.
    static thread_local engine::SceneLocal<engine::Ref<SessionAssistant>> main;
    // One scoring step is worth this many points.
    static constexpr int32_t scoreC = 10;

    // The lose sequence of the level (sound, page), which the life cycle provides; a
    // shuffle that finds no playable board calls it. Does nothing while it is empty. What
    // happens in the level is told through SessionEvents (session_events.h).
    static thread_local engine::SceneLocal<std::function<void()>> onShowLosePopup;

    // Where the session reaches parts of the game that are built around it. Each does
    // nothing while it is empty (a missing map means location 0, a missing field view is
    // never showing).
    struct Links {
        // The game camera and field view: its place, shown at once, hidden at once, the
        // hiding slide, and whether the field is showing.
        std::function<void(engine::Vector3 position, float size)> placeCamera;
        std::function<void()> showField;
        std::function<void()> hideField;
        std::function<engine::Routine()> hideFieldRoutine;
        std::function<bool()> fieldShowing;
        // The level map: the number of levels below each location, in map order, and the
        // background of a location.
        std::function<std::vector<int32_t>()> locationLevelNumbers;
        std::function<void(int32_t location)> applyBackground;
    };
    static thread_local engine::SceneLocal<Links> links;

    SessionAssistant() = default;
    // A copy (a template instantiated) takes the values; its parts are its own.
    SessionAssistant(const SessionAssistant& o) : Component(o), session::Values(o) {}
    SessionAssistant& operator=(const SessionAssistant&) = delete;

    // Becomes main, reads the rule tables from the project file and orders the
    // combinations by priority.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    // Orders the combinations for trial: lowest priority first.
    void SortCombinations();

    // Raises the event number: a swap, a resolved match, a booster, a mix ...
    void EventCounter() { ++eventCount; }
    // The board is quiet: the level is in play and no chip moves or animates.
    bool CanIWait() const;
    // Waits until the board is quiet for that long.
    engine::Routine WaitForQuiet(float seconds);
    // A fresh movement number; the highest one names the chip that moved last.
    int32_t GetMovementID() { return ++lastMovementId; }
    int32_t GetMovesCount() const { return movesCount; }
    // The chip kind of that name, or none.
    const ChipInfo* GetChipInfo(const std::string& name) const;

    // --- the level's life (life_cycle.h) ---
    // Back to the start of a level: counters, flags, moves (limit + 20) and seconds. Run
    // while the session component is disabled, before the board is built.
    static void Reset();
    // Starts the level's routines once its board is complete.
    void StartSession(FieldTarget sessionType, Limitation limitationType);
    // The win sequence: the life back, the next level open, the best score, then
    // "YouWinBestScore" for a score above the stored best, else "YouWin".
    void YouWin() { StartRoutine(life_.YouWinRoutine()); }
    void ShowLosePopup() { life_.ShowLosePopup(); }
    void ShowYouWinPopup() { life_.ShowYouWinPopup(); }
    // The same choice as the win page's: "New Best Score!" only for a score above the best.
    void WinWheelClose() { life_.ShowYouWinPopup(); }
    // Closes the spin wheel shown after level 1 and goes on to the win sequence.
    void Close() { life_.Close(); }
    void PlayNextLevel() { life_.PlayNextLevel(); }
    void RestartLevel() { life_.RestartLevel(); }
    // Abandons the level in play and returns to the map.
    void Quit() { life_.Quit(); }
    // Of the map's locations (the number of levels below each), the one that holds level n.
    static int32_t FindLocation(const std::vector<int32_t>& locationLevelNumbers, int32_t n) {
        return session::LifeCycle::FindLocation(locationLevelNumbers, n);
    }

    // --- goals, limits, the offer and stars (goals_limits.h) ---
    engine::Routine TargetSession(std::function<bool()> success, std::function<bool()> failed) {
        return goals_.TargetSession(std::move(success), std::move(failed));
    }
    engine::Routine MovesLimitation() { return goals_.MovesLimitation(); }
    engine::Routine TimeLimitation() { return goals_.TimeLimitation(); }
    std::function<bool()> GoalTest(FieldTarget target) const { return goals_.GoalTest(target); }
    float GetResource() const { return goals_.GetResource(); }
    void AddExtraMoves() { goals_.AddExtraMoves(); }
    void AddExtraTime() { goals_.AddExtraTime(); }
    void Continue() { goals_.Continue(); }
    // The score display reports the score it shows; the stars follow it and never go back.
    // Returns the stars held before.
    int32_t RaiseStars(double shownScore) { return goals_.RaiseStars(shownScore); }

    // --- matching (matching.h) ---
    std::optional<Solution> MatchAnaliz(Slot* slot) { return matching_.MatchAnaliz(slot); }
    std::optional<Solution> MatchSquareAnaliz(Slot* slot) {
        return matching_.MatchSquareAnaliz(slot);
    }
    std::vector<Solution> FindSolutions() { return matching_.FindSolutions(); }
    void MatchSolutions(std::vector<Solution> list) { matching_.MatchSolutions(std::move(list)); }
    engine::Routine FindingSolutionsRoutine() { return matching_.FindingSolutionsRoutine(); }
    std::vector<Chip*> FindPowerups() const { return matching_.FindPowerups(); }

    // --- moves and hints (moves_hints.h) ---
    std::vector<Move> FindMoves() { return moves_.FindMoves(); }
    void AnalizSwap(const Move& move) { session::MoveFinder::AnalizSwap(move); }
    void ShowHint() { moves_.ShowHint(); }
    engine::Routine ShowingHintRoutine() { return moves_.ShowingHintRoutine(); }

    // --- shuffle (shuffle.h) ---
    engine::Routine ShuffleRoutine() { return shuffler_.ShuffleRoutine(); }
    engine::Routine Shuffle(bool f) { return shuffler_.Shuffle(f); }
    void RawShuffle(const std::vector<Slot*>& slots) { shuffler_.RawShuffle(slots); }

    // --- the player's swap (swap.h) ---
    void SwapByPlayer(Chip* a, Chip* b, bool onlyForMatching, bool byAI) {
        swap_.SwapByPlayer(a, b, onlyForMatching, byAI);
    }
    void SwapByPlayer(const Move& move, bool onlyForMatching, bool byAI) {
        swap_.SwapByPlayer(move, onlyForMatching, byAI);
    }
    engine::Routine SwapByPlayerRoutine(engine::Ref<Chip> a, engine::Ref<Chip> b,
                                        bool onlyForMatching, bool byAI) {
        return swap_.SwapByPlayerRoutine(std::move(a), std::move(b), onlyForMatching, byAI);
    }
    void Swap(Chip* a, Chip* b) { swap_.Swap(a, b); }

    // --- mixes (mixes.h) ---
    void MixChips(Chip* a, Chip* b) { session::MixChips(a, b); }

    // --- the end-of-level bonus (bonus.h) ---
    engine::Routine BurnLastMovesToPowerups() { return bonus_.BurnLastMovesToPowerups(); }
    engine::Routine CollapseAllPowerups() { return bonus_.CollapseAllPowerups(); }
    void EndBonus() { bonus_.EndBonus(); }

    const char* typeName() const override { return "SessionAssistant"; }
    template <typename V>
    void Fields(V& v) {
        v("squareCombination", squareCombination);
    }

  private:
    // Move search opens the index of the analyses for its own search.
    friend class session::MoveFinder;

    // What the level's start and the frame call under their old names.
    engine::Routine BaseSession() { return life_.BaseSession(); }
    engine::Routine YouWinRoutine() { return life_.YouWinRoutine(); }
    void FastForwardOnInput() { bonus_.FastForwardOnInput(); }
    void AddDebugActions();

    session::LifeCycle life_{*this};
    session::GoalsLimits goals_{*this};
    session::Matching matching_{*this};
    session::MoveFinder moves_{*this};
    session::Shuffler shuffler_{*this};
    session::PlayerSwap swap_{*this};
    session::Bonus bonus_{*this};
};
