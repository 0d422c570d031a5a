// Building a board from a level: the field description with its random colours and colour
// mask, the cells with what they carry, the walls and their pictures, the piece factory
// and the level start.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "blockers/jam.h"
#include "blockers/jelly.h"
#include "board/field.h"
#include "board/slot_generator.h"
#include "board/slot_gravity.h"
#include "board/slot_marks.h"
#include "board/slot_teleport.h"
#include "core/utils.h"
#include "engine/random.h"
#include "field_fixture.h"
#include "progression/profile_assistant.h"
#include "session/stage.h"

using namespace field_test;
using Tamsel::Utils::Utils;

namespace {

using FieldBuild = FieldFixture;

// The level colour a chip colour stands for under the session's mask.
int LevelColour(const Field::ColorMask& mask, int chipColour) {
    // Inverts the mask, which is indexed by level colour and holds chip colours: with a mask
    // starting 3, 5, 0, chip colour 5 gives level colour 1. A colour the mask lacks gives the
    // mask's size, which no valid level colour reaches, so the comparisons below fail on it.
    return static_cast<int>(std::find(mask.begin(), mask.end(), chipColour) - mask.begin());
}

}  // namespace

// The level has one row, which is also its top row, so Rectangle makes the cell a generator. That
// flag tells the first entry from the second, which carries a block instead.
TEST_F(FieldBuild, ADuplicateCellKeepsTheFirstEntry) {
    auto profile = Rectangle(1, 1);
    SlotSettings second(0, 0);
    second.block_type = "Block";
    profile->slots->push_back(second);

    Field built(*profile->GetClone());
    ASSERT_EQ(built.slots.size(), 1u);
    EXPECT_TRUE(built.slots.Find({0, 0})->generator);

    Build(profile);
    // Counting the objects as well catches a second cell object that the map, with one entry per
    // coordinate, would hide.
    EXPECT_EQ(CountObjects(scene, "Slot_0x0"), 1);
    EXPECT_EQ(Slot::all.size(), 1u);
    EXPECT_FALSE(Slot::GetSlot({0, 0})->block);
}

TEST_F(FieldBuild, TheColourMaskIsOneCycleThroughAllSixColours) {
    // If all 120 cycles are equally likely, 300 draws find about 110 of them on average, so the
    // bound of 80 leaves ample room.
    std::set<Field::ColorMask> seen;
    for (int i = 0; i < 300; ++i) {
        Field::ColorMask mask = Field::DrawColorMask();
        // Follows the mask from colour 0 until it comes back. A mask of 1, 2, 0, 4, 5, 3 moves
        // every colour but returns after 3 steps, so it fails the check for 6. The limit of 7 ends
        // the walk if a broken mask leads into a loop without 0.
        int at = 0, steps = 0;
        do {
            ASSERT_NE(mask[at], at) << "colour " << at << " kept its place";
            at = mask[at];
            ++steps;
        } while (at != 0 && steps < 7);
        EXPECT_EQ(steps, 6) << "not a single cycle";
        seen.insert(mask);
    }
    // There are 120 such cycles; the draws should find most of them.
    EXPECT_GT(seen.size(), 80u);

    // Making a Field also draws a new mask and leaves it in the session, which is why the mask is
    // read after this line.
    Field built(*Rectangle(2, 2)->GetClone());
    Field::ColorMask mask = session->colorMask;
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(mask[k], k);
}

