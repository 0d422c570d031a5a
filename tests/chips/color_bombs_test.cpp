// Colour bombs and ultra colour bombs as the game's templates make them: what they answer,
// how each goes off, how they mix with other special chips, and that gravity waits for
// the plain colour bomb.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "../blockers/content_board.h"
#include "board/field_assistant.h"
#include "chips/color_bomb.h"
#include "chips/lightning.h"
#include "chips/ultra_color_bomb.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "special_chip_fixture.h"

using namespace board_test;

namespace {

// Stands in for the other special chips in mixes: a bomb that, once its creation event
// is over, notes its colour when it goes off and vanishes. Its template key names it
// "PartnerBomb" or "PartnerHeart" (each in every colour), as the kind field says.
class PartnerBomb : public chip_test::StandInBomb<IBomb> {
  public:
    static inline std::vector<int> fired;  // colour ids, in the order they went off
    std::string kind = "PartnerBomb";
    int32_t birth = 0;

    void Awake() override { birth = SessionAssistant::main->eventCount; }
    engine::Routine Destroying() override {
        Chip* c = chip();
        if (birth == SessionAssistant::main->eventCount) {
            c->destroying = false;
            co_return;
        }
        fired.push_back(c->id);
        c->ParentRemove();
        engine::Destroy(gameObject());
    }
    std::string GetChipType() override { return kind; }
    const char* typeName() const override { return "PartnerBomb"; }
    template <typename V>
    void Fields(V& v) {
        v("kind", kind);
    }
};

}  // namespace

DEWDROP_COMPONENT(PartnerBomb)

namespace {

const char* kColour[] = {"Red", "Green", "Blue", "Yellow", "Purple", "Orange"};

std::string PartnerTemplates() {
    auto one = [](const std::string& name, int id, const std::string& kind) {
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "Animation", "playAutomatically": false},
            {"type": "Chip", "id": )" +
               std::to_string(id) + R"(},
            {"type": "PartnerBomb", "kind": ")" +
               kind + R"("}]})";
    };
    std::string list;
    for (int i = 0; i < 6; ++i)
        for (const char* kind : {"PartnerBomb", "PartnerHeart"})
            list +=
                std::string(list.empty() ? "" : ",") + one(kind + std::string(kColour[i]), i, kind);
    return R"({"templates": [)" + list + "]}";
}

