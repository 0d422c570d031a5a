// Simple and cross bombs as the game's templates make them: what they destroy and when, the
// score and jam they hand on, the mixes of two bombs, and that every blast lets the board
// settle again.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../blockers/content_board.h"
#include "blockers/jam.h"
#include "board/field_assistant.h"
#include "chips/animation_assistant.h"
#include "chips/cross_bomb.h"
#include "chips/simple_bomb.h"
#include "session/session_assistant.h"
#include "special_chip_fixture.h"

using namespace board_test;

namespace {

// Sets off bombs on small boards of plain chips and compares the cells they clear with an expected
// area. Board records the first chip of each cell in original, Bomb swaps one of them for a
// special chip, Finish steps until the board is quiet, and Hit lists the cells whose recorded chip
// is gone. Bomb also moves the session's event counter on, because a bomb does not go off in the
// event that made it. Tests that rebuild the board per case clear the static Slot::all and give
// Slot::folder a new object. Ordering by x, then y, lets int2 serve as a key.
struct ByCell {
    bool operator()(int2 a, int2 b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};
using CellSet = std::set<int2, ByCell>;
template <typename V>
using CellMap = std::map<int2, V, ByCell>;

void LoadBombContent() {
    engine::ContentErrors errors;
    chip_test::LoadClipsOnce("SimpleBombDestroying", "clips/bombs.json", errors);
    chip_test::LoadTemplatesOnce("SimpleBombRed", "templates/bombs.json", errors);
    // An ASSERT needs a void function, so it cannot stand in the constructor itself; a failure
    // leaves just this function, and the constructor carries on.
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
}

struct Bombs : ContentBoard {
    Bombs() {
        LoadBombContent();
        content->Initialize();  // the registry was filled before the bombs were loaded
        scene.CreateGameObject("Animation")->AddComponent<AnimationAssistant>();
        field = scene.CreateGameObject("Field")->AddComponent<FieldAssistant>();
        session->chipInfos = {{"SimpleChip", "SimpleChip", true, ""},
                              {"SimpleBomb", "SimpleBomb", true, ""},
                              {"CrossBomb", "CrossBomb", true, ""}};
        // In the pairs of unlike kinds the first is the chip swapped onto in the mix test below,
        // the second the chip that was moved.
        session->mixes = {{{"SimpleBomb", "SimpleBomb"}, "SimpleMix"},
                          {{"CrossBomb", "CrossBomb"}, "CrossMix"},
                          {{"CrossBomb", "SimpleBomb"}, "CrossSimpleMix"},
                          {{"LineBombVertical", "SimpleBomb"}, "CrossSimpleMix"},
                          {{"CrossBomb", "LineBombHorizontal"}, "CrossMix"}};
        session->eventCount = 1;
    }

    // A width × height board of plain chips without a match, every chip remembered by cell.
    void Board(int width, int height) {
        LevelProfile::main->width = width;
        LevelProfile::main->height = height;
        MakeGrid(width, height);
        static const char* keys[] = {"SimpleChipRed", "SimpleChipGreen", "SimpleChipBlue"};
        // Neighbours in a row differ by 1 modulo 3 and in a column by 2, so no two touching chips
        // share a colour. The rows start red, blue, green: row 1 has index 2, row 2 has 4 % 3 = 1.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                original[{x, y}] = Make(keys[(x + 2 * y) % 3], {x, y});
    }
    // A special chip in place of the plain one at `at`, made in an earlier event than now.
    Chip* Bomb(const std::string& key, int2 at) {
        if (Chip* old = Slot::GetSlot(at)->chip()) scene.DestroyImmediate(old->gameObject());
        Chip* bomb = Make(key, at);
        original[at] = bomb;
        // Without this step the bomb would still belong to the current event, and DestroyChip
        // would leave it on the board.
        session->EventCounter();
        return bomb;
    }
    // Cells whose first chip is gone or going.
    CellSet Hit() const {
        // The refs follow the chips, not the slots: a cell refilled from above still counts as
        // hit.
        CellSet out;
        for (auto& [at, chip] : original)
            if (!chip || chip->destroying) out.insert(at);
        return out;
    }
    static CellSet Cells(std::initializer_list<int2> cells) { return cells; }
    static CellSet Where(int width, int height, const std::function<bool(int2)>& in) {
        CellSet out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (in({x, y})) out.insert({x, y});
        return out;
    }
    // Steps until the board is quiet and every effect object is gone.
    void Finish() {
        EXPECT_GE(Settle(), 0) << "the board settles";
        Frame(60);
        EXPECT_TRUE(Chip::busyList.empty());
        EXPECT_TRUE(Chip::gravityBlockers.empty());
        for (const char* effect : {"SimpleMixEffect", "CrossMixEffect", "SimpleCrossMixEffect"})
            EXPECT_EQ(ObjectsNamed(effect), 0) << effect;
    }