TEST_F(FieldBuild, RandomFirstColoursAvoidTheirStraightNeighbours) {
    // Walking the cells in order, a random cell meets at most two coloured neighbours, or
    // three beside the authored cell: one colour more than that always leaves a choice.
    const std::pair<int, bool> cases[] = {{3, false}, {4, true}};
    for (auto [colours, authored] : cases) {
        SCOPED_TRACE(colours);
        auto profile = Rectangle(7, 7);
        profile->colorCount = colours;
        // Authored colour ids count from 1 and level colours from 0, while id 0 asks for a random
        // colour. Id 2 therefore becomes mask[1] in the built field.
        if (authored) CellOf(*profile, {3, 3}).color_id = 2;  // level colour 1
        for (int seed = 1; seed <= 20; ++seed) {
            // The seed comes before the Field, whose constructor draws both the mask and the
            // random colours.
            engine::Random::InitState(seed);
            Field built(*profile->GetClone());
            // The mask differs from seed to seed, so it must be the one this Field has just
            // stored; a copy from an earlier round would translate the colours wrongly.
            const Field::ColorMask& mask = session->colorMask;
            if (authored) {
                EXPECT_EQ(built.slots.Find({3, 3})->color_id, mask[1]);
            }
            for (const SlotSettings& s : built.slots) {
                EXPECT_LT(LevelColour(mask, s.color_id), colours) << s.position.ToString();
                for (Side side : Utils::straightSides) {
                    // Cells on the edge have no neighbour on some sides and get null here.
                    const SlotSettings* n = built.slots.Find(s.position + side);
                    if (!n) continue;
                    EXPECT_NE(n->color_id, s.color_id)
                        << s.position.ToString() << " beside " << n->position.ToString();
                }
            }
        }
        // The profile itself keeps its authored ids.
        EXPECT_EQ(CellOf(*profile, {0, 0}).color_id, 0);
    }
}

