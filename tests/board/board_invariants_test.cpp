// The board checks of the soak: a sound board passes, each kind of broken board is named,
// and a board that stays busy is reported only once it has been busy for too long.
#include "board/board_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace board_test {
namespace {

struct BoardInvariantsTest : BoardFixture {
    BoardInvariantsTest() {
        MakeGrid(3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                AddChip({x, y}, (x + y) % 3);
    }
    ~BoardInvariantsTest() override {
        for (Chip* chip : Chip::busyList.chips())
            chip->SetBusy(false);
    }
};

TEST_F(BoardInvariantsTest, ASoundBoardPassesBeforeAndAfterItsChipsMove) {
    EXPECT_EQ(BoardInvariants::CheckBoard(scene), "");
    // Emptying a cell and moving a chip down keep the board consistent.
    Slot::GetSlot({1, 0})->chip()->DestroyChip();
    Frame(60);
    EXPECT_EQ(BoardInvariants::CheckBoard(scene), "");
}

// A board of its own for each case of a table.
struct Board final : BoardInvariantsTest {
    void TestBody() override {}
};

TEST(BoardInvariants, EachBrokenBoardIsNamed) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        const char* expected;  // a part of the report
    };
    const std::vector<Case> cases = {
        {"a chip in two cells",
         [] {
             Chip* chip = Slot::GetSlot({0, 0})->chip();
             chip->slot.Reset();  // so that the next cell does not take it from the first
             Slot::GetSlot({2, 2})->SetChip(chip);
         },
         "is held by the cells [0, 0] and [2, 2]"},
        {"a cell whose chip names another cell",
         [] {
             Slot::GetSlot({1, 1})->chip()->slot = Slot::GetSlot({0, 1});
         },
         "cell [1, 1] holds a chip whose cell is [0, 1]"},
        {"a chip that names a cell holding another chip",
         [] {
             Chip* chip = Slot::GetSlot({2, 0})->chip();
             Slot::GetSlot({2, 0})->SetChip(nullptr);
             chip->slot = Slot::GetSlot({2, 1});
         },
         "names its cell, but the cell holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board fresh;
        c.breakIt();
        std::string breach = BoardInvariants::CheckBoard(fresh.scene);
        EXPECT_NE(breach.find(c.expected), std::string::npos) << breach;
    }
}

TEST_F(BoardInvariantsTest, ABusyBoardIsABreachOnlyAfterTheLimit) {
    BoardInvariants::SettleWatch watch(/*limitSeconds=*/10);
    Chip* chip = Slot::GetSlot({0, 2})->chip();
    EXPECT_EQ(watch.Frame(0), "");
    chip->SetBusy(true);
    EXPECT_EQ(watch.Frame(1), "");
    EXPECT_EQ(watch.Frame(11), "");  // busy for exactly the limit
    // Quiet for one frame: the count starts again.
    chip->SetBusy(false);
    EXPECT_EQ(watch.Frame(11.5f), "");
    chip->SetBusy(true);
    EXPECT_EQ(watch.Frame(12), "");
    EXPECT_EQ(watch.Frame(21.9f), "");
    std::string breach = watch.Frame(22.5f);
    EXPECT_NE(breach.find("busy for 10 s without settling (1 busy"), std::string::npos) << breach;
}

}  // namespace
}  // namespace board_test
