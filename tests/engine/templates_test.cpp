// Object templates: copies made from prototypes, references inside a copy, nested
// templates, and the content errors a template author can cause.
#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/templates.h"
#include "engine/time.h"

using namespace engine;

namespace {

// The plain end of a reference: TplMover's marker points at one of these. The awakes count is not
// handed to Fields, so content cannot set it and it tells only how often Awake ran on this
// instance.
struct TplMarker : Component {
    std::string label;
    int awakes = 0;
    template <typename V>
    void Fields(V& v) {
        v("label", label);
    }
    void Awake() override { ++awakes; }
    const char* typeName() const override { return "TplMarker"; }
};

// Not a Component but a plain value held in TplMover's list. It puts a reference inside a list
// element, so copying has to redirect references there as well as those that are direct fields.
struct TplStop {
    float at = 0;
    Ref<GameObject> mark;
    template <typename V>
    void Fields(V& v) {
        v("at", at);
        v("mark", mark);
    }
};

// Holds a reference in each form the tests need: to an object, to a component, and to an object
// from within a list of structs. The initial speed of 1 matters too:
// ABadTemplateStillGivesAUsableCopy expects it when the content gives an unusable speed.
struct TplMover : Component {
    float speed = 1;
    Ref<GameObject> target;
    Ref<TplMarker> marker;
    std::vector<TplStop> stops;
    // What Awake saw: references must already point into this copy.
    bool targetSetInAwake = false;
    int awakes = 0;
    // The strings are the keys used in the JSON and the last part of the path in an error. A key
    // not listed here is refused, as "sped" is in the error table.
    template <typename V>
    void Fields(V& v) {
        v("speed", speed);
        v("target", target);
        v("marker", marker);
        v("stops", stops);
    }
    void Awake() override {
        ++awakes;
        // Recorded here because a look after Instantiate returns could not tell a reference set
        // before Awake from one set just after it.
        targetSetInAwake = static_cast<bool>(target);
    }
    const char* typeName() const override { return "TplMover"; }
};

}  // namespace

// The JSON in these tests picks components by these names in "type"; a name with no registered
// component, such as "Nope", is reported as unknown.
DEWDROP_COMPONENT(TplMarker)
DEWDROP_COMPONENT(TplMover)

namespace {

const std::string kFixtures = std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/engine/templates";

// Templates is reached through static calls and outlives a single test, so it is emptied both
// before loading and after each test. The TemplateErrors tests do not use this fixture and have to
// call Clear themselves.
class TemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Templates::Clear();
        // The errors are kept, not asserted empty: the folder holds one deliberate duplicate,
        // which ADuplicateKeyIsReportedAndTheFirstWins reads from here.
        Templates::LoadFolder(kFixtures, errors);
    }
    void TearDown() override { Templates::Clear(); }
    ContentErrors errors;
    Scene scene;
};