// The middle cell's neighbours have ids 1, 2, 3 and 1, level colours 0, 1, 2 and 0, so all three
// colours of the level are taken. The draw has to fall back to the full set rather than fail or
// settle on one fixed colour.
TEST_F(FieldBuild, ACellWithEveryColourAroundItStillDrawsFromAllColours) {
    auto profile = Rectangle(3, 3);
    profile->colorCount = 3;
    CellOf(*profile, {0, 1}).color_id = 1;
    CellOf(*profile, {2, 1}).color_id = 2;
    CellOf(*profile, {1, 0}).color_id = 3;
    CellOf(*profile, {1, 2}).color_id = 1;
    std::set<int> drawn;
    for (int seed = 1; seed <= 60; ++seed) {
        engine::Random::InitState(seed);
        Field built(*profile->GetClone());
        // Each seed draws another mask, so the results are comparable only after translation back
        // to level colours.
        drawn.insert(LevelColour(session->colorMask, built.slots.Find({1, 1})->color_id));
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
}

// A vertical wall at (x, y) stands between that cell and (x - 1, y), a horizontal one between that
// cell and (x, y - 1). The last field is the number of pictures expected.
struct WallCase {
    const char* name;
    int width, height;
    std::vector<int2> holes, wallsVertical, wallsHorizontal;
    int pictures;
};

TEST_F(FieldBuild, EveryWallAndBoardEdgeGetsExactlyOnePicture) {
    // A full rectangle has 2 * (width + height) edge pictures, and each inner wall adds one: 4 by
    // 3 gives 14 + 1 = 15, and 3 by 2 gives 10 + 1 = 11. The hole adds its own four sides to the
    // outer 12, which makes 16.
    const WallCase cases[] = {
        {"single cell", 1, 1, {}, {}, {}, 4},
        {"wall between (3, 2) and (2, 2)", 4, 3, {}, {{3, 2}}, {}, 15},
        {"wall under (1, 1)", 3, 2, {}, {}, {{1, 1}}, 11},
        {"hole in the middle", 3, 3, {{1, 1}}, {}, {}, 16},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = Rectangle(c.width, c.height);
        // A hole is a position without an entry in the cell list; the level keeps its width and
        // height.
        std::erase_if(*profile->slots, [&](const SlotSettings& s) {
            return std::find(c.holes.begin(), c.holes.end(), s.position) != c.holes.end();
        });
        *profile->wall_vertical = c.wallsVertical;
        *profile->wall_horizontal = c.wallsHorizontal;
        Build(profile);
        int pictures = 0;
        // All cases share one scene, so a picture counts only when its parent lies under the
        // current Slots folder; otherwise pictures of an earlier case could be added in.
        for (engine::GameObject* o : scene.objects())
            if (o->name.rfind("Wall_", 0) == 0 && o->transform()->parent() &&
                o->transform()->parent()->IsChildOf(Slot::folder->transform()))
                ++pictures;
        EXPECT_EQ(pictures, c.pictures);
    }
}

TEST_F(FieldBuild, ASingleCellHasItsFourWallPicturesOnItsEdges) {
    Build(Rectangle(1, 1));
    Slot* cell = Slot::GetSlot({0, 0});
    for (Side side : Utils::straightSides) {
        SCOPED_TRACE(Tamsel::Utils::SideName(side));
        engine::Transform* wall =
            cell->transform()->Find(std::string("Wall_") + Tamsel::Utils::SideName(side));
        ASSERT_TRUE(wall);
        int2 d = Utils::SideOffset(side);
        // The cells are 0.7 apart, so the shared edge lies 0.35 from the centre and the picture
        // just beyond it. The side with offset (1, 0) gives (0.353, 0, 0) unturned; the sides
        // above and below are turned by 90 degrees.
        EXPECT_EQ(wall->localPosition, engine::Vector3(d.x * 0.353f, d.y * 0.353f, 0));
        EXPECT_EQ(wall->localRotation, d.y != 0 ? 90.0f : 0.0f);
    }
}

TEST_F(FieldBuild, CellsAreBuiltFromTheirSettings) {
    auto profile = Rectangle(3, 2);
    CellOf(*profile, {0, 0}).teleport = {2, 1};
    // A target outside the board must be ignored, leaving neither a link nor a teleport component
    // on the cell.
    CellOf(*profile, {1, 0}).teleport = {7, 7};  // no cell there
    CellOf(*profile, {2, 0}).gravity = Side::Left;
    Build(profile);

    Slot* cell = Slot::GetSlot({2, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->gameObject()->name, "Slot_2x1");
    EXPECT_TRUE(cell->transform()->IsChildOf(Slot::folder->transform()));
    EXPECT_EQ(Slot::folder->name, "Slots");
    // The board is centred on the origin.
    EXPECT_EQ(cell->transform()->position(), engine::Vector3(0.7f, 0.35f, 0));
    // With three columns and two rows, x is (column - 1) * 0.7 and y is (row - 0.5) * 0.7, so the
    // corner cells mirror each other.
    EXPECT_EQ(Slot::GetSlot({0, 0})->transform()->position(), engine::Vector3(-0.7f, -0.35f, 0));

    for (auto& [c, ref] : Slot::all) {
        SCOPED_TRACE(c.ToString());
        bool top = c.y == 1;
        EXPECT_EQ(ref->generator, top);
        EXPECT_EQ(ref->GetComponent<SlotGenerator>() != nullptr, top);
    }
    Slot* entry = Slot::GetSlot({0, 0});
    ASSERT_TRUE(entry->slotTeleport);
    EXPECT_EQ(entry->slotTeleport->target.get(), cell);
    // The far end is marked too, which is what the "TeleportOut" check below goes with.
    EXPECT_TRUE(cell->teleportTarget);
    EXPECT_FALSE(Slot::GetSlot({1, 0})->slotTeleport);
    EXPECT_FALSE(Slot::GetSlot({1, 0})->GetComponent<SlotTeleport>());
    EXPECT_FALSE(Slot::GetSlot({1, 1})->GetComponent<SlotTeleport>());
    EXPECT_EQ(Slot::GetSlot({2, 0})->slotGravity->gravityDirection, Side::Left);
    // Cell (2, 0) sends its chips left into (1, 0), and (1, 0) records the side on which that
    // neighbour lies, not the direction in which the chips move.
    EXPECT_EQ(Slot::GetSlot({1, 0})->slotGravity->fallingDirection, Side::Right);

    // What the player reads on the cells.
    auto shown = [](Slot* s, const char* mark) {
        // A missing mark and an inactive one both count as not shown, so these checks do not
        // depend on which way the board hides a mark.
        engine::Transform* t = s->transform()->Find(mark);
        return t && t->gameObject()->activeSelf();
    };
    EXPECT_TRUE(shown(cell, "Generator"));
    EXPECT_TRUE(shown(cell, "TeleportOut"));
    EXPECT_FALSE(shown(cell, "TeleportIn"));
    EXPECT_TRUE(shown(entry, "TeleportIn"));
    EXPECT_FALSE(shown(Slot::GetSlot({1, 0}), "TeleportIn"));
    EXPECT_TRUE(shown(Slot::GetSlot({2, 0}), "GravityArrow"));
    EXPECT_FALSE(shown(entry, "GravityArrow"));
    // Neighbouring cells alternate between the two backgrounds, and the next check makes sure that
    // a cell shows exactly one of them.
    EXPECT_NE(shown(entry, "Light"), shown(Slot::GetSlot({1, 0}), "Light"));
    EXPECT_NE(shown(entry, "Light"), shown(entry, "Dark"));
}

struct GoalCase {
    FieldTarget target;
    bool jelly, jam, sugarExit;
};

TEST_F(FieldBuild, JellyJamAndSugarExitsAreLaidOnlyForTheirGoals) {
    const GoalCase cases[] = {
        {FieldTarget::None, false, false, false},  {FieldTarget::Jelly, true, false, false},
        {FieldTarget::Jam, false, true, false},    {FieldTarget::SugarDrop, false, false, true},
        {FieldTarget::Block, false, false, false},
    };
    // Each case lays out the same jelly, jam and sugar tag and changes the goal alone, so whatever
    // appears on the board is due to the goal.
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.target));
        auto profile = Rectangle(2, 1);
        profile->target = c.target;
        SlotSettings& cell = CellOf(*profile, {0, 0});
        cell.jelly_level = 1;
        cell.jam = "Jam A";
        cell.tags->push_back("SugarDrop");
        // A different jelly level on the second cell must not change how its jelly is named or
        // attached.
        CellOf(*profile, {1, 0}).jelly_level = 2;

        std::vector<std::string> jellies, jams;
        Build(profile);
        for (int x = 0; x < 2; ++x)
            if (Slot* s = Slot::GetSlot({x, 0}); s && s->jelly)
                jellies.push_back(s->gameObject()->name + ":" + s->jelly->gameObject()->name);
        for (int x = 0; x < 2; ++x)
            if (Slot* s = Slot::GetSlot({x, 0}); s && s->jam)
                jams.push_back(s->gameObject()->name + ":" + s->jam->type);

        // Fetched only after Build, since each case replaces the cells of the one before.
        Slot* slot = Slot::GetSlot({0, 0});
        if (c.jelly)
            EXPECT_EQ(jellies,
                      (std::vector<std::string>{"Slot_0x0:Jelly_0x0", "Slot_1x0:Jelly_1x0"}));
        else
            EXPECT_TRUE(jellies.empty());
        if (c.jam)
            EXPECT_EQ(jams, (std::vector<std::string>{"Slot_0x0:Jam A"}));
        else
            EXPECT_TRUE(jams.empty());
        EXPECT_EQ(slot->sugarDropSlot, c.sugarExit);
        engine::Transform* exit = slot->transform()->Find("SugarDrop");
        EXPECT_EQ(exit != nullptr, c.sugarExit);
        if (exit) {
            // The rotation is compared as a plain number, so 0 would fail here although it points
            // the same way as 360.
            EXPECT_FLOAT_EQ(exit->localRotation, 360.0f);  // gravity Bottom: 270 + 90
        }
    }
}

