// The content registry hands out fresh, independent copies by key and nothing for keys it
// does not know.
#include <gtest/gtest.h>

#include "board/content_assistant.h"
#include "engine/headless/driver.h"
#include "engine/scene.h"
#include "engine/templates.h"

using namespace engine;

namespace {

// The value is 0 by default and 7 in the "Bead" template, so a copy that missed its authored data
// would not pass for a loaded one.
struct Marker : Component {
    int value = 0;
    template <typename V>
    void Fields(V& v) {
        v("value", value);
    }
    const char* typeName() const override { return "ContentMarker"; }
};

}  // namespace

// Template text finds the component by the name given here, "Marker", and not by the
// "ContentMarker" that typeName returns.
DEWDROP_COMPONENT(Marker)

namespace {

struct ContentFixture : ::testing::Test {
    ContentFixture() {
        // Templates are shared by the whole process, so leftovers of another test are dropped
        // first; the registry is later expected to hold exactly the two loaded here.
        Templates::Clear();
        ContentErrors errors;
        Templates::LoadText(R"({"templates": [
            {"name": "Bead", "components": [{"type": "Marker", "value": 7}]},
            {"name": "Plain"} ]})",
                            "content.json", errors);
        EXPECT_FALSE(errors.hasErrors()) << errors.ToString();
        registry = scene.CreateGameObject("Content")->AddComponent<ContentAssistant>();
    }
    ~ContentFixture() override { Templates::Clear(); }

    Scene scene;
    ContentAssistant* registry;
};

}  // namespace

TEST_F(ContentFixture, UnknownKeysGiveNothingFromEveryOperation) {
    size_t before = scene.objects().size();
    EXPECT_EQ(registry->GetTemplate("Nope"), nullptr);
    EXPECT_EQ(registry->GetTemplate<Marker>("Nope"), nullptr);
    EXPECT_EQ(registry->GetItem("Nope"), nullptr);
    EXPECT_EQ(registry->GetItem("Nope", Vector3(1, 2, 0)), nullptr);
    EXPECT_EQ(registry->GetItem<Marker>("Nope"), nullptr);
    EXPECT_EQ(registry->GetItem<Marker>("Nope", Vector3(1, 2, 0)), nullptr);
    // An unknown key must not leave a half-made object behind, which a null result alone would not
    // show.
    EXPECT_EQ(scene.objects().size(), before);
}

TEST_F(ContentFixture, EveryRequestMakesADistinctIndependentCopy) {
    Marker* a = registry->GetItem<Marker>("Bead");
    Marker* b = registry->GetItem<Marker>("Bead");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Writing to one copy would expose shared state: both its sibling and the template must still
    // read 7.
    a->value = 99;
    EXPECT_EQ(b->value, 7);
    EXPECT_EQ(registry->GetTemplate<Marker>("Bead")->value, 7);
    EXPECT_EQ(registry->GetItem<Marker>("Plain"), nullptr);  // copy exists, component does not
}

TEST_F(ContentFixture, PositionedCopiesLandThereAndOnlyTheUntypedFormSetsZObj) {
    GameObject* placed = registry->GetItem("Plain", Vector3(1, 2, 0));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->position(), Vector3(1, 2, 0));
    EXPECT_EQ(registry->zObj.get(), placed);
    Marker* typed = registry->GetItem<Marker>("Bead", Vector3(3, 4, 0));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->transform()->position(), Vector3(3, 4, 0));
    // The typed request came later, yet zObj still names the untyped copy, so zObj is not simply
    // the newest object.
    EXPECT_EQ(registry->zObj.get(), placed);
}

TEST_F(ContentFixture, ASecondRegistryLeavesTheFirstAsMain) {
    auto* second = scene.CreateGameObject("Content2")->AddComponent<ContentAssistant>();
    EXPECT_EQ(ContentAssistant::main.get(), registry);
    EXPECT_TRUE(second->content.empty());
    EXPECT_EQ(registry->content.size(), 2u);
    EXPECT_TRUE(second->stack);  // every registry makes its Stack object
    EXPECT_EQ(second->stack->name, "Stack");
}
