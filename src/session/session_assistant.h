// The session: the one level being played. It holds the board-wide state (in play, the
// event number, the score, moves and time left, the colour mask, the movement-id counter),
// the authored rule tables (special-chip combinations, chip and block kinds, mixes), and
// the routines that watch the board while the level runs: the match scan, the hint loop and
// the shuffle watcher. The player's swap comes in here too.
//
// One class, split into files by concern: life_cycle.cpp (start, the end-of-level judge,
// win, loss and the ways between levels), goals_limits.cpp (goal and limit routines, the
// extra-resources offer, stars), matching.cpp (match analysis and resolution),
// moves_hints.cpp (move search and hints), shuffle.cpp, swap.cpp (the player's swap and
// the raw exchange), mixes.cpp (the pairs of special chips that mix).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chips/chip_logic.h"
#include "core/int2.h"
#include "core/pair.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"
#include "level/field_target.h"
#include "level/limitation.h"

class Chip;
class Slot;

class SessionAssistant : public engine::Component {
  public:
    using int2 = Tamsel::Utils::int2;

    // One match found around one cell.
    struct Solution {
        int32_t count = 0;      // chips in `chips`
        int32_t potential = 0;  // sum of the chips' potentials: how much the match helps
        int32_t id = 0;         // colour of the match
        // The origin chip first; then the right and left runs (nearest first), then the
        // upward and downward runs; for a square, the other cells in the order found.
        ChipList chips;
        int32_t x = 0, y = 0;  // the origin cell
        bool v = false;        // holds a column of at least three through the origin
        bool h = false;        // holds a row of at least three through the origin
        bool q = false;        // a square match
    };

    // One rule for turning a match into a special chip.
    struct Combinations {
        int32_t priority = 0;  // lower values are tried first
        std::string chip;      // the kind to create, a name in chipInfos
        bool horizontal = true;
        bool vertical = true;
        bool square = false;
        int32_t minCount = 4;

        template <typename V>
        void Fields(V& v) {
            v("priority", priority);
            v("chip", chip);
            v("horizontal", horizontal);
            v("vertical", vertical);
            v("square", square);
            v("minCount", minCount);
        }
        const char* typeName() const { return "a combination"; }
    };

    // One chip kind the piece factory can make.
    struct ChipInfo {
        std::string name;         // the kind's name, e.g. "SimpleChip"
        std::string contentName;  // base key of its templates
        bool color = true;        // one template per colour: contentName + colour name
        std::string shirtName;

        template <typename V>
        void Fields(V& v) {
            v("name", name);
            v("contentName", contentName);
            v("color", color);
            v("shirtName", shirtName);
        }
        const char* typeName() const { return "a chip kind"; }
    };

    // One blocker kind.
    struct BlockInfo {
        std::string name;
        std::string contentName;
        std::string shirtName;
        int32_t levelCount = 0;
        bool chip = false;

        template <typename V>
        void Fields(V& v) {
            v("name", name);
            v("contentName", contentName);
            v("shirtName", shirtName);
            v("levelCount", levelCount);
            v("chip", chip);
        }
        const char* typeName() const { return "a blocker kind"; }
    };

    // One swap the player could make.
    struct Move {
        int2 from;                         // the first cell
        int2 to;                           // its neighbour to the right or above
        std::optional<Solution> solution;  // the better of the matches the swap makes
        int32_t potencial = 0;             // both matches' potentials, +100 for a mix
    };

    // Two kinds of special chip that set off a combined effect when swapped together.
    struct Mix {
        Tamsel::Utils::StringPair pair;  // pair.a names the kind that performs the mix
        std::string function;            // the message sent to that chip

        bool Compare(const std::string& a, const std::string& b) const;
        // The first entry of the session's table for the two kinds, in either order.
        static const Mix* FindMix(const std::string& a, const std::string& b);
        static bool ContainsThisMix(const std::string& a, const std::string& b);
    };

    // The session of this thread's game; reads as absent once its object is gone.
    static thread_local engine::SceneLocal<engine::Ref<SessionAssistant>> main;
    // One scoring step is worth this many points.
    static constexpr int32_t scoreC = 10;

    // The lose sequence of the level (sound, page), which the life cycle provides; a
    // shuffle that finds no playable board calls it. Does nothing while it is empty. What
    // happens in the level is told through SessionEvents (session_events.h).
    static thread_local engine::SceneLocal<std::function<void()>> onShowLosePopup;