// The game itself has no stand-in for the jam: a jam level starts with real jam on its cells.
TEST_F(FieldBuild, AJamLevelStartsWithItsJamOnTheBoard) {
    auto profile = Rectangle(2, 1);
    profile->target = FieldTarget::Jam;
    // The other cell gets no jam, so the test also notices jam laid over the whole board.
    CellOf(*profile, {0, 0}).jam = "Jam A";
    Build(profile);
    EXPECT_EQ(Jam::GetType(Slot::GetSlot({0, 0})), "Jam A");
    EXPECT_EQ(Jam::GetType(Slot::GetSlot({1, 0})), "");
}

TEST_F(FieldBuild, BlockersArePlacedAndOnlyThoseThatHoldAChipKeepTheFirstChip) {
    auto profile = Rectangle(3, 1);
    // All three cells ask for the same chip, so whether one is there afterwards depends on the
    // blocker alone.
    for (int x = 0; x < 3; ++x)
        CellOf(*profile, {x, 0}).chip = "SimpleChip";
    CellOf(*profile, {0, 0}).block_type = "Block";
    CellOf(*profile, {0, 0}).block_level = 3;
    CellOf(*profile, {1, 0}).block_type = "Cage";
    CellOf(*profile, {2, 0}).block_type = "NoSuchBlock";
    Build(profile);

    Slot* blocked = Slot::GetSlot({0, 0});
    auto* block = dynamic_cast<FieldTestBlock*>(blocked->block.get());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->gameObject()->name, "Block_0x0");
    EXPECT_EQ(block->slot.get(), blocked);
    EXPECT_EQ(block->level, 3);
    // The counter rises with each call, so 1 means that the build ran Initialize once and did not
    // repeat it.
    EXPECT_EQ(block->initialized, 1);
    EXPECT_FALSE(blocked->chip());

    Slot* caged = Slot::GetSlot({1, 0});
    ASSERT_TRUE(caged->block);
    EXPECT_TRUE(caged->chip());
    // A key no template has is left out; the cell is built without it.
    EXPECT_FALSE(Slot::GetSlot({2, 0})->block);
    EXPECT_TRUE(Slot::GetSlot({2, 0})->chip());
}

