// The session: the state of the level being played that the board itself reads and
// writes — whether the level is in play, the event number, the move number, the score, the
// colour mask, the goal counters per colour, the sugar drops collected and the movement-id
// counter — and the level's life from its start to its win or loss.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "level/field_target.h"
#include "level/limitation.h"

class SessionAssistant : public engine::Component {
  public:
    // The session of this scene; reads as absent once its object is gone.
    static thread_local engine::Ref<SessionAssistant> main;
    // One scoring step is worth this many points.
    static constexpr int32_t scoreC = 10;

    int32_t blockCountTotal = 0;
    int32_t jellyCountTotal = 0;
    int32_t lastMovementId = 0;
    int32_t movesCount = 0;
    // Moves the player has made (kept swaps); the weed grows after moves.
    int32_t swapEvent = 0;
    // Chips still to collect for a colour goal, indexed by chip colour.
    std::array<int32_t, 6> countOfEachTargetCount{};
    float timeLeft = 0;
    int32_t eventCount = 0;
    int32_t score = 0;
    // Level colour -> chip colour for the board in play.
    std::array<int32_t, 6> colorMask{0, 1, 2, 3, 4, 5};
    // Sugar drops brought down to an exit cell so far.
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

    void Awake() override;

    // Raises the event number: a swap, a resolved match, a booster, a mix ...
    void EventCounter() { ++eventCount; }
    // The board is quiet: the level is in play and no chip moves or animates.
    bool CanIWait() const;
    // A fresh movement number; the highest one names the chip that moved last.
    int32_t GetMovementID() { return ++lastMovementId; }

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
        // The end-of-level bonus: the moves or seconds left turn into bombs that go off.
        std::function<engine::Routine(SessionAssistant&)> burnLastMovesToPowerups;
        // The level map: the number of levels below each location, in map order, and the
        // background of a location.
        std::function<std::vector<int32_t>()> locationLevelNumbers;
        std::function<void(int32_t location)> applyBackground;
        // Pages and panels, the debug console, the field assistant.
        std::function<void(const std::string&)> showPage;
        std::function<bool()> panelsAnimating;
        std::function<void(const std::string&, const std::string&, const std::string&)> debugLog;
        std::function<void(const std::string&, std::function<void()>)> addDebugAction;
        std::function<void()> removeField;
        std::function<void(const std::string&)> addPowerup;
        std::function<std::string()> sugarRecord;
        std::function<void(const std::string&)> setSugarRecord;
        // The spin wheel's two faces: after level 1 (true) or the daily one (false).
        std::function<void(bool afterFirstLevel)> showWheel;
        std::function<void()> spinWheelOff;
    };
    static thread_local Links links;

    // Back to the start of a level: counters, flags, moves (limit + 20) and seconds. Run
    // while the session component is disabled, before the board is built.
    static void Reset();
    // Starts the level's routines once its board is complete.
    void StartSession(FieldTarget sessionType, Limitation limitationType);
    // The win sequence: the life back, the next level open, the best score, "YouWin".
    void YouWin();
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

    const char* typeName() const override { return "SessionAssistant"; }

  private:
    engine::Routine BaseSession();
    engine::Routine YouWinRoutine();
    engine::Routine LevelChangeRoutine(int32_t n);
    engine::Routine QuitRoutine();
    engine::Routine WaitForQuiet(float seconds);
    // Shows the offer page; the limit routine then waits for the player's answer.
    void OpenOffer(const char* limitation);
    void AddDebugActions();
};