TEST_F(TemplatesTest, CopiesAreIndependentAndTheirReferencesPointIntoThemselves) {
    GameObject* a = Templates::Instantiate("Walker");
    GameObject* b = Templates::Instantiate("Walker");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    auto* ma = a->GetComponent<TplMover>();
    auto* mb = b->GetComponent<TplMover>();
    Transform* bodyA = a->transform()->Find("Body");
    ASSERT_TRUE(ma && mb && bodyA);

    EXPECT_EQ(a->tag, "Unit");
    EXPECT_EQ(a->transform()->localPosition, Vector3(1, 2, 0));
    EXPECT_EQ(bodyA->localScale, Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(ma->speed, 2.5f);
    EXPECT_EQ(ma->target.get(), bodyA->gameObject());
    EXPECT_EQ(mb->target.get(), b->transform()->Find("Body")->gameObject());
    EXPECT_EQ(ma->marker.get(), bodyA->Find("Eye")->gameObject()->GetComponent<TplMarker>());
    ASSERT_EQ(ma->stops.size(), 1u);
    // Safe to index only because the ASSERT above ends the test when the list has another size.
    EXPECT_EQ(ma->stops[0].mark.get(), bodyA->gameObject());
    EXPECT_TRUE(ma->targetSetInAwake);
    EXPECT_EQ(ma->awakes, 1);

    // Changing one copy touches neither the other nor the prototype.
    ma->speed = 9;
    a->transform()->Find("Body")->gameObject()->GetComponent<TplMarker>()->label = "changed";
    EXPECT_FLOAT_EQ(mb->speed, 2.5f);
    // GetComponent by key reads the prototype itself and makes no copy, so 2.5 here, with a's
    // speed now at 9, shows that the write stayed in the copy.
    EXPECT_FLOAT_EQ(Templates::GetComponent<TplMover>("Walker")->speed, 2.5f);
    EXPECT_EQ(b->transform()->Find("Body")->gameObject()->GetComponent<TplMarker>()->label, "body");

    // Destroying a copy leaves the other whole.
    scene.DestroyImmediate(a);
    // From here on a, ma and bodyA point at destroyed objects and must not be used; only b's side
    // is checked.
    EXPECT_EQ(mb->target.get(), b->transform()->Find("Body")->gameObject());
    EXPECT_TRUE(Templates::Instantiate("Walker"));
}

TEST_F(TemplatesTest, InactiveObjectsOfACopyWakeOnlyWhenActivated) {
    GameObject* a = Templates::Instantiate("Walker");
    GameObject* hidden = a->transform()->Find("Hidden")->gameObject();
    auto* marker = hidden->GetComponent<TplMarker>();
    EXPECT_FALSE(hidden->activeInHierarchy());
    EXPECT_EQ(marker->awakes, 0);
    hidden->SetActive(true);
    // No frame is run in between, so the single Awake must have happened inside SetActive.
    EXPECT_EQ(marker->awakes, 1);
}

TEST_F(TemplatesTest, PlacedTemplatesTakeTheNodesOverridesAndResolveTheirOwnReferences) {
    GameObject* pair = Templates::Instantiate("Pair");
    ASSERT_TRUE(pair);
    Transform* left = pair->transform()->Find("Left");
    Transform* right = pair->transform()->Find("Right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->localPosition, Vector3(-1, 0, 0));
    EXPECT_EQ(left->gameObject()->tag, "Unit");  // not overridden
    // The outer reference goes through the placed copy; each copy's own stays inside it.
    EXPECT_EQ(pair->GetComponent<TplMover>()->target.get(), right->Find("Body")->gameObject());
    EXPECT_EQ(left->gameObject()->GetComponent<TplMover>()->target.get(),
              left->Find("Body")->gameObject());
}

TEST_F(TemplatesTest, ADuplicateKeyIsReportedAndTheFirstWins) {
    ASSERT_EQ(errors.list().size(), 1u) << errors.ToString();
    // The error belongs to the later definition and names the file of the earlier one. Both paths
    // start with kFixtures exactly as it was passed to LoadFolder.
    EXPECT_EQ(errors.list()[0].ToString(),
              kFixtures +
                  "/b_more.json: templates[0].name: template 'Walker' is already defined in " +
                  kFixtures + "/a_walkers.json");
    EXPECT_TRUE(Templates::GetComponent<TplMover>("Walker"));
    EXPECT_TRUE(Templates::Has("Stone"));
    // The order is that of definition, not of the alphabet, and the refused duplicate adds no
    // second Walker.
    EXPECT_EQ(Templates::Keys(), (std::vector<std::string>{"Walker", "Pair", "Stone"}));
    EXPECT_FALSE(Templates::Instantiate("NoSuchThing"));
    EXPECT_FALSE(Templates::GetComponent<TplMover>("NoSuchThing"));
}

TEST(TemplateErrors, NameTheFileAndTheJsonPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Indices in a path count from zero: the bad speed in the second template, first child, second
    // component is at templates[1].children[0].components[1].speed. Text that does not parse has
    // no such path and gets line:column instead: 2:16 is the brace after the stray comma, 2:29 the
    // first digit of 1e400.
    const Case cases[] = {
        {R"({"templates": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "t.json: templates[0].components[0].type: unknown component type 'Nope'"},
        {R"({"templates": [{"name": "A", "components": [{"type": "TplMover", "sped": 1}]}]})",
         "t.json: templates[0].components[0].sped: unknown field of TplMover"},
        {R"({"templates": [{"name": "A"}, {"name": "B", "children": [{"name": "C",
              "components": [{"type": "TplMarker"}, {"type": "TplMover", "speed": "fast"}]}]}]})",
         "t.json: templates[1].children[0].components[1].speed: expected a number"},
        {R"({"templates": [{"name": "A", "components": [{"type": "TplMover", "target": "Missing"}]}]})",
         "t.json: templates[0].components[0].target: no object at 'Missing' in this template"},
        {R"({"templates": [{"name": "A", "components": [{"type": "TplMover", "marker": ""}]}]})",
         "t.json: templates[0].components[0].marker: the root has no TplMarker"},
        {R"({"templates": [{"name": "A", "children": [{"template": "Nowhere"}]}]})",
         "t.json: templates[0].children[0].template: unknown template 'Nowhere'"},
        {R"({"templates": [{"name": "A", "children": [{"template": "A"}]}]})",
         "t.json: templates[0].children[0].template: 'A' contains 'A', which contains it"},
        {R"({"templates": [{"tag": "x"}]})",
         "t.json: templates[0].name: a template needs a name: it is the template's key"},
        {R"({"templates": [{"name": "A", "scale": "big"}]})",
         "t.json: templates[0].scale: expected a number, [x, y] or [x, y, z]"},
        {"{\"templates\": [\n  {\"name\": \"A\",}\n]}", "t.json: 2:16: not valid JSON"},
        // A number beyond every double is refused by the parser in another way.
        {"{\"templates\": [\n  {\"name\": \"A\", \"rotation\": 1e400}\n]}",
         "t.json: 2:29: not valid JSON (the number 1e400 is too large)"},
    };
    for (const Case& c : cases) {
        // Most cases reuse the key "A", which would be reported as a duplicate if the previous
        // case's templates were still there.
        Templates::Clear();
        ContentErrors errors;
        Templates::LoadText(c.json, "t.json", errors);
        // Exactly one error: a mistake must not set off follow-up reports.
        ASSERT_EQ(errors.list().size(), 1u) << c.json << "\n" << errors.ToString();
        // Only the start is compared, which leaves room for further detail after it, such as the
        // parser's own words.
        EXPECT_TRUE(errors.list()[0].ToString().starts_with(c.error)) << errors.ToString();
    }
    Templates::Clear();
}

