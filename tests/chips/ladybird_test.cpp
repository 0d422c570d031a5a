// Ladybirds as the game's templates make them: what they answer, how they choose a target,
// the flight and the strike, and the swarm a mix hatches.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "../blockers/content_board.h"
#include "blockers/block.h"
#include "blockers/jam.h"
#include "board/field_assistant.h"
#include "chips/animation_assistant.h"
#include "chips/ladybird.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/render/sprite_renderer.h"
#include "special_chip_fixture.h"

using namespace board_test;
using engine::Ref;
using engine::Vector3;

namespace {

// A bomb of the tests, planted by ladybirds of a swarm: its going off is recorded with its
// cell, its colour and the jam it carries, then it simply vanishes.
class SeedBomb : public chip_test::StandInBomb<engine::Component> {
  public:
    struct Went {
        int2 at;
        int id;
        std::string jam;
    };
    static inline std::vector<Went> went;

    engine::Routine Destroying() override {
        Chip* c = chip();
        went.push_back({c->slot ? c->slot->coord : int2{-1, -1}, c->id, c->jamType});
        c->ParentRemove();
        engine::Destroy(gameObject());
        co_return;
    }
    const char* typeName() const override { return "SeedBomb"; }
};
DEWDROP_COMPONENT(SeedBomb)

const char* kColours[] = {"Red", "Green", "Blue", "Yellow", "Purple", "Orange"};

void LoadLadybirdContent() {
    engine::ContentErrors errors;
    chip_test::LoadClipsOnce("LadybirdFlying", "clips/ladybirds.json", errors);
    chip_test::LoadTemplatesOnce("LadybirdRed", "templates/ladybirds.json", errors);
    if (!engine::Templates::Has("LadybirdSeedBombRed"))
        engine::Templates::LoadText(chip_test::ColourTemplates("LadybirdSeedBomb", "SeedBomb"),
                                    "seed_bombs.json", errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
}

struct Ladybirds : ContentBoard {
    Ladybirds() {
        LoadLadybirdContent();
        content->Initialize();  // takes in the templates loaded after it woke
        scene.CreateGameObject("Animations")->AddComponent<AnimationAssistant>();
        scene.CreateGameObject("Field")->AddComponent<FieldAssistant>();
        auto info = [](const char* name, const char* content) {
            SessionAssistant::ChipInfo i;
            i.name = name;
            i.contentName = content;
            i.color = true;
            return i;
        };
        session->chipInfos = {info("SimpleChip", "SimpleChip"), info("Ladybird", "Ladybird"),
                              info("SimpleBomb", "LadybirdSeedBomb")};
        session->mixes = {{{"Ladybird", "Ladybird"}, "LadybirdsMix"},
                          {{"Ladybird", "SimpleBomb"}, "LadybirdsMix"}};
        SeedBomb::went.clear();
        engine::Random::InitState(7);
    }

    // Takes the board away and starts an empty one, for a further case in the same test.
    void NewBoard() {
        if (board) scene.DestroyImmediate(board.get());
        Slot::all.clear();
        folder = scene.CreateGameObject("Slots");
        Slot::folder = folder;
        board = folder;
    }
    Ref<engine::GameObject> board{folder};

    // A board of plain chips whose colours never line up three in a row.
    void Fill(int width, int height) {
        MakeGrid(width, height);
        LevelProfile::main->width = width;
        LevelProfile::main->height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Make(std::string("SimpleChip") + kColours[(x + 2 * y) % 4], {x, y});
    }
    Chip* Replace(const std::string& key, int2 at) {
        if (Chip* old = At(at)->chip()) {
            old->ParentRemove();
            scene.DestroyImmediate(old->gameObject());
        }
        return Make(key, at);
    }
    static Slot* At(int2 c) { return Slot::GetSlot(c); }
    static Ladybird* Kind(Chip* c) { return c->GetComponent<Ladybird>(); }

    // Runs until no ladybird is left and nothing moves; false when that never came.
    bool AllLanded(int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (scene.FindObjectsOfType<Ladybird>().empty() && Chip::busyList.empty() &&
                Chip::gravityBlockers.empty())
                return true;
        }
        return false;
    }
};

float AngleOf(Vector3 v) {
    return std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
}

}  // namespace