TEST_F(FieldBuild, FirstChipsComeFromTheChipKindsInTheirLevelColours) {
    auto profile = Rectangle(3, 1);
    CellOf(*profile, {0, 0}).chip = "SimpleChip";
    CellOf(*profile, {0, 0}).color_id = 3;  // level colour 2
    CellOf(*profile, {1, 0}).chip = "Stone";
    // No chip kind of the session has this name; the build must still finish and leave the cell
    // empty.
    CellOf(*profile, {2, 0}).chip = "Unknown";
    Build(profile);

    Chip* plain = Slot::GetSlot({0, 0})->chip();
    ASSERT_TRUE(plain);
    // The mask is drawn during the build, so it is read afterwards. If it starts 2, 4, 5, the chip
    // for level colour 2 must have id 5.
    int colour = session->colorMask[2];
    EXPECT_EQ(plain->id, colour);
    EXPECT_EQ(plain->gameObject()->name, "SimpleChip" + Chip::chipTypes[colour]);
    EXPECT_EQ(plain->transform()->localPosition, engine::Vector3());
    Chip* stone = Slot::GetSlot({1, 0})->chip();
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->chipType, "Stone");
    EXPECT_FALSE(Slot::GetSlot({2, 0})->chip());
}

TEST_F(FieldBuild, RemovingTheFieldTakesTheWholeBoard) {
    auto profile = Rectangle(2, 2);
    CellOf(*profile, {0, 0}).chip = "SimpleChip";
    Build(profile);
    // A Ref turns false once its object is gone, so it can be checked after the removal, where a
    // raw pointer would dangle.
    engine::Ref<Chip> chip = Slot::GetSlot({0, 0})->chip();
    ASSERT_TRUE(chip);
    field->RemoveField();
    // The removal is checked after one step of the scene.
    Frame();
    EXPECT_FALSE(chip);
    EXPECT_FALSE(Slot::folder);
    EXPECT_FALSE(Slot::GetSlot({0, 0}));
    EXPECT_EQ(CountObjects(scene, "Slots"), 0);
}

// --- the piece factory ------------------------------------------------------------------------

using PieceFactory = FieldFixture;

TEST_F(PieceFactory, AnUnknownKindMakesNothing) {
    // Without generators no chip arrives by itself, so a chip on this board is one the test asked
    // for.
    Build(Rectangle(1, 1, false));
    size_t before = scene.objects().size();
    EXPECT_EQ(field->GetNewBomb({0, 0}, "NoSuchBomb", {}, 2), nullptr);
    EXPECT_EQ(scene.objects().size(), before);
    EXPECT_FALSE(Slot::GetSlot({0, 0})->chip());
}