void LoadColourBombContent() {
    LoadGameContent();
    engine::ContentErrors errors;
    chip_test::LoadClipsOnce("ColorBombDestroying", "clips/color_bombs.json", errors);
    chip_test::LoadTemplatesOnce("ColorBombRed", "templates/color_bombs.json", errors);
    // The bolts.
    chip_test::LoadClipsOnce("LightningFadeOut", "clips/rainbow.json", errors);
    chip_test::LoadTemplatesOnce("Lightning", "templates/rainbow.json", errors);
    if (!engine::Templates::Has("PartnerBombRed"))
        engine::Templates::LoadText(PartnerTemplates(), "partners.json", errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
}

struct ColorBombs : ContentBoard {
    ColorBombs() {
        LoadColourBombContent();
        content->Initialize();  // the templates loaded above join the registry
        field = scene.CreateGameObject("Field")->AddComponent<FieldAssistant>();
        session->chipInfos = {{"SimpleChip", "SimpleChip", true, ""},
                              {"Stone", "Stone", false, ""},
                              {"Sugar", "Sugar", false, ""},
                              {"ColorBomb", "ColorBomb", true, ""},
                              {"UltraColorBomb", "UltraColorBomb", false, ""},
                              {"PartnerBomb", "PartnerBomb", true, ""},
                              {"PartnerHeart", "PartnerHeart", true, ""}};
        auto mix = [](const char* a, const char* b, const char* f) {
            return SessionAssistant::Mix{{a, b}, f};
        };
        session->mixes = {mix("ColorBomb", "PartnerBomb", "ColorMix"),
                          mix("ColorBomb", "UltraColorBomb", "ColorMix"),
                          mix("UltraColorBomb", "UltraColorBomb", "UltraColorMix"),
                          mix("UltraColorBomb", "PartnerBomb", "UltraColorMix"),
                          mix("UltraColorBomb", "PartnerHeart", "UltraColorMix")};
        PartnerBomb::fired.clear();
    }

    // A board of width × height cells for a level of `colours` colours.
    void Board(int width, int height, int colours) {
        LevelProfile::main->width = width;
        LevelProfile::main->height = height;
        LevelProfile::main->colorCount = colours;
        MakeGrid(width, height);
    }
    // Plain chips in every empty cell, coloured by `colour(x, y)`.
    template <typename F>
    void Fill(F colour) {
        for (int x = 0; x < LevelProfile::main->width; ++x)
            for (int y = 0; y < LevelProfile::main->height; ++y)
                if (!Slot::GetSlot(x, y)->chip())
                    Make(std::string("SimpleChip") + kColour[colour(x, y)], {x, y});
    }
    // The board's chips, by cell.
    std::map<std::pair<int, int>, engine::Ref<Chip>> Chips() const {
        std::map<std::pair<int, int>, engine::Ref<Chip>> out;
        for (const auto& entry : Slot::all)
            if (Chip* c = entry.second->chip()) out[{entry.first.x, entry.first.y}] = c;
        return out;
    }
    int Bolts() const { return static_cast<int>(scene.FindObjectsOfType<Lightning>().size()); }
    int BoltsFrom(const Chip* chip) const {
        int n = 0;
        for (Lightning* bolt : scene.FindObjectsOfType<Lightning>())
            if (bolt->start.get() == chip->gameObject()) ++n;
        return n;
    }
    int LiveOfKind(const std::string& kind) const {
        int n = 0;
        for (Chip* c : scene.FindObjectsOfType<Chip>())
            if (c->chipType == kind && !c->destroying) ++n;
        return n;
    }
    // Steps until `done` holds (at most `limit` frames); whether it did.
    template <typename F>
    bool RunUntil(F done, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    FieldAssistant* field = nullptr;
};

Slot* At(int x, int y) {
    return Slot::GetSlot(x, y);
}

}  // namespace

TEST_F(ColorBombs, EveryColourBombTemplateCarriesItsKindColourClipsAndValue) {
    Board(9, 9, 6);
    for (int i = 0; i < 6; ++i) {
        Chip* bomb = Make(std::string("ColorBomb") + kColour[i], {i, 0});
        ASSERT_TRUE(bomb);
        EXPECT_EQ(bomb->chipType, "ColorBomb");
        EXPECT_EQ(bomb->id, i);
        EXPECT_TRUE(bomb->IsMatcheble());
        for (const char* clip : {"Awake", "Hit", "Flashing", "Destroying"})
            EXPECT_TRUE(bomb->clips.count(clip)) << i << " " << clip;
    }
    Chip* ultra = Make("UltraColorBomb", {0, 1});
    ASSERT_TRUE(ultra);
    EXPECT_EQ(ultra->chipType, "UltraColorBomb");
    EXPECT_TRUE(ultra->IsUncolored());
    EXPECT_FALSE(ultra->IsMatcheble());
    for (const char* clip : {"Awake", "Hit", "Flashing", "Destroying"})
        EXPECT_TRUE(ultra->clips.count(clip)) << clip;
    EXPECT_EQ(CountOf("CreateColorBomb"), 7);

    // 81 cells shared among the colours: rounded for the colour bomb, whole cells only for
    // the ultra colour bomb.
    Chip* bomb = At(0, 0)->chip();
    struct Case {
        int colours, bomb, ultra;
    };
    for (Case c : {Case{6, 14, 13}, Case{2, 40, 40}, Case{5, 16, 16}, Case{0, 0, 0}}) {
        LevelProfile::main->colorCount = c.colours;
        EXPECT_EQ(bomb->GetPotencial(0), c.bomb) << c.colours;
        EXPECT_EQ(ultra->GetPotencial(0), c.ultra) << c.colours;
    }
}

TEST_F(ColorBombs, AColourBombStrikesItsColourThenClearsItInBoardOrderWhileNothingFalls) {
    // Red fills the even rows of a 4 × 6 board: twelve red chips besides the bomb, with
    // green and blue chips above every one of them.
    Board(4, 6, 3);
    Chip* bomb = Make("ColorBombRed", {3, 5});
    Fill([](int x, int y) { return y % 2 == 0 ? 0 : 1 + x % 2; });
    auto before = Chips();
    std::vector<std::pair<int, int>> reds;  // in board order: column by column, bottom up
    for (auto& [cell, chip] : before)
        if (chip->id == 0 && chip.get() != bomb) reds.push_back(cell);
    ASSERT_EQ(reds.size(), 12u);
    engine::Ref<Chip> greenAbove = At(0, 1)->chip();
    session->EventCounter();
    Settle();

    bomb->DestroyChip();
    EXPECT_TRUE(Chip::gravityBlockers.contains(bomb));
    // The bolts go out one by one before any chip goes.
    int lastBolts = Bolts(), strikeFrames = 0;
    while (Bolts() < 12 && strikeFrames < 120) {
        Frame();
        ++strikeFrames;
        EXPECT_LE(Bolts() - lastBolts, 1);
        lastBolts = Bolts();
        for (auto& cell : reds)
            EXPECT_FALSE(before[cell]->destroying);
    }
    EXPECT_EQ(Bolts(), 12);
    const engine::Color boltColour = bomb->GetComponent<ColorBomb>()->color;
    for (Lightning* bolt : scene.FindObjectsOfType<Lightning>()) {
        EXPECT_EQ(bolt->start.get(), bomb->gameObject());
        EXPECT_EQ(bolt->bend, 3);
        EXPECT_EQ(bolt->color.r, boltColour.r);
        EXPECT_EQ(bolt->color.g, boltColour.g);
    }
    EXPECT_GE(strikeFrames, 20);  // about 0.03 s apart

    // Then the chips go, one per step, in board order.
    std::map<std::pair<int, int>, int> wentAt;
    engine::Ref<Chip> ref(bomb);
    for (int frame = 0; frame < 300 && ref; ++frame) {
        for (auto& cell : reds)
            if (!wentAt.count(cell) && (!before[cell] || before[cell]->destroying))
                wentAt[cell] = frame;
        if (!Chip::gravityBlockers.empty()) {
            ASSERT_TRUE(greenAbove);
            EXPECT_EQ(greenAbove->slot.get(), At(0, 1));  // held in place over its empty cell
        }
        Frame();
    }
    EXPECT_FALSE(ref);
    ASSERT_EQ(wentAt.size(), 12u);
    for (size_t i = 1; i < reds.size(); ++i)
        EXPECT_LT(wentAt[reds[i - 1]], wentAt[reds[i]]) << i;
    EXPECT_EQ(session->score, 36);
    for (auto& [cell, chip] : before)
        if (chip && chip->id != 0) {
            EXPECT_FALSE(chip->destroying);
        }
    EXPECT_EQ(CountOf("ColorBombCrush"), 1);

    // Released, the chips above come down.
    EXPECT_TRUE(Chip::gravityBlockers.empty());
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(greenAbove->slot.get(), At(0, 0));
}

TEST_F(ColorBombs, ABombSetOffInTheEventThatMadeItStays) {
    Board(3, 1, 3);
    for (const char* key : {"ColorBombRed", "UltraColorBomb"}) {
        Chip* bomb = Make(key, {0, 0});
        Make("SimpleChipRed", {1, 0});
        Make("SimpleChipRed", {2, 0});
        bomb->DestroyChip();
        Frame(60);
        EXPECT_FALSE(bomb->destroying) << key;
        EXPECT_EQ(At(0, 0)->chip(), bomb) << key;
        EXPECT_FALSE(At(1, 0)->chip()->destroying) << key;
        EXPECT_EQ(BoltsFrom(bomb), 0) << key;
        EXPECT_TRUE(Chip::gravityBlockers.empty()) << key;

        session->EventCounter();
        bomb->DestroyChip();  // a later event: now it goes
        EXPECT_TRUE(RunUntil([&] { return !At(0, 0)->chip() && !At(2, 0)->chip(); })) << key;
        EXPECT_EQ(session->score, 6) << key;
        session->score = 0;
        Settle();
    }
}

TEST_F(ColorBombs, AnUltraColorBombClearsTheColourOfARandomPlainChipAndNoOther) {
    Board(4, 4, 3);
    std::set<int> colours;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        Chip* ultra = Make("UltraColorBomb", {0, 0});
        engine::Ref<Chip> stone = Make("Stone", {1, 0});
        Fill([](int x, int y) { return (x + 2 * y) % 3; });
        session->EventCounter();
        session->score = 0;
        session->countOfEachTargetCount = {9, 9, 9, 0, 0, 0};
        auto before = Chips();
        std::map<std::pair<int, int>, int> idOf;
        for (auto& [cell, chip] : before)
            idOf[cell] = chip->id;
        engine::Ref<Chip> ref(ultra);

        ultra->DestroyChip();  // a wave of another bomb reaches it
        EXPECT_TRUE(RunUntil([&] { return !ref; }));
        std::map<int, int> gone, kept;  // plain chips by colour
        for (auto& [cell, chip] : before)
            if (idOf[cell] >= 0 && chip.get() != ultra)
                (chip && !chip->destroying ? kept : gone)[idOf[cell]]++;
        ASSERT_EQ(gone.size(), 1u);  // one colour, all of it
        const int colour = gone.begin()->first;
        const int cleared = gone.begin()->second;
        colours.insert(colour);
        EXPECT_EQ(kept.count(colour), 0u);
        // Struck chips score 3 each; the stone breaks (and scores 10) when struck beside it.
        const bool stoneBroke = !stone || stone->destroying;
        EXPECT_EQ(session->score, 3 * cleared + (stoneBroke ? 10 : 0));
        Settle();
        // Only the chips of that colour count for its goal, not the bomb that borrowed it.
        EXPECT_EQ(session->countOfEachTargetCount[static_cast<size_t>(colour)], 9 - cleared);
        for (auto& entry : Slot::all)
            if (Chip* c = entry.second->chip()) scene.DestroyImmediate(c->gameObject());
    }
    EXPECT_GE(colours.size(), 2u);  // the colour differs from play to play
}

