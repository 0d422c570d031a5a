// The headless frame loop: stepping, running until a condition with a cap, scenes loaded
// by build index, and a scene change asked for by game code.
#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/headless/driver.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/templates.h"
#include "engine/time.h"

using namespace engine;

namespace {

struct DrvPage : Component {
    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "DrvPage"; }
};

// Asks for another scene after a few frames, as a loading screen does.
struct DrvSceneSwitch : Component {
    int afterFrames = 0;
    int buildIndex = 0;
    Ref<DrvPage> canvas;
    bool canvasSetInAwake = false;
    int frames = 0;
    template <typename V>
    void Fields(V& v) {
        v("afterFrames", afterFrames);
        v("buildIndex", buildIndex);
        v("canvas", canvas);
    }
    const char* typeName() const override { return "DrvSceneSwitch"; }
    void Awake() override { canvasSetInAwake = static_cast<bool>(canvas); }
    void Update() override {
        if (++frames == afterFrames) SceneLoader::LoadScene(buildIndex);
    }
};

}  // namespace

DEWDROP_COMPONENT(DrvPage)
DEWDROP_COMPONENT(DrvSceneSwitch)

namespace {

TEST(Driver, StepsFixedFramesAndRunUntilStopsAtItsCap) {
    headless::Driver driver;
    driver.StepSeconds(0.5f);
    EXPECT_EQ(driver.frames(), 30);
    EXPECT_NEAR(Time::time, 0.5f, 1e-5f);

    // A condition that never holds stops at the cap, in frame time even when paused.
    Time::timeScale = 0;
    EXPECT_FALSE(driver.RunUntil([] { return false; }, 2.0f));
    EXPECT_EQ(driver.frames(), 150);
    Time::timeScale = 1;

    // One that holds stops on the frame it first holds; one that holds already steps nothing.
    int64_t target = driver.frames() + 7;
    EXPECT_TRUE(driver.RunUntil([&] { return driver.frames() == target; }, 10.0f));
    EXPECT_EQ(driver.frames(), target);
    EXPECT_TRUE(driver.RunUntil([] { return true; }, 10.0f));
    EXPECT_EQ(driver.frames(), target);
}

class DriverScenes : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot = Resources::root();
        Resources::SetRoot(std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/engine/assets");
        Templates::Clear();
        LoadSharedContent(errors);
        ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
    }
    void TearDown() override {
        Templates::Clear();
        Resources::SetRoot(previousRoot);
    }
    std::filesystem::path previousRoot;
    ContentErrors errors;
};

TEST_F(DriverScenes, ASceneChangeAskedForByGameCodeReplacesTheSceneBetweenFrames) {
    headless::Driver driver;
    ASSERT_TRUE(driver.LoadScene(0, errors)) << errors.ToString();
    auto* loader = driver.scene().FindObjectOfType<DrvSceneSwitch>();
    ASSERT_TRUE(loader);
    // A reference across roots was set before the first Awake of the scene.
    EXPECT_TRUE(loader->canvasSetInAwake);
    EXPECT_EQ(loader->canvas.get(), driver.scene().Find("Canvas/Pages")->GetComponent<DrvPage>());

    Ref<DrvSceneSwitch> old(loader);
    driver.StepFrames(2);
    EXPECT_TRUE(driver.scene().Find("Managers"));
    driver.Step();
    EXPECT_FALSE(old);
    EXPECT_FALSE(driver.scene().Find("Managers"));
    EXPECT_TRUE(driver.scene().Find("Second"));
    EXPECT_FALSE(driver.sceneErrors().hasErrors());
}

TEST_F(DriverScenes, SceneErrorsNameTheFileAndPath) {
    headless::Driver driver;
    EXPECT_FALSE(driver.LoadScene(5, errors));
    EXPECT_FALSE(driver.LoadSceneText(
        R"({"objects": [{"name": "M", "components": [{"type": "DrvSceneSwitch", "canvas": "/Nowhere"}]},
                        {"template": "NoSuchTemplate"}]})",
        errors));
    ASSERT_EQ(errors.list().size(), 3u) << errors.ToString();
    EXPECT_TRUE(
        errors.list()[0].ToString().ends_with("scenes: no scene with build index 5 (there are 2)"));
    EXPECT_EQ(errors.list()[1].ToString(),
              "scene text: objects[0].components[0].canvas: no object at '/Nowhere' in this scene");
    EXPECT_EQ(errors.list()[2].ToString(),
              "scene text: objects[1].template: unknown template 'NoSuchTemplate'");
    // What could be read is still there.
    EXPECT_TRUE(driver.scene().Find("M"));
}

}  // namespace