TEST_F(PieceFactory, BombColoursAreClampedToTheSixColours) {
    Build(Rectangle(3, 1, false));
    // Pairs of the colour asked for and the colour made: 10 drops to the highest id, -1 rises to
    // the lowest, and 3 lies in range and stays. Each bomb gets a cell of its own, so none
    // replaces another.
    const std::pair<int, int> cases[] = {{10, 5}, {-1, 0}, {3, 3}};
    int x = 0;
    for (auto [asked, made] : cases) {
        SCOPED_TRACE(asked);
        Chip* bomb = field->GetNewBomb({x, 0}, "SimpleBomb", {}, asked);
        ASSERT_TRUE(bomb);
        EXPECT_EQ(bomb->id, made);
        EXPECT_EQ(bomb->gameObject()->name, "SimpleBomb" + Chip::chipTypes[made]);
        EXPECT_EQ(Slot::GetSlot({x, 0})->chip(), bomb);
        ++x;
    }
}

TEST_F(PieceFactory, ANewChipForAnOccupiedCellTakesTheOldChipsPlace) {
    Build(Rectangle(1, 1, false));
    Slot* cell = Slot::GetSlot({0, 0});
    engine::Vector3 far(3, 4, 0);
    Chip* old = field->GetNewSimpleChip({0, 0}, far, 1);
    ASSERT_TRUE(old);
    // Chips made by this call are renamed, unlike the first chips of a build, which are named
    // "SimpleChip" and their colour.
    EXPECT_EQ(old->gameObject()->name, "Chip_Green");
    EXPECT_EQ(old->transform()->position(), far);

    // The position asked for is overridden: the stone appears at (3, 4, 0), where the old chip
    // was, and not at (-5, -5, 0).
    Chip* stone = field->GetNewStone({0, 0}, {-5, -5, 0});
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->transform()->position(), far);
    EXPECT_EQ(cell->chip(), stone);
    // The old chip is only detached; whoever replaced it destroys it.
    EXPECT_TRUE(old->alive());
    EXPECT_FALSE(old->slot);
}

TEST_F(PieceFactory, PlainChipsOfTheFactoryUseTheLevelsColoursThroughTheMask) {
    auto profile = Rectangle(1, 1, false);
    // With two level colours, only the first two entries of the mask may turn up. Comparing whole
    // sets checks both that no other colour is made and that both of these are.
    profile->colorCount = 2;
    Build(profile);
    std::set<int> made;
    for (int i = 0; i < 60; ++i) {
        Chip* chip = field->GetNewSimpleChip({0, 0}, {});
        ASSERT_TRUE(chip);
        made.insert(chip->id);
        // No frame runs in this loop, so the chip is removed at once; the next round then starts
        // from an empty cell instead of replacing a chip.
        scene.DestroyImmediate(chip->gameObject());
    }
    EXPECT_EQ(made, (std::set<int>{session->colorMask[0], session->colorMask[1]}));
}

TEST_F(PieceFactory, APowerupReplacesTheChipOfACellInItsColour) {
    Build(Rectangle(2, 1, false));
    // Made at the origin, while cell (0, 0) of this board lies at x = -0.35. The position check
    // below thus shows that the bomb goes to the cell, not to where the old chip was.
    engine::Ref<Chip> old = field->GetNewSimpleChip({0, 0}, {}, 4);
    Chip* bomb = field->AddPowerup({0, 0}, "SimpleBomb");
    ASSERT_TRUE(bomb);
    // Already gone without a frame in between: AddPowerup destroys the chip it replaces, whereas
    // GetNewStone leaves that to its caller.
    EXPECT_FALSE(old);
    EXPECT_EQ(bomb->id, 4);
    EXPECT_EQ(bomb->chipType, "SimpleBomb");
    EXPECT_EQ(bomb->transform()->position(), Slot::GetSlot({0, 0})->transform()->position());
    // An empty cell gets a bomb of some colour.
    Chip* other = field->AddPowerup({1, 0}, "SimpleBomb");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->IsColored());
}