TEST_F(ColorBombs, AnUltraColorBombWithoutPlainChipsJustVanishes) {
    Board(3, 1, 3);
    Chip* ultra = Make("UltraColorBomb", {0, 0});
    Make("Stone", {1, 0});
    Make("ColorBombRed", {2, 0});
    session->EventCounter();
    engine::Ref<Chip> ref(ultra);
    ultra->DestroyChip();
    EXPECT_TRUE(RunUntil([&] { return !ref; }, 5));
    EXPECT_FALSE(At(1, 0)->chip()->destroying);
    EXPECT_FALSE(At(2, 0)->chip()->destroying);
    EXPECT_EQ(session->score, 0);
    EXPECT_EQ(Bolts(), 0);
}

namespace {

struct MixCase {
    const char* partner;
    // Colour mix: whether the new chips go off. Ultra colour mix: the colour id whose chips
    // change (the partner's), −2 for every chip.
    int rule;
};
void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.partner;
}

struct ColourMix : ColorBombs, ::testing::WithParamInterface<MixCase> {};
struct UltraColourMix : ColorBombs, ::testing::WithParamInterface<MixCase> {};

}  // namespace

TEST_P(ColourMix, TurnsOnePlainChipOfEachColourIntoThePartnersKind) {
    const bool setOff = GetParam().rule != 0;
    Board(5, 4, 3);
    Chip* bomb = Make("ColorBombRed", {0, 0});
    Chip* partner = Make(GetParam().partner, {1, 0});
    Fill([](int x, int y) { return (x + y) % 3; });
    session->EventCounter();
    Settle();
    const std::string partnerKind = partner->chipType;
    engine::Ref<Chip> ref(bomb);
    auto before = Chips();
    std::map<int, int> plainBefore;
    for (auto& [cell, chip] : before)
        if (chip->chipType == "SimpleChip") plainBefore[chip->id]++;

    session->MixChips(partner, bomb);  // the partner is dragged onto the bomb
    EXPECT_TRUE(partner->destroying);
    EXPECT_EQ(At(0, 0)->chip(), bomb);
    EXPECT_TRUE(Chip::gravityBlockers.contains(bomb));
    int maxBolts = 0;
    EXPECT_TRUE(RunUntil([&] {
        maxBolts = std::max(maxBolts, Bolts());
        if (ref && !ref->destroying) {
            EXPECT_TRUE(Chip::gravityBlockers.contains(bomb) || !ref->busy());
        }
        return !ref;
    }));
    EXPECT_TRUE(Chip::gravityBlockers.empty());
    EXPECT_EQ(maxBolts, 3);

    // One plain chip of each of the three colours made way for the partner's kind.
    std::map<int, int> plainAfter;
    for (auto& [cell, chip] : before)
        if (chip && chip->chipType == "SimpleChip" && !chip->destroying) plainAfter[chip->id]++;
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(plainAfter[id], plainBefore[id] - 1) << id;
    if (setOff) {
        EXPECT_EQ(PartnerBomb::fired, (std::vector<int>{0, 1, 2}));  // in colour order
        EXPECT_EQ(LiveOfKind(partnerKind), 0);
    } else {
        EXPECT_TRUE(PartnerBomb::fired.empty());
        EXPECT_EQ(LiveOfKind(partnerKind), 3);  // new ultra colour bombs stay on the board
    }
    // The colour bomb goes without going off, and the mix scores nothing of its own.
    EXPECT_EQ(session->score, 0);
    Settle();
}