TEST(TemplateErrors, ABadTemplateStillGivesAUsableCopy) {
    Templates::Clear();
    ContentErrors errors;
    Templates::LoadText(
        R"({"name": "A", "components": [{"type": "TplMover", "speed": "fast", "target": "X"},
                                                     {"type": "Nope"}]})",
        "t.json", errors);
    // One each for the speed, the target and the unknown type: loading goes on after an error and
    // reports the rest.
    EXPECT_EQ(errors.list().size(), 3u) << errors.ToString();
    // Instantiate takes no scene argument, yet its copies appear in the scene that exists at the
    // time, so one has to be created first.
    Scene scene;
    GameObject* a = Templates::Instantiate("A");
    ASSERT_TRUE(a);
    // The unknown component is dropped while the mover stays, with its default speed and an empty
    // target.
    ASSERT_EQ(a->components().size(), 1u);
    EXPECT_FLOAT_EQ(a->GetComponent<TplMover>()->speed, 1.0f);
    EXPECT_FALSE(a->GetComponent<TplMover>()->target);
    Templates::Clear();
}

// Placed twice inside itself, a template would make copies by the billion; the places where
// it contains itself, directly or through another template, are left out of each copy.
TEST(TemplateErrors, ATemplateInsideItselfIsLeftOutOfItsCopies) {
    Templates::Clear();
    ContentErrors errors;
    Templates::LoadText(R"({"templates": [
        {"name": "A", "children": [{"name": "Leaf"}, {"template": "A"}, {"template": "B"}]},
        {"name": "B", "children": [{"template": "A"}, {"template": "A"}, {"name": "Leaf"}]}]})",
                        "t.json", errors);
    EXPECT_TRUE(errors.hasErrors());
    Scene scene;
    GameObject* a = Templates::Instantiate("A");
    ASSERT_TRUE(a);
    // A: its leaf and one copy of B, whose own copies of A are left out.
    EXPECT_EQ(scene.objects().size(), 4u);
    // The four objects are A, A/Leaf, A/B and A/B/Leaf. Neither the A placed directly in A nor the
    // two placed in B leave an object behind.
    EXPECT_TRUE(scene.Find("A/Leaf"));
    EXPECT_TRUE(scene.Find("A/B/Leaf"));
    Templates::Clear();
}

// A page of the interface is a template the scene places, and it may name other objects of
// that scene by absolute path: the template alone cannot check the path, the scene that places
// it does, and the copy points at the scene's object.
TEST(TemplateErrors, AScenePlacedTemplateNamesSceneObjectsCheckedWhereItIsPlaced) {
    Templates::Clear();
    ContentErrors errors;
    // The leading slash makes a path start at the scene rather than at the template's root, so
    // loading the page alone reports nothing, although no Camera is in it.
    Templates::LoadText(R"({"name": "Page", "children": [{"name": "Body", "components": [
        {"type": "TplMover", "target": "/Camera", "marker": "/Camera"}]}]})",
                        "page.json", errors);
    EXPECT_FALSE(errors.hasErrors()) << errors.ToString();

    Scene scene;
    ContentErrors good;
    EXPECT_TRUE(SceneLoader::LoadText(R"({"objects": [
        {"name": "Camera", "components": [{"type": "TplMarker"}]},
        {"name": "Canvas", "children": [{"template": "Page"}]}]})",
                                      "good.json", scene, good))
        << good.ToString();
    auto* mover = scene.Find("Canvas/Page/Body")->GetComponent<TplMover>();
    ASSERT_TRUE(mover);
    EXPECT_EQ(mover->target.get(), scene.Find("Camera"));
    // The same path "/Camera" gives the object for target and its TplMarker for marker: the type
    // of the field decides what is looked up.
    EXPECT_EQ(mover->marker.get(), scene.Find("Camera")->GetComponent<TplMarker>());

    // The page loaded above is placed again, this time in a scene with no Camera, so the failure
    // comes from the scene and not from the template.
    Scene other;
    ContentErrors bad;
    EXPECT_FALSE(SceneLoader::LoadText(
        R"({"objects": [{"name": "Canvas", "children": [{"template": "Page"}]}]})", "bad.json",
        other, bad));
    // The message joins two paths: the node of the scene that places the page, then the field
    // inside the page. It is searched for within the whole text because marker names the same
    // absent object and may add a report of its own.
    EXPECT_NE(bad.ToString().find("bad.json: objects[0].children[0].template 'Page', "
                                  "children[0].components[0].target: no object at '/Camera' in "
                                  "this scene"),
              std::string::npos)
        << bad.ToString();
    Templates::Clear();
}

}  // namespace
