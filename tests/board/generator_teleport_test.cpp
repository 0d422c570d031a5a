// Generators bring chips onto the board (spacing, stones, sugar drops); teleports pass a
// resting chip on to a free target cell with a shrink and a grow.
#include <gtest/gtest.h>

#include "board/slot_generator.h"
#include "board/slot_teleport.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "field_fixture.h"

using namespace field_test;

namespace {

// Boards for the generator tests. A cell of a Rectangle profile generates unless its generator
// flag is cleared, and nothing comes before Play(), so a test can arrange the board between Build
// and Play.
struct Generators : FieldFixture {
    // A single generator cell.
    Slot* BuildGenerator(float stonePortion = 0) {
        // The stone portion has to be in the profile before Build, because the board is made from
        // the profile there.
        auto profile = Rectangle(1, 1);
        profile->stonePortion = stonePortion;
        Build(profile);
        return Slot::GetSlot({0, 0});
    }
    // Takes the chip out of the cell at once, as a match would.
    std::string TakeChip(Slot* slot) {
        // The kind is copied before the chip's object is destroyed, as the chip dies with it. The
        // slot lets go of the chip first, so it is empty within the same frame and holds no
        // pointer to a dead chip. An empty cell gives "", which callers use to tell that nothing
        // had been made.
        Chip* chip = slot->chip();
        if (!chip) return "";
        std::string kind = chip->chipType;
        slot->SetChip(nullptr);
        scene.DestroyImmediate(chip->gameObject());
        return kind;
    }
};

}  // namespace

TEST_F(Generators, AnEmptyGeneratorFillsAtOnceAndThenKeepsItsSpacing) {
    Slot* slot = BuildGenerator();
    EXPECT_FALSE(slot->chip()) << "nothing is made while the session is disabled";
    Play();
    Frame();
    Chip* first = slot->chip();
    ASSERT_TRUE(first);
    // Made 0.4 above the cell, on the side its chips come from.
    EXPECT_EQ(first->transform()->position(),
              slot->transform()->position() + engine::Vector3(0, 0.4f, 0));
    EXPECT_EQ(first->gameObject()->name.rfind("Chip_", 0), 0u);

    // The list starts with the first chip's time, so the gap between the first and the second chip
    // is checked as well.
    std::vector<float> made{engine::Time::time};
    TakeChip(slot);
    float end = engine::Time::time + 2;
    // Taking each chip in the frame it appears keeps the cell free, so the spacing is the one
    // thing that delays the next chip.
    while (engine::Time::time < end) {
        Frame();
        if (slot->chip()) {
            made.push_back(engine::Time::time);
            TakeChip(slot);
        }
    }
    // At least six times are needed, which gives the loop below five gaps or more to check.
    ASSERT_GT(made.size(), 5u);
    for (size_t i = 1; i < made.size(); ++i) {
        // A chip can only appear on a frame, so a gap is 0.15 rounded up to the next frame: not
        // shorter, and less than one frame longer. The 1e-4 absorbs the rounding of the summed
        // frame times.
        EXPECT_GE(made[i] - made[i - 1], 0.15f - 1e-4f);
        EXPECT_LT(made[i] - made[i - 1], 0.15f + kFrame + 1e-4f);
    }
}

TEST_F(Generators, NothingIsMadeUnderABlockOrWhileAChipHoldsGravity) {
    for (bool block : {true, false}) {
        SCOPED_TRACE(block ? "block" : "gravity held");
        auto profile = Rectangle(2, 1);
        if (block) CellOf(*profile, {0, 0}).block_type = "Block";
        // The neighbour must not generate here, so that the stone placed by hand is the chip in
        // it.
        if (!block) CellOf(*profile, {1, 0}).generator = false;
        Build(profile);
        Chip* holder = nullptr;
        if (!block) {
            holder = field->GetNewStone({1, 0}, Slot::GetSlot({1, 0})->transform()->position());
            // The hold is set before Play, so it is in force from the first generating frame. The
            // stone sits in the other cell, which shows that one chip holding gravity stops
            // generators elsewhere on the board too.
            holder->SetGravity(false);
        }
        Play();
        Frame(30);
        EXPECT_FALSE(Slot::GetSlot({0, 0})->chip());
        if (holder) {
            // After 30 held frames the spacing has run out, so a single frame after the release
            // has to bring the chip.
            holder->SetGravity(true);
            Frame();
            EXPECT_TRUE(Slot::GetSlot({0, 0})->chip());
        }
    }
}