    // --- state, in the order the level's life cycle lists it ---
    int32_t blockCountTotal = 0;
    int32_t jellyCountTotal = 0;
    bool squareCombination = true;  // square matches count
    std::vector<Combinations> combinations;
    std::vector<ChipInfo> chipInfos;
    std::vector<BlockInfo> blockInfos;
    std::vector<Mix> mixes;
    std::vector<Solution> solutions;  // found by the last board scan
    int32_t lastMovementId = 0;
    int32_t movesCount = 0;
    int32_t swapEvent = 0;  // completed player moves: swaps and mixes
    // Chips still to collect for a colour goal, indexed by chip colour.
    std::array<int32_t, 6> countOfEachTargetCount{};
    float timeLeft = 0;
    int32_t eventCount = 0;
    int32_t score = 0;
    // Level colour -> chip colour for the board in play.
    std::array<int32_t, 6> colorMask{0, 1, 2, 3, 4, 5};
    int32_t targetSugarDropsCount = 0;
    int32_t creatingSugarDropsCount = 0;
    bool isPlaying = false;
    bool outOfLimit = false;
    bool reachedTheTarget = false;
    int32_t creatingSugarTask = 0;
    bool firstChipGeneration = true;
    int32_t matchCount = 0;  // board scans that found matches
    int32_t stars = 0;
    bool targetRoutineIsOver = false;
    bool limitationRoutineIsOver = false;
    bool wait = false;
    bool swaping = false;    // a player swap is running
    bool iteraction = true;  // the player may act; cleared once the goal is reached

    // Working values of the hint loop and the shuffle watcher.
    int32_t hintOrder = 0;
    float hintDelay = 5;
    int32_t shuffleOrder = 0;
    float shuffleDelay = 1;

    SessionAssistant() = default;
    SessionAssistant(const SessionAssistant&) = default;

    // Becomes main, reads the rule tables from the project file and orders the
    // combinations by priority.
    void Awake() override;
    void OnDestroy() override;
    // Orders the combinations for trial: lowest priority first.
    void SortCombinations();

    // Raises the event number: a swap, a resolved match, a booster, a mix ...
    void EventCounter() { ++eventCount; }
    // The board is quiet: the level is in play and no chip moves or animates.
    bool CanIWait() const;
    // A fresh movement number; the highest one names the chip that moved last.
    int32_t GetMovementID() { return ++lastMovementId; }
    int32_t GetMovesCount() const { return movesCount; }
    // The chip kind of that name, or none.
    const ChipInfo* GetChipInfo(const std::string& name) const;

    // --- matching (matching.cpp) ---
    // The run match through the cell's chip: rows and columns of one colour.
    std::optional<Solution> MatchAnaliz(Slot* slot);
    // The square match holding the cell's chip: every 2 × 2 block of one colour around it.
    std::optional<Solution> MatchSquareAnaliz(Slot* slot);
    // Both analyses for every cell of the board, in the registry's order.
    std::vector<Solution> FindSolutions();
    // Resolves the best matches that do not overlap: score, destruction, blockers, jelly,
    // jam and special chips.
    void MatchSolutions(std::vector<Solution> list);
    // The board scan: resolves matches a little after chips have moved.
    engine::Routine FindingSolutionsRoutine();
    // Every special chip on the board.
    std::vector<Chip*> FindPowerups() const;

    // --- moves and hints (moves_hints.cpp) ---
    // Every useful swap on the board, found by trying each one in place.
    std::vector<Move> FindMoves();
    // Trades the chips of the move's two cells; a second call trades them back.
    void AnalizSwap(const Move& move);
    // Lets the chips of one random useful move flash.
    void ShowHint();
    engine::Routine ShowingHintRoutine();

    // --- shuffle (shuffle.cpp) ---
    engine::Routine ShuffleRoutine();
    // Rearranges a board without moves (always, when forced) into one with a move and
    // without a ready-made match.
    engine::Routine Shuffle(bool f);
    void RawShuffle(const std::vector<Slot*>& slots);

    // --- the player's swap (swap.cpp) ---
    void SwapByPlayer(Chip* a, Chip* b, bool onlyForMatching, bool byAI);
    void SwapByPlayer(const Move& move, bool onlyForMatching, bool byAI);
    engine::Routine SwapByPlayerRoutine(engine::Ref<Chip> a, engine::Ref<Chip> b,
                                        bool onlyForMatching, bool byAI);
    // Exchanges two chips' cells at once; each chip then travels to its new cell by itself.
    void Swap(Chip* a, Chip* b);

    // --- mixes (mixes.cpp) ---
    // Runs the mix of two special chips after a has flown onto b.
    void MixChips(Chip* a, Chip* b);