INSTANTIATE_TEST_SUITE_P(ColorBombs, ColourMix,
                         ::testing::Values(MixCase{"PartnerBombGreen", 1},
                                           MixCase{"UltraColorBomb", 0}));

TEST_P(UltraColourMix, TurnsTheChipsOfAColourIntoThePartnersKindAndSetsThemOff) {
    const int rule = GetParam().rule;
    Board(5, 4, 3);
    Chip* ultra = Make("UltraColorBomb", {0, 0});
    Chip* partner = Make(GetParam().partner, {1, 0});
    engine::Ref<Chip> sugar = Make("Sugar", {2, 0});
    Chip* stone = Make("Stone", {4, 3});
    Fill([](int x, int y) { return (2 * x + y) % 3; });
    session->EventCounter();
    Settle();
    engine::Ref<Chip> ref(ultra), stoneRef(stone);
    auto before = Chips();
    std::map<std::pair<int, int>, int> idOf;
    std::vector<std::pair<int, int>> plain;  // in the order the board registered its cells
    for (auto& entry : Slot::all) {
        std::pair<int, int> cell{entry.first.x, entry.first.y};
        Chip* c = entry.second->chip();
        idOf[cell] = c->id;
        if (c->chipType == "SimpleChip") plain.push_back(cell);
    }

    session->MixChips(partner, ultra);
    std::map<std::pair<int, int>, int> wentAt;
    for (int frame = 0; frame < 900 && ref; ++frame) {
        for (auto& cell : plain)
            if (!wentAt.count(cell) && (!before[cell] || before[cell]->destroying))
                wentAt[cell] = frame;
        Frame();
    }
    EXPECT_FALSE(ref);
    Settle();

    std::set<int> goneColours;
    int gone = 0;
    for (auto& cell : plain)
        if (wentAt.count(cell)) {
            ++gone;
            goneColours.insert(idOf[cell]);
        }
    ASSERT_TRUE(sugar);  // neither turned into another kind nor destroyed
    EXPECT_FALSE(sugar->destroying);
    if (rule == -2) {
        EXPECT_EQ(gone, static_cast<int>(plain.size()));
        EXPECT_FALSE(stoneRef);
        // One chip at a time, in the board's order.
        for (size_t i = 1; i < plain.size(); ++i)
            EXPECT_LT(wentAt[plain[i - 1]], wentAt[plain[i]]) << i;
        EXPECT_TRUE(PartnerBomb::fired.empty());
        return;
    }
    ASSERT_EQ(goneColours.size(), 1u);
    const int colour = *goneColours.begin();
    EXPECT_EQ(colour, rule) << "the partner's colour";
    int ofColour = 0;
    for (auto& cell : plain)
        if (idOf[cell] == colour) ++ofColour;
    EXPECT_EQ(gone, ofColour);  // every chip of that colour, and no other
    // The new chips keep the colour of the chips they replace.
    EXPECT_EQ(PartnerBomb::fired, std::vector<int>(static_cast<size_t>(ofColour), colour));
    // Struck chips score 3 each; a stone beside them may break and score its own 10.
    EXPECT_EQ(session->score, 3 * ofColour + (stoneRef ? 0 : 10));
}