    FieldAssistant* field = nullptr;
    // Refs rather than pointers, since they turn empty when a chip is destroyed.
    CellMap<engine::Ref<Chip>> original;
};

// Jam laid on a cell of the board, and the jam a cell holds.
void PutJam(int2 at) {
    Jam::JamIt(Slot::GetSlot(at), "Jam A");
}
std::string JamAt(int2 at) {
    return Jam::GetType(Slot::GetSlot(at));
}

}  // namespace

TEST_F(Bombs, EveryBombTemplateCarriesItsKindColourArmsAndClips) {
    Board(9, 3);
    struct Case {
        std::string prefix;
        std::string kind;
        int potential;
        std::vector<Side> sides;
    };
    const std::vector<Side> cross = {Side::Left, Side::Right, Side::Top, Side::Bottom};
    // The cross bomb's value is written as the row plus the column of this 9 by 3 board, less the
    // centre they share: 9 + 3 - 1 = 11.
    const Case cases[] = {
        {"SimpleBomb", "SimpleBomb", 7, {}},
        {"CrossBomb", "CrossBomb", 9 + 3 - 1, cross},
        {"LineBombHorizontal", "LineBombHorizontal", 11, {Side::Left, Side::Right}},
        {"LineBombVertical", "LineBombVertical", 11, {Side::Top, Side::Bottom}}};
    for (const Case& c : cases)
        for (int id = 0; id < 6; ++id) {
            const std::string key = c.prefix + Chip::chipTypes[id];
            SCOPED_TRACE(key);
            sounds.clear();
            // The four kinds reuse the cells {0, 1} to {5, 1}, so each kind replaces the one
            // before. Of the 24 bombs made, six are left for FindPowerups at the end.
            Chip* chip = Bomb(key, {id, 1});
            ASSERT_TRUE(chip);
            EXPECT_EQ(chip->chipType, c.kind);
            EXPECT_EQ(chip->id, id);
            EXPECT_TRUE(chip->IsMatcheble());
            EXPECT_EQ(chip->GetPotencial(0), c.potential);
            EXPECT_TRUE(chip->GetComponent<IBomb>());
            for (const char* clip : {"Awake", "Hit", "Flashing", "Destroying"})
                EXPECT_TRUE(chip->clips.count(clip)) << clip;
            EXPECT_EQ(sounds,
                      std::vector<std::string>{c.sides.empty() ? "CreateBomb" : "CreateCrossBomb"});
            // Bombs without a CrossBomb component skip these checks. Where a line bomb has one, it
            // must list just its own two sides and yet carry the arm objects of all four.
            if (auto* bomb = chip->GetComponent<CrossBomb>()) {
                EXPECT_EQ(bomb->sides, c.sides);
                for (const char* arm : {"SideLeft", "SideRight", "SideTop", "SideBottom"})
                    EXPECT_TRUE(chip->transform()->Find(arm)) << arm;
            }
        }
    // The session finds the bombs on the board as special chips.
    EXPECT_EQ(session->FindPowerups().size(), 6u);
}

TEST_F(Bombs, TheMixEffectsPlayAndRemoveThemselves) {
    Board(1, 1);
    for (const char* key : {"SimpleMixEffect", "CrossMixEffect", "SimpleCrossMixEffect"}) {
        ASSERT_TRUE(content->GetItem(key)) << key;
        EXPECT_EQ(ObjectsNamed(key), 1);
    }
    for (const char* wave : {"WaveLeft", "WaveRight", "WaveTop", "WaveBottom"})
        EXPECT_TRUE(scene.Find("SimpleCrossMixEffect")->transform()->Find(wave)) << wave;
    Frame(60);
    for (const char* key : {"SimpleMixEffect", "CrossMixEffect", "SimpleCrossMixEffect"})
        EXPECT_EQ(ObjectsNamed(key), 0) << key;
}

TEST_F(Bombs, ASimpleBombDestroysItsRingThroughWallsAndScoresThreePointsAChip) {
    struct Case {
        const char* name;
        int2 at;
        CellSet hit;
    };
    const Case cases[] = {
        {"in the middle", {1, 1}, Where(3, 3, [](int2) { return true; })},
        {"in a corner, beside a wall", {0, 0}, Cells({{0, 0}, {1, 0}, {0, 1}, {1, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slot::all.clear();
        original.clear();
        if (folder) scene.DestroyImmediate(folder);
        folder = scene.CreateGameObject("Slots");
        Slot::folder = folder;
        Board(3, 3);
        Slot::GetSlot({1, 0})->SetWall(Side::Left);  // between the corner and its right
        Chip* bomb = Bomb("SimpleBombRed", c.at);
        // Jam on the bomb's own cell is what the blast hands on to the others.
        PutJam(c.at);
        session->score = 0;
        sounds.clear();
        engine::Ref<Chip> ref(bomb);

        bomb->DestroyChip();
        Finish();
        EXPECT_FALSE(ref);
        EXPECT_EQ(Hit(), c.hit);
        // The bomb itself scores nothing: 9 cells give 3 * 8 = 24 points, the corner's 4 cells
        // give 3 * 3 = 9.
        EXPECT_EQ(session->score, 3 * static_cast<int>(c.hit.size() - 1));
        EXPECT_EQ(CountOf("BombCrush"), 1);
        for (int2 cell : c.hit)
            EXPECT_EQ(JamAt(cell), "Jam A") << cell.x << "," << cell.y;
    }
}

TEST_F(Bombs, ABombGoesOffOnlyOnceTheEventThatMadeItIsOver) {
    Board(3, 3);
    engine::Ref<Chip> bomb = field->AddPowerup({1, 1}, "CrossBomb");  // made now, in this event
    ASSERT_TRUE(bomb);
    bomb->DestroyChip();
    Frame(30);
    ASSERT_TRUE(bomb) << "the bomb stays on the board";
    EXPECT_FALSE(bomb->destroying);
    EXPECT_EQ(Slot::GetSlot({1, 1})->chip(), bomb.get());
    EXPECT_TRUE(Chip::busyList.empty());

    session->EventCounter();
    bomb->DestroyChip();
    Finish();
    EXPECT_FALSE(bomb);
}

TEST_F(Bombs, ACrossWaveMovesOneCellOutwardsOnEveryArmAtATime) {
    Board(9, 9);
    Chip* bomb = Bomb("CrossBombBlue", {4, 4});
    PutJam({4, 4});
    bomb->DestroyChip();
    Frame();
    // Every chip of the arms is held still before the wave comes.
    for (int d = 1; d <= 4; ++d)
        for (int2 at : {int2{4 - d, 4}, int2{4 + d, 4}, int2{4, 4 - d}, int2{4, 4 + d}})
            EXPECT_TRUE(original[at]->busy()) << at.x << "," << at.y;

    // The frame each cell is reached; the four arms advance together.
    CellMap<int> reached;
    // The state is read before each step, so a cell gets the first frame in which its chip is seen
    // going; just the differences between these numbers matter.
    for (int frame = 1; frame <= 60; ++frame) {
        for (auto& [at, chip] : original)
            if ((!chip || chip->destroying) && !reached.count(at)) reached[at] = frame;
        Frame();
    }
    const CellSet cross = Where(9, 9, [](int2 c) { return c.x == 4 || c.y == 4; });
    EXPECT_EQ(Hit(), cross);
    for (int d = 1; d <= 4; ++d) {
        // The left arm is the yardstick for distance d. operator[] yields 0 for a cell that was
        // not reached, so it is the check of Hit above that shows a missing cell.
        const int first = reached[int2{4 - d, 4}];
        for (int2 at : {int2{4 + d, 4}, int2{4, 4 - d}, int2{4, 4 + d}})
            EXPECT_EQ(reached[at], first) << at.x << "," << at.y;
        // 5 - d is the left arm's cell one step nearer the centre: for d = 3 this compares x = 1
        // with x = 2.
        if (d > 1) {
            EXPECT_GT(first, (reached[int2{5 - d, 4}])) << "step " << d;
        }
    }
    // The edge is reached in the fourth step: 0.02 s a step, at most two frames each.
    const int edge = reached[int2{0, 4}] - reached[int2{3, 4}];
    // From distance 1 to distance 4 are three steps, hence 3 * 2 = 6 frames at most.
    EXPECT_LE(edge, 3 * 2);
    for (int2 cell : cross)
        EXPECT_EQ(JamAt(cell), "Jam A") << cell.x << "," << cell.y;
    Finish();
}

TEST_F(Bombs, ALineBombLeavesItsOtherAxisAloneUntilALineMixMakesItACross) {
    for (bool mixed : {false, true}) {
        SCOPED_TRACE(mixed ? "line mix" : "plain");
        Slot::all.clear();
        original.clear();
        if (folder) scene.DestroyImmediate(folder);
        folder = scene.CreateGameObject("Slots");
        Slot::folder = folder;
        Board(5, 5);
        Chip* bomb = Bomb("LineBombHorizontalGreen", {2, 2});
        // LineMix sets the bomb off by itself, without DestroyChip or a partner; the cast gives
        // the null argument the type Chip*.
        if (mixed)
            engine::SendMessage(bomb->gameObject(), "LineMix", static_cast<Chip*>(nullptr));
        else
            bomb->DestroyChip();
        Finish();
        EXPECT_EQ(Hit(), Where(5, 5, [mixed](int2 c) { return c.y == 2 || (mixed && c.x == 2); }));
    }
}

TEST_F(Bombs, AWaveThatMeetsACrossBombSetsItOffFromItsOwnCell) {
    Board(7, 7);
    Chip* first = Bomb("CrossBombRed", {1, 1});
    Bomb("CrossBombYellow", {5, 1});
    first->DestroyChip();
    Finish();
    // Column 5 can come only from the second bomb, at {5, 1}; the first one's arms cover row 1 and
    // column 1.
    EXPECT_EQ(Hit(), Where(7, 7, [](int2 c) { return c.y == 1 || c.x == 1 || c.x == 5; }));
}

TEST_F(Bombs, TwoBombsSwappedTogetherClearTheirMixArea) {
    struct Case {
        const char* name;
        const char* target;  // the chip swapped onto, which stays in its cell
        const char* other;
        std::function<bool(int2)> area;
    };
    // The centre of an 11 by 11 board has five cells on each side, so the diamond fits whole and
    // the diagonals end in the corners.
    const int2 c{5, 5};
    const Case cases[] = {
        {"two simple bombs: a diamond of radius three", "SimpleBombRed", "SimpleBombBlue",
         [c](int2 p) { return std::abs(p.x - c.x) + std::abs(p.y - c.y) <= 3; }},
        {"cross and simple bomb: arms three cells wide", "CrossBombRed", "SimpleBombBlue",
         [c](int2 p) { return std::abs(p.x - c.x) <= 1 || std::abs(p.y - c.y) <= 1; }},
        {"two cross bombs: all eight directions", "CrossBombRed", "CrossBombBlue",
         [c](int2 p) {
             int dx = p.x - c.x, dy = p.y - c.y;
             return dx == 0 || dy == 0 || dx == dy || dx == -dy;
         }},
        {"line and simple bomb: its column three cells wide", "LineBombVerticalRed",
         "SimpleBombBlue", [c](int2 p) { return std::abs(p.x - c.x) <= 1; }},
        {"cross and line bomb: all eight directions", "CrossBombRed", "LineBombHorizontalBlue",
         [c](int2 p) {
             int dx = p.x - c.x, dy = p.y - c.y;
             return dx == 0 || dy == 0 || dx == dy || dx == -dy;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Slot::all.clear();
        original.clear();
        if (folder) scene.DestroyImmediate(folder);
        folder = scene.CreateGameObject("Slots");
        Slot::folder = folder;
        Board(11, 11);
        Chip* target = Bomb(k.target, c);
        // Right beside the target, at {6, 5}, a cell that lies inside all five areas; the score
        // and goal sums below count on that.
        Chip* other = Bomb(k.other, {c.x + 1, c.y});
        engine::Ref<Chip> targetRef(target), otherRef(other);
        PutJam(c);
        session->score = 0;
        const int32_t events = session->eventCount;
        const auto goals = session->countOfEachTargetCount;

        // The first argument is the chip that vanishes, the second the one that stays and carries
        // the blast.
        session->MixChips(other, target);
        EXPECT_TRUE(other->destroying) << "the other chip is hidden at once";
        EXPECT_FALSE(target->destroyable) << "nothing else sets the target off meanwhile";
        // A stray call in the middle of the mix: it must change neither the area nor the score.
        target->DestroyChip();
        Finish();
        EXPECT_FALSE(targetRef);
        EXPECT_FALSE(otherRef);
        // For the two simple bombs the area is 1 + 4 + 8 + 12 = 25 cells, so the score is 3 * 23 =
        // 69 and 23 plain chips count for goals.
        CellSet area = Where(11, 11, k.area);
        EXPECT_EQ(Hit(), area);
        EXPECT_GT(session->eventCount, events);
        // Three points for each chip of the area but the two bombs.
        EXPECT_EQ(session->score, 3 * static_cast<int>(area.size() - 2));
        // The two bombs are hidden, not destroyed: only the plain chips count for goals.
        int plain = 0;
        for (int2 p : area)
            plain += p == c || p == int2{c.x + 1, c.y} ? 0 : 1;
        int counted = 0;
        // The counts are what is still to be collected, so the drop since the copy in goals is
        // what the mix counted.
        for (int i = 0; i < 6; ++i)
            counted += goals[i] - session->countOfEachTargetCount[i];
        EXPECT_EQ(counted, plain);
        for (int2 p : area)
            EXPECT_EQ(JamAt(p), "Jam A") << p.x << "," << p.y;
    }
}

TEST_F(Bombs, APowerupIsMadeBeforeTheOldChipGoesSoAnUnknownKindChangesNothing) {
    Board(2, 1);
    engine::Ref<Chip> old = Slot::GetSlot({0, 0})->chip();
    ASSERT_TRUE(old);
    // Kept as a number, because the old chip is gone by the time the new bomb is compared with it.
    const int colour = old->id;

    EXPECT_EQ(field->AddPowerup({0, 0}, "NoSuchBomb"), nullptr);
    EXPECT_TRUE(old);
    EXPECT_EQ(Slot::GetSlot({0, 0})->chip(), old.get());
    EXPECT_FALSE(old->destroying);

    Chip* bomb = field->AddPowerup({0, 0}, "SimpleBomb");
    ASSERT_TRUE(bomb);
    EXPECT_FALSE(old);
    EXPECT_EQ(Slot::GetSlot({0, 0})->chip(), bomb);
    EXPECT_EQ(bomb->id, colour);
    EXPECT_EQ(bomb->transform()->position(), Slot::GetSlot({0, 0})->transform()->position());
}

TEST_F(Bombs, ABombRatesEveryChipItWouldTakeWithItFollowingOtherBombs) {
    Board(5, 5);
    LevelProfile::main->target = FieldTarget::None;
    Chip* simple = Bomb("SimpleBombRed", {2, 2});
    // Itself and its eight neighbours, each worth the bomb's own 7, on top of 1.
    EXPECT_EQ(simple->GetPotencial(), 1 + 9 * 7);
    // A cross bomb beside it takes its row and column, and the simple bomb's ring with them.
    Chip* cross = Bomb("CrossBombRed", {2, 0});
    // GetDangeredChips fills the list it is given and goes on through the simple bomb in column 2:
    // 5 cells of row 0, 4 more of column 2 and 6 more of the ring make 15.
    ChipList area;
    cross->GetDangeredChips(area);
    CellSet cells;
    for (auto& c : area)
        cells.insert(c->slot->coord);
    EXPECT_EQ(cells, Where(5, 5, [](int2 p) {
                  return p.y == 0 || p.x == 2 || (std::abs(p.x - 2) <= 1 && std::abs(p.y - 2) <= 1);
              }));
    EXPECT_EQ(area.front().get(), cross) << "the bomb comes first";
}

TEST_F(Bombs, AChipAWaveHeldButCouldNotTakeIsLetGo) {
    Board(5, 1);
    Chip* cross = Bomb("CrossBombRed", {0, 0});
    // A bomb made in the very event in which the wave reaches it stays on the board.
    scene.DestroyImmediate(Slot::GetSlot({2, 0})->chip()->gameObject());
    // Made after the counter moved for the cross bomb, and by Make rather than Bomb, which would
    // move it again and let this one go off.
    Chip* young = Make("SimpleBombGreen", {2, 0});
    engine::Ref<Chip> youngRef(young);
    original[{2, 0}] = young;
    cross->DestroyChip();
    // Checked before a frame has passed: the hold comes with DestroyChip itself.
    EXPECT_TRUE(young->busy()) << "held for the wave";
    Finish();
    ASSERT_TRUE(youngRef);
    EXPECT_FALSE(young->destroying);
    EXPECT_FALSE(young->busy());
    // The wave passes over {2, 0} and still takes the cells beyond it.
    EXPECT_EQ(Hit(), Cells({{0, 0}, {1, 0}, {3, 0}, {4, 0}}));
}