TEST_F(PieceFactory, ARandomPowerupGoesOnlyToAPlainChipAtRest) {
    Build(Rectangle(3, 1, false));
    Chip* a = field->GetNewSimpleChip({0, 0}, {}, 0);
    Chip* b = field->GetNewSimpleChip({1, 0}, {}, 1);
    // The stone is never made busy, so it is its kind that rules it out.
    field->GetNewStone({2, 0}, {});
    a->SetBusy(true);
    b->SetBusy(true);
    EXPECT_EQ(field->AddPowerup("SimpleBomb"), nullptr);
    EXPECT_EQ(Slot::GetSlot({0, 0})->chip(), a);
    EXPECT_EQ(Slot::GetSlot({1, 0})->chip(), b);

    // This leaves one candidate, so the random choice has a known result whatever the seed.
    b->SetBusy(false);
    Chip* bomb = field->AddPowerup("SimpleBomb");
    ASSERT_TRUE(bomb);
    EXPECT_EQ(Slot::GetSlot({1, 0})->chip(), bomb);
    EXPECT_EQ(bomb->id, 1);
}

// --- the level start --------------------------------------------------------------------------

TEST_F(FieldBuild, StartingALevelTakesALifeBuildsTheBoardAndStartsTheSession) {
    // A profile keeper that is not woken: the test hands it the profile.
    engine::GameObject* keeper = scene.CreateGameObject("Profile");
    // Switched off before the component is added, so the keeper does not wake; for the same reason
    // the test sets main itself.
    keeper->SetActive(false);
    ProfileAssistant* profiles = keeper->AddComponent<ProfileAssistant>();
    ProfileAssistant::main = profiles;
    profiles->local_profile.emplace();
    (*profiles->local_profile)["life"] = 3;

    engine::GameObject* intro = scene.CreateGameObject("Intro");
    intro->SetActive(false);
    field->OnIntro = intro;

    std::vector<std::string> pages;
    // The busy link answers true five times, for 5 down to 1, and false from the sixth call on.
    int animating = 5;
    engine::Vector3 camera;
    Stage::links.showPage = [&](const std::string& p) { pages.push_back(p); };
    Stage::links.busy = [&] { return animating-- > 0; };
    FieldAssistant::links.placeGameCamera = [&](engine::Vector3 at) { camera = at; };

    auto profile = Rectangle(2, 2);
    profile->level = 1;
    // StartLevel takes no level as an argument, so the current one has to be set first.
    LevelProfile::main = profile;
    // A score and a running session stand in for a level just played; both must be cleared before
    // the new board is built.
    session->score = 70;
    session->isPlaying = true;
    field->StartLevel();
    EXPECT_EQ(pages, std::vector<std::string>{"Loading"});
    EXPECT_EQ((*profiles->local_profile)["life"], 3) << "the life goes once the panels are still";

    // Six frames outlast the five busy answers, so the life is taken while the board is not yet
    // ready and the session is still off.
    Frame(6);
    EXPECT_EQ((*profiles->local_profile)["life"], 2);
    EXPECT_FALSE(session->enabled());
    EXPECT_FALSE(session->isPlaying);
    EXPECT_EQ(session->score, 0);

    // The session is switched on again when the board is complete, which makes it the sign to wait
    // for; ten seconds of game time are the limit.
    ASSERT_TRUE(RunUntil([&] { return session->enabled(); }, 10));
    EXPECT_TRUE(session->isPlaying);
    EXPECT_EQ(session->eventCount, 1);
    EXPECT_EQ(session->movesCount, profile->limit + 20);
    EXPECT_EQ(Slot::all.size(), 4u);
    EXPECT_TRUE(intro->activeSelf());
    EXPECT_EQ(camera, engine::Vector3(0, 20, -10));

    field->CloseIntro();
    EXPECT_FALSE(intro->activeSelf());
}