TEST_F(Generators, TheStonePortionDecidesHowManyNewChipsAreStones) {
    // The two extremes make the outcome certain whatever the random numbers are: 0 gives no stone,
    // 1 gives nothing but stones.
    for (float portion : {0.0f, 1.0f}) {
        SCOPED_TRACE(portion);
        Slot* slot = BuildGenerator(portion);
        Play();
        int stones = 0, made = 0;
        for (int i = 0; i < 200; ++i) {
            // Each round of ten frames has to yield a chip. A round that finds the cell empty is
            // skipped and leaves made below 200, which fails the check after the loop.
            Frame(10);
            std::string kind = TakeChip(slot);
            if (kind.empty()) continue;
            ++made;
            if (kind == "Stone") ++stones;
        }
        EXPECT_EQ(made, 200);
        EXPECT_EQ(stones, portion == 0 ? 0 : 200);
    }
}

// One question to the drop rule: drops still to be made, drops the level asks for, drops lying on
// the board, and the share of the limit that is left.
struct SugarCase {
    int creating, target, onBoard;
    float resource;
    bool due;
};

TEST(SugarDrops, ADropComesWhenNoneIsOnTheBoardOrTheLimitHasSunkToItsBar) {
    // The bar is creating × 0.6 ÷ target + 0.4. With one of three drops to come it is 0.2 + 0.4 =
    // 0.6, so 0.6 is due and 0.61 is not. An empty board skips the bar, hence the first row is due
    // even at 3.0. Having no drop left to make outranks both, as the last row shows.
    const SugarCase cases[] = {
        {3, 3, 0, 3.0f, true},   // none on the board: at once
        {2, 3, 1, 1.0f, false},  // bar 2 × 0.6 ÷ 3 + 0.4 = 0.8
        {2, 3, 1, 0.81f, false},
        {2, 3, 1, 0.8f, true},
        {1, 3, 1, 0.6f, true},
        {1, 3, 1, 0.61f, false},
        {3, 3, 2, 1.0f, true},   // all still to come: the bar is the whole
                                 // limit
        {0, 3, 0, 0.0f, false},  // every drop made
    };
    for (const SugarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.creating << "/" << c.target << " on board "
                                        << c.onBoard << " at " << c.resource);
        EXPECT_EQ(SlotGenerator::SugarDropIsDue(c.creating, c.target, c.onBoard, c.resource),
                  c.due);
    }
}

TEST_F(Generators, SugarDropsAreSpreadOverTheLimit) {
    // A column of two cells: chips come in at (0, 1) and fall to (0, 0), which leaves the top cell
    // free for the next one.
    auto profile = Rectangle(1, 2);
    profile->target = FieldTarget::SugarDrop;
    profile->targetSugarDropsCount = 3;
    profile->limit = 10;
    Build(profile);
    SessionAssistant::Reset();
    Play();
    Slot* top = Slot::GetSlot({0, 1});
    Frame();
    ASSERT_TRUE(top->chip());
    EXPECT_EQ(top->chip()->chipType, "Sugar");
    // The first drop is counted off when it is made, 3 to 2, and that lower count sets the next
    // bar.
    EXPECT_EQ(session->creatingSugarDropsCount, 2);

    // The drop falls on and stays on the board: with the limit untouched plain chips come.
    Frame(20);
    ASSERT_TRUE(Slot::GetSlot({0, 0})->chip());
    EXPECT_EQ(Slot::GetSlot({0, 0})->chip()->chipType, "Sugar");
    ASSERT_TRUE(top->chip());
    EXPECT_EQ(TakeChip(top), "SimpleChip");
    // Each count is set while the top cell is empty, so it already governs the very next chip.
    // With two drops to come the bar is 2 × 0.6 ÷ 3 + 0.4 = 0.8, which 9 of 10 moves stays above
    // and 8 of 10 meets.
    session->movesCount = 9;  // 0.9 of the limit left
    Frame(10);
    EXPECT_EQ(TakeChip(top), "SimpleChip");
    session->movesCount = 8;  // 0.8: the second drop is due
    Frame(10);
    EXPECT_EQ(TakeChip(top), "Sugar");
    EXPECT_EQ(session->creatingSugarDropsCount, 1);

    // A spent limit lies under every bar, as the lowest is above 0.4, so only the count of zero
    // can hold the drop back here.
    session->creatingSugarDropsCount = 0;
    session->movesCount = 0;
    Frame(10);
    EXPECT_EQ(TakeChip(top), "SimpleChip");
}

// --- teleports --------------------------------------------------------------------------------

