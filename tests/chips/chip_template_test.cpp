// Chips made from authored templates: the clip list is read, checked and played by name.
#include <gtest/gtest.h>

#include "../board/board_fixture.h"
#include "engine/component_registry.h"
#include "engine/templates.h"

using namespace board_test;

// Registers the test kind by name, so that the JSON templates below can ask for it with "type":
// "TestKind".
DEWDROP_COMPONENT(TestKind)

namespace {
using ChipTemplate = BoardFixture;
}

// Follows one template from text to a live chip: loading must report no errors before Instantiate
// is tried, because a rejected template would make the later failures misleading.
TEST_F(ChipTemplate, ChipFromATemplateKnowsItsColourKindAndClips) {
    engine::ContentErrors errors;
    engine::Templates::LoadText(R"({ "name": "TestChipBlue", "components": [
        { "type": "Animation" },
        { "type": "TestKind", "potential": 3 },
        { "type": "Chip", "id": 2, "destroyable": false,
          "clips_serialized": [ { "name": "Hit", "clip": "test_chip_hit" },
                                { "name": "Awake", "clip": "test_chip_awake" } ] } ] })",
                                "chips.json", errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
    MakeGrid(1, 1);

    engine::GameObject* o = engine::Templates::Instantiate("TestChipBlue", folder->transform());
    ASSERT_TRUE(o);
    auto* chip = o->GetComponent<Chip>();
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->id, 2);
    EXPECT_FALSE(chip->destroyable);
    EXPECT_EQ(chip->chipType, "SimpleChip");
    // The 3 comes from the TestKind entry of the template, so this shows that the chip finds the
    // kind on its own object.
    EXPECT_EQ(chip->GetPotencial(0), 3);
    EXPECT_EQ(chip->clips.size(), 2u);
    // Nothing here has called Play yet: the Awake clip starts as part of creating the chip.
    EXPECT_TRUE(chip->IsPlaying("Awake"));
    chip->Play("Hit");
    EXPECT_TRUE(chip->IsPlaying("Hit"));
}

TEST_F(ChipTemplate, RepeatedClipNamesMakeTheTemplateInvalid) {
    engine::ContentErrors errors;
    engine::Templates::LoadText(R"({ "name": "TestChipTwice", "components": [
        { "type": "Chip", "clips_serialized": [ { "name": "Hit", "clip": "test_chip_hit" },
                                                 { "name": "Hit", "clip": "test_chip_awake" } ] } ] })",
                                "chips.json", errors);
    ASSERT_TRUE(errors.hasErrors());
    // The index counts from zero, so the error points at the second entry, the one that repeats
    // the name. The two clips differ, so the shared name alone is enough to make the list invalid.
    EXPECT_NE(errors.ToString().find("clips_serialized[1].name"), std::string::npos)
        << errors.ToString();
}