TEST_F(Ladybirds, EveryColourTemplateIsALadybirdOfItsColour) {
    Fill(6, 1);
    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE(kColours[id]);
        sounds.clear();
        Chip* c = Replace(std::string("Ladybird") + kColours[id], {id, 0});
        ASSERT_TRUE(c);
        Ladybird* kind = Kind(c);
        ASSERT_TRUE(kind);
        EXPECT_EQ(c->chipType, "Ladybird");
        EXPECT_EQ(c->id, id);
        EXPECT_TRUE(c->IsMatcheble());
        EXPECT_EQ(kind->GetPotencial(), 15);
        EXPECT_EQ(CountOf("LadybirdCreate"), 1);
        EXPECT_EQ(kind->birth, session->eventCount);
        for (const char* clip : {"Awake", "Hit", "Flashing", "Flying", "Destroying"})
            EXPECT_TRUE(c->clips.count(clip)) << clip;
        ASSERT_TRUE(kind->directionSprite);
        EXPECT_EQ(kind->directionSprite->name, "LadybirdBody");
        auto* sprite = kind->directionSprite->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(sprite);
        std::string colour = kColours[id];
        for (char& ch : colour)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(sprite->sprite, "ladybird_" + colour);
        // It endangers only itself, and only once.
        ChipList stack;
        kind->GetDangeredChips(stack);
        kind->GetDangeredChips(stack);
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(stack[0].get(), c);
    }
}

TEST_F(Ladybirds, OneSetOffInTheEventThatMadeItStaysInItsCell) {
    Fill(3, 1);
    Chip* c = Replace("LadybirdRed", {1, 0});
    Ref<Chip> ref(c);
    c->DestroyChip();
    Frame(30);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(c->destroying);
    EXPECT_EQ(At({1, 0})->chip(), c);
    EXPECT_TRUE(Ladybird::targetStack.empty());
    EXPECT_TRUE(Chip::gravityBlockers.empty());
    // In a later event it goes.
    session->EventCounter();
    c->DestroyChip();
    EXPECT_TRUE(c->destroying);
    EXPECT_FALSE(At({1, 0})->chip());
    EXPECT_TRUE(AllLanded());
}

TEST_F(Ladybirds, TargetsFollowTheGoalAndNeverRepeat) {
    // Jelly: the chip on jelly rates 101 against 1 elsewhere, and is taken only once.
    {
        Fill(4, 3);
        LevelProfile::main->target = FieldTarget::Jelly;
        PutJelly("SingleLayerJelly", {2, 1});
        Chip* first = Replace("LadybirdRed", {0, 0});
        Chip* second = Replace("LadybirdBlue", {3, 2});
        EXPECT_EQ(Kind(first)->FindTarget(), At({2, 1}));
        Slot* other = Kind(second)->FindTarget();
        ASSERT_TRUE(other);
        EXPECT_NE(other, At({2, 1}));
        EXPECT_TRUE(other->chip());
        EXPECT_EQ(Ladybird::targetStack.size(), 2u);
    }
    Ladybird::targetStack.clear();
    NewBoard();

    // Blocks: the one plain block goes to the first ladybird; a branch does not count, so
    // the second falls back to another occupied cell.
    {
        MakeGrid(4, 2);
        LevelProfile::main->target = FieldTarget::Block;
        for (int x = 0; x < 4; ++x)
            Make("SimpleChipGreen", {x, 1});
        Place<Block>("Block", {1, 0});
        Place<IBlock>("Branch", {2, 0});
        Make("SimpleChipRed", {2, 0});
        Chip* first = Make("LadybirdRed", {0, 0});
        Chip* second = Make("LadybirdRed", {3, 0});
        EXPECT_EQ(Kind(first)->FindTarget(), At({1, 0}));
        for (int i = 0; i < 4; ++i) {
            Slot* fallback = Kind(second)->FindTarget();
            ASSERT_TRUE(fallback);
            EXPECT_NE(fallback, At({1, 0}));
            EXPECT_NE(fallback, At({3, 0}));  // not its own cell
            EXPECT_TRUE(fallback->chip());
        }
        std::set<Slot*> distinct;
        for (auto& s : Ladybird::targetStack)
            distinct.insert(s.get());
        EXPECT_EQ(distinct.size(), Ladybird::targetStack.size());
    }
}

TEST_F(Ladybirds, AJamCarryingLadybirdPrefersCellsItWouldNewlyCover) {
    Fill(4, 2);
    LevelProfile::main->target = FieldTarget::Jelly;
    PutJelly("SingleLayerJelly", {1, 1});
    PutJelly("SingleLayerJelly", {3, 0});
    Jam::JamIt(At({1, 1}), "Jam A");
    Chip* c = Replace("LadybirdRed", {0, 0});
    c->jamType = "Jam A";
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        engine::Random::InitState(seed);
        Ladybird::targetStack.clear();
        EXPECT_EQ(Kind(c)->FindTarget(), At({3, 0})) << seed;
    }
}