namespace {

struct Teleports : FieldFixture {
    // (0, 2) over (0, 1), whose teleport leads to (2, 1); nothing under either.
    void BuildPair() {
        auto profile = Rectangle(3, 3, false);
        // Of the nine cells three remain. A chip in (0, 1) or (2, 1) therefore has no cell to fall
        // into and comes to rest, which the teleport waits for.
        std::erase_if(*profile->slots, [](const SlotSettings& s) {
            return !(s.position == int2(0, 2) || s.position == int2(0, 1) ||
                     s.position == int2(2, 1));
        });
        CellOf(*profile, {0, 1}).teleport = {2, 1};
        Build(profile);
        Play();
    }
    // Looked up on each call, so the result follows the board when a test builds a new one.
    static Slot* Entry() { return Slot::GetSlot({0, 1}); }
    static Slot* Exit() { return Slot::GetSlot({2, 1}); }
    Chip* RestingChip(int2 at) {
        // Made at the cell's own position, the chip has no distance left to fall. In (0, 2) it
        // still sets off at once, since (0, 1) below is free.
        Chip* chip = field->GetNewSimpleChip(at, Slot::GetSlot(at)->transform()->position(), 0);
        return chip;
    }
};

}  // namespace

TEST_F(Teleports, AChipFallingIntoTheEntryIsPassedOnOnlyOnceItRests) {
    BuildPair();
    Chip* chip = RestingChip({0, 2});
    engine::Vector3 entryAt = Entry()->transform()->position();
    bool restedAtEntry = false;
    // The cap of 120 frames turns a chip that never arrives into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 120 && chip->slot.get() != Exit(); ++i) {
        Frame();
        // Exact equality is meant: a chip passed on in mid-fall would change its slot without ever
        // being seen at this point, and the flag would stay false.
        if (chip->slot.get() == Entry() && chip->transform()->position() == entryAt)
            restedAtEntry = true;
    }
    ASSERT_EQ(chip->slot.get(), Exit());
    EXPECT_TRUE(restedAtEntry);
}

TEST_F(Teleports, TheTransferEmptiesTheEntryAtOnceAndShowsTheChipAtTheTargetWhenShrunk) {
    BuildPair();
    Chip* chip = RestingChip({0, 1});
    engine::Vector3 entryAt = Entry()->transform()->position();
    // The loop ends on the frame in which the slot changes, so the checks below see the start of
    // the transfer: the chip belongs to the exit already but is still drawn at the entry, and the
    // shrink has begun.
    while (chip->slot.get() != Exit())
        Frame();
    EXPECT_FALSE(Entry()->chip());
    EXPECT_TRUE(chip->busy());
    EXPECT_EQ(chip->transform()->position(), entryAt);
    EXPECT_LT(chip->transform()->localScale.x, 1.0f);

    // It stays at the entry until it has shrunk to nothing, then grows at the target.
    float lastScaleAtEntry = 1;
    // The scale is stored before each frame, so after the loop it is the one from the last frame
    // at the entry. It must be exactly 0, or the jump to the target would be visible.
    while (chip->transform()->position() == entryAt) {
        lastScaleAtEntry = chip->transform()->localScale.x;
        Frame();
    }
    EXPECT_EQ(lastScaleAtEntry, 0.0f);
    // A zero local position puts the chip in the middle of its new parent while it is still small.
    EXPECT_EQ(chip->transform()->localPosition, engine::Vector3());
    EXPECT_LT(chip->transform()->localScale.x, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return !chip->busy(); }, 1));
    EXPECT_EQ(chip->transform()->localScale, engine::Vector3::one());
    EXPECT_EQ(chip->transform()->position(), Exit()->transform()->position());
    // A few more frames show that the chip stays put. The busy list is static, so an entry left in
    // it would outlast this transfer.
    Frame(5);
    EXPECT_EQ(Exit()->chip(), chip);
    EXPECT_TRUE(Chip::busyList.empty());
}

TEST_F(Teleports, AChipStaysWhenTheTargetIsTakenOrBlockedOrTheChipIsGoing) {
    const char* cases[] = {"target taken", "target blocked", "entry blocked", "chip going"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        BuildPair();
        Chip* chip = RestingChip({0, 1});
        std::string name = c;
        engine::GameObject* block = nullptr;
        if (name == "target taken") RestingChip({2, 1});
        if (name == "target blocked" || name == "entry blocked") {
            Slot* at = name == "target blocked" ? Exit() : Entry();
            block = scene.CreateGameObject("Block", at->transform());
            at->block = block->AddComponent<FieldTestBlock>();
        }
        // The flag only marks the chip; its object lives on, so it can still be examined after the
        // frames below.
        if (name == "chip going") chip->destroying = true;
        Frame(60);
        EXPECT_EQ(chip->slot.get(), Entry());
        // A full scale shows that not even the shrink was started and then given up.
        EXPECT_EQ(chip->transform()->localScale, engine::Vector3::one());
        if (block) scene.DestroyImmediate(block);
    }
}