    // --- the level's life: start, judge, win and loss, between levels (life_cycle.cpp);
    // --- goals, limits, the extra-resources offer and stars (goals_limits.cpp) ---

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

    // Back to the start of a level: counters, flags, moves (limit + 20) and seconds. Run
    // while the session component is disabled, before the board is built.
    static void Reset();
    // Starts the level's routines once its board is complete.
    void StartSession(FieldTarget sessionType, Limitation limitationType);
    // The win sequence: the life back, the next level open, the best score, then
    // "YouWinBestScore" for a score above the stored best, else "YouWin".
    void YouWin();
    // The end-of-level bonus (bonus.cpp): what is left of the limit becomes bombs on plain
    // chips, and every special chip on the board goes off, one at a time.
    engine::Routine BurnLastMovesToPowerups();
    engine::Routine CollapseAllPowerups();
    // The bonus is running; a tap or a key then fast-forwards it (FastForwardOnInput).
    bool bonusRunning = false;
    // Ends the bonus's fast-forward, also for a bonus cut short by a quit or a restart.
    void EndBonus();
    void ShowLosePopup();
    void ShowYouWinPopup();
    void WinWheelClose();
    // Closes the spin wheel shown after level 1 and goes on to the win sequence.
    void Close();
    void PlayNextLevel();
    void RestartLevel();
    // Abandons the level in play and returns to the map.
    void Quit();

    // The goal routine: watches the goal test and the score until the level is won or the
    // limit is used up. `failed` may be empty.
    engine::Routine TargetSession(std::function<bool()> success, std::function<bool()> failed);
    // The limit routines: count the moves or seconds and, once they are used up, offer more.
    engine::Routine MovesLimitation();
    engine::Routine TimeLimitation();
    // The goal test of a level goal, read from the board each time it is called.
    std::function<bool()> GoalTest(FieldTarget target) const;
    // Share of the limit left: above 1 at the start of a move-limited level.
    float GetResource() const;
    // The offer's buttons: 5 more moves or 15 more seconds for an item, or no thanks.
    void AddExtraMoves();
    void AddExtraTime();
    void Continue();
    // The score display reports the score it shows; the stars follow it and never go back.
    void RaiseStars(int32_t shownScore);
    // Of the map's locations (the number of levels below each), the one that holds level n.
    static int32_t FindLocation(const std::vector<int32_t>& locationLevelNumbers, int32_t n);

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    // --- end of the life cycle and goals block ---

    const char* typeName() const override { return "SessionAssistant"; }
    template <typename V>
    void Fields(V& v) {
        v("squareCombination", squareCombination);
    }

  private:
    // The cells by coordinate while a board-wide search runs (move search, the board scan):
    // the analyses then find them by index instead of asking the registry each time.
    struct CellIndex {
        std::vector<Slot*> order;  // the live cells in the registry's order
        std::vector<int2> coords;  // their coordinates
        std::vector<Slot*> cells;
        int2 min;
        int width = 0, height = 0;
        int depth = 0;  // searches running; the index is live while above 0
    };
    class SearchScope {
      public:
        explicit SearchScope(SessionAssistant& s) : s_(s) { s_.BeginSearch(); }
        ~SearchScope() { s_.EndSearch(); }
        SearchScope(const SearchScope&) = delete;
        SearchScope& operator=(const SearchScope&) = delete;

      private:
        SessionAssistant& s_;
    };
    void BeginSearch();
    void EndSearch();
    // The cell at a coordinate, or none.
    Slot* CellAt(int2 coord) const;

    std::optional<Solution> UniversalAnaliz(Slot* slot, Chip* chip, bool runs);
    bool SwapAllowed(Chip* a, Chip* b, bool byAI) const;
    // A level is loaded and the field assistant's object is active.
    static bool FieldLive();
    // ... and the board has cells.
    bool BoardLive() const;
    void BreakUp(const std::vector<Slot*>& slots, const std::vector<Solution>& found);

    CellIndex cellIndex_;
    void ResolveSolution(Solution& solution, const std::string& jam);
    void CreateSpecialChip(const Solution& solution);

    // Life cycle and goals.
    engine::Routine BaseSession();
    engine::Routine YouWinRoutine();
    engine::Routine LevelChangeRoutine(int32_t n);
    engine::Routine QuitRoutine();
    engine::Routine WaitForQuiet(float seconds);
    // The bonus proper: the batches of bombs and their explosions.
    engine::Routine BurnMoves();
    void FastForwardOnInput();
    // The extra-resources offer: its page, then the player's answer.
    engine::Routine Offer(const char* limitation);
    void AddDebugActions();
};