INSTANTIATE_TEST_SUITE_P(ColorBombs, UltraColourMix,
                         ::testing::Values(MixCase{"UltraColorBomb", -2},
                                           MixCase{"PartnerBombBlue", 2},
                                           MixCase{"PartnerHeartGreen", 1}));

TEST_F(ColorBombs, TheEndangeredChipsOfAColourBombAreItsColourInBoardOrder) {
    Board(4, 4, 3);
    session->colorMask = {3, 4, 5, 0, 1, 2};  // the level's colours show as the last three
    Chip* bomb = Make("ColorBombYellow", {1, 1});
    Chip* ultra = Make("UltraColorBomb", {2, 2});
    Make("PartnerBombYellow", {3, 3});
    Fill([](int x, int y) { return 3 + (x + y) % 3; });

    ChipList stack;
    bomb->GetDangeredChips(stack);
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.front().get(), bomb);
    std::vector<Chip*> expected;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            if (Chip* c = At(x, y)->chip(); c != bomb && c->id == 3) expected.push_back(c);
    ASSERT_EQ(stack.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(stack[i + 1].get(), expected[i]) << i;
    bomb->GetDangeredChips(stack);  // already there: nothing more
    EXPECT_EQ(stack.size(), expected.size() + 1);

    // The ultra colour bomb's estimate takes one of the level's colours at random.
    std::set<int> seen;
    for (int i = 0; i < 30; ++i) {
        ChipList s;
        ultra->GetDangeredChips(s);
        ASSERT_GE(s.size(), 2u);  // a colour on the board, never one the level lacks
        EXPECT_EQ(s.front().get(), ultra);
        int colour = s[1]->id;
        seen.insert(colour);
        int ofColour = 0;
        for (auto& entry : Slot::all)
            if (Chip* c = entry.second->chip(); c && c->id == colour) ++ofColour;
        EXPECT_EQ(static_cast<int>(s.size()), 1 + ofColour);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}