// With nothing else on the board the ladybird has no cell to fly to: it lands where it is
// and goes, and the board is free again.
TEST_F(Ladybirds, WithNoCellToChooseItLandsWhereItIs) {
    MakeGrid(3, 1);
    Chip* c = Make("LadybirdRed", {1, 0});
    EXPECT_EQ(Kind(c)->FindTarget(), nullptr);
    EXPECT_TRUE(Ladybird::targetStack.empty());
    Vector3 place = c->transform()->position();
    Ref<Chip> ref(c);
    session->EventCounter();
    c->DestroyChip();
    Frame(3);
    ASSERT_TRUE(ref);
    EXPECT_EQ(c->transform()->position(), place);
    EXPECT_TRUE(AllLanded(120));
    EXPECT_EQ(CountOf("LadybirdCrush"), 1);
}

TEST_F(Ladybirds, AFlightOfSixUnitsArcsToItsTargetAndStrikesFor30Points) {
    Fill(6, 1);
    // The target cell stands exactly 6 units to the right of the ladybird.
    At({5, 0})->transform()->localPosition = {6, 0, 0};
    Chip* victim = Replace("SimpleChipYellow", {5, 0});
    Chip* c = Replace("LadybirdRed", {0, 0});
    Ladybird* kind = Kind(c);
    kind->target = At({5, 0});
    Settle();
    sounds.clear();
    Ref<Chip> victimRef(victim), ladybird(c);
    int scoreBefore = session->score;
    int eventsBefore = session->eventCount + 1;
    session->EventCounter();
    c->DestroyChip();

    EXPECT_FALSE(At({0, 0})->chip());
    EXPECT_TRUE(Chip::gravityBlockers.contains(c));
    for (auto* sprite : c->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        EXPECT_EQ(sprite->sortingLayerName, "Foreground");

    float flown = 0, widest = 0, headingError = 0;
    Vector3 last = c->transform()->position();
    while (victimRef && !victim->destroying && flown < 3) {
        Frame();
        flown += kFrame;
        Vector3 p = c->transform()->position();
        widest = std::max(widest, std::abs(p.y));
        // Past the middle of the flight the ladybird faces where it goes.
        if (p.x > 3 && p.x < 5.5) {
            float heading = kind->directionSprite->transform()->rotation() + 90;
            float diff = std::fmod(std::abs(heading - AngleOf(p - last)) + 360, 360);
            headingError = std::max(headingError, std::min(diff, 360 - diff));
        }
        // Busy until it strikes.
        if (victimRef && !victim->destroying) {
            EXPECT_TRUE(c->busy());
        }
        last = p;
    }
    EXPECT_GE(flown, 1.5f - kFrame);
    EXPECT_LE(flown, 2.0f + 2 * kFrame);
    // Bent aside by a fifth to two fifths of its length; the eased path shows about two
    // thirds of that bend at its widest.
    EXPECT_GT(widest, 0.2f * 6 * 0.6f);
    EXPECT_LT(widest, 0.4f * 6 * 0.7f);
    EXPECT_LT(headingError, 25);
    // It lands on the cell itself and strikes.
    EXPECT_LT(Vector3::Distance(c->transform()->position(), At({5, 0})->transform()->position()),
              1e-3f);
    EXPECT_EQ(session->score - scoreBefore, 30);
    EXPECT_EQ(session->eventCount - eventsBefore, 2);
    EXPECT_TRUE(Ladybird::targetStack.empty());
    EXPECT_TRUE(Chip::gravityBlockers.empty());
    EXPECT_EQ(CountOf("LadybirdCrush"), 1);
    EXPECT_EQ(CountOf("LadybirdCreate"), 1);  // at take-off
    EXPECT_TRUE(AllLanded());
    EXPECT_FALSE(ladybird);
    EXPECT_FALSE(victimRef);
}

TEST_F(Ladybirds, ALadybirdGoneBeforeItLandsLeavesItsTargetAndGravityFree) {
    struct Case {
        const char* name;
        void (*end)(Ladybirds&, Chip*);
    };
    const Case cases[] = {
        {"destroyed in flight", [](Ladybirds&, Chip* c) { engine::Destroy(c->gameObject()); }},
        {"the whole board removed",
         [](Ladybirds& f, Chip*) { f.scene.DestroyImmediate(f.board.get()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewBoard();
        Fill(5, 1);
        Chip* c = Replace("LadybirdRed", {0, 0});
        session->EventCounter();
        c->DestroyChip();
        Frame(3);
        ASSERT_EQ(Ladybird::targetStack.size(), 1u);
        k.end(*this, c);
        Frame();
        EXPECT_TRUE(Ladybird::targetStack.empty());
        EXPECT_TRUE(Chip::gravityBlockers.empty());
    }
}

// The planted chip must be able to go off where it lands: a ladybird with a seed plants
// nothing in a blocker's cell or over a chip nothing can destroy, and only strikes there.
TEST_F(Ladybirds, ASeedIsPlantedOnlyWhereItCanGoOff) {
    Fill(4, 2);
    Chip* underBlock = At({2, 1})->chip();
    underBlock->ParentRemove();
    scene.DestroyImmediate(underBlock->gameObject());
    Block* block = Place<Block>("Block", {2, 1}, 2);
    Replace("Sugar", {3, 0});
    struct Case {
        int2 at;
    };
    for (Case k : {Case{{2, 1}}, Case{{3, 0}}}) {
        Chip* c = Replace("LadybirdGreen", {0, 0});
        Ladybird* kind = Kind(c);
        kind->seed = "SimpleBomb";
        kind->target = At(k.at);
        Ladybird::targetStack.emplace_back(At(k.at));
        session->EventCounter();
        c->DestroyChip();
        EXPECT_TRUE(AllLanded());
    }
    EXPECT_TRUE(SeedBomb::went.empty());
    EXPECT_FALSE(At({2, 1})->chip()) << "a chip was planted into the block";
    EXPECT_EQ(block->level, 1);
    ASSERT_TRUE(At({3, 0})->chip());
    EXPECT_EQ(At({3, 0})->chip()->chipType, "Sugar");
}

// Mixed with a partner the ladybird hatches a swarm: six plain ladybirds with another
// ladybird, four that plant and set off the partner's kind otherwise. Each flies to a cell
// of its own, and a ladybird that stood on jam spreads it wherever its swarm strikes.
TEST_F(Ladybirds, AMixHatchesASwarmThatFliesToCellsOfItsOwn) {
    struct Case {
        const char* partner;
        int ladybirds;
        bool seeds;
    };
    for (Case k : {Case{"LadybirdBlue", 6, false}, Case{"LadybirdSeedBombBlue", 4, true}}) {
        SCOPED_TRACE(k.partner);
        NewBoard();
        SeedBomb::went.clear();
        Fill(6, 6);
        // In the top row, so that no chip falls when the partner goes: every cell keeps its
        // chip until a ladybird strikes it.
        Chip* mixer = Replace("LadybirdRed", {2, 5});
        Chip* partner = Replace(k.partner, {3, 5});
        Jam::JamIt(At({2, 5}), "Jam A");
        std::map<std::pair<int, int>, int> colourAt;
        for (auto& [coord, ref] : Slot::all)
            if (ref->chip()) colourAt[{coord.x, coord.y}] = ref->chip()->id;
        Settle();
        sounds.clear();
        Ref<Chip> mixerRef(mixer);

        // Colours the swarm takes: the mixer's and the partner's.
        std::set<int> hatched;
        session->MixChips(partner, mixer);
        for (int i = 0; i < 40; ++i) {
            Frame();
            for (Ladybird* l : scene.FindObjectsOfType<Ladybird>())
                if (l->chip() != mixer && l->chip() != partner) hatched.insert(l->chip()->id);
        }
        EXPECT_TRUE(AllLanded());
        EXPECT_FALSE(mixerRef);
        EXPECT_EQ(CountOf("LadybirdCrush"), k.ladybirds);
        for (int id : hatched)
            EXPECT_TRUE(id == 0 || id == 2) << id;
        EXPECT_TRUE(Ladybird::targetStack.empty());

        if (!k.seeds) {
            EXPECT_TRUE(SeedBomb::went.empty());
            continue;
        }
        ASSERT_EQ(SeedBomb::went.size(), 4u);
        std::set<std::pair<int, int>> cells;
        for (const SeedBomb::Went& w : SeedBomb::went) {
            cells.insert({w.at.x, w.at.y});
            EXPECT_EQ(w.id, (colourAt[{w.at.x, w.at.y}])) << "the planted bomb keeps the colour";
            EXPECT_EQ(w.jam, "Jam A");
            EXPECT_EQ(Jam::GetType(At(w.at)), "Jam A");
        }
        EXPECT_EQ(cells.size(), 4u);
    }
}
