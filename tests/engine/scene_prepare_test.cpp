// A scene file read once and kept (for the many runs of `dewdrop simulate`) must load
// exactly as a fresh read would, and must never stand in for a file or templates that
// changed since.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/component_registry.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/templates.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct PrepMarker : Component {
    std::string label;
    Ref<GameObject> other;
    bool otherSetInAwake = false;
    template <typename V>
    void Fields(V& v) {
        v("label", label);
        v("other", other);
    }
    void Awake() override { otherSetInAwake = static_cast<bool>(other); }
    const char* typeName() const override { return "PrepMarker"; }
};

}  // namespace

DEWDROP_COMPONENT(PrepMarker)

namespace {

class PreparedScenes : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot = Resources::root();
        root = fs::temp_directory_path() / ("dewdrop-prepare-" + std::to_string(getpid()));
        fs::create_directories(root / "scenes");
        Resources::SetRoot(root);
        Templates::Clear();
    }
    void TearDown() override {
        SceneLoader::ForgetPrepared();
        Templates::Clear();
        Resources::SetRoot(previousRoot);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void WriteScene(const std::string& json) {
        std::ofstream(root / "scenes" / "0_only.json", std::ios::trunc) << json;
    }
    // The label of the marker on the object of that name, "" when there is none.
    static std::string Label(Scene& scene, const std::string& name) {
        GameObject* object = scene.Find(name);
        auto* marker = object ? object->GetComponent<PrepMarker>() : nullptr;
        return marker ? marker->label : "";
    }

    fs::path previousRoot, root;
    ContentErrors errors;
};

TEST_F(PreparedScenes, EveryLoadOfAPreparedSceneMakesTheWholeSceneAfresh) {
    WriteScene(R"({"objects": [
        {"name": "A", "components": [{"type": "PrepMarker", "label": "one", "other": "/B"}]},
        {"name": "B", "components": [{"type": "PrepMarker", "label": "two"}]}]})");
    ASSERT_TRUE(SceneLoader::Prepare(0, errors)) << errors.ToString();
    for (int load = 0; load < 2; ++load) {
        Scene scene;
        ASSERT_TRUE(SceneLoader::Load(0, scene, errors)) << errors.ToString();
        EXPECT_EQ(Label(scene, "A"), "one");
        EXPECT_EQ(Label(scene, "B"), "two");
        auto* a = scene.Find("A")->GetComponent<PrepMarker>();
        // The reference across roots points into this scene and was set before Awake.
        EXPECT_TRUE(a->otherSetInAwake);
        EXPECT_EQ(a->other.get(), scene.Find("B"));
    }
}

TEST_F(PreparedScenes, ErrorsOfAPreparedSceneAreReportedByEveryLoad) {
    WriteScene(R"({"objects": [{"name": "A", "components": [{"type": "NoSuchPart"}]}]})");
    EXPECT_FALSE(SceneLoader::Prepare(0, errors));
    ASSERT_EQ(errors.list().size(), 1u) << errors.ToString();
    for (int load = 0; load < 2; ++load) {
        Scene scene;
        ContentErrors again;
        EXPECT_FALSE(SceneLoader::Load(0, scene, again));
        EXPECT_EQ(again.ToString(), errors.ToString());
        EXPECT_TRUE(scene.Find("A"));  // what could be read is still made
    }
}

TEST_F(PreparedScenes, AChangedFileOrChangedTemplatesAreReadAgain) {
    WriteScene(R"({"objects": [{"template": "Flower", "name": "A"}]})");
    SceneLoader::Prepare(0, errors);
    ASSERT_TRUE(errors.hasErrors());  // no template "Flower" yet

    // The template arrives after the scene was prepared: the load places it.
    ContentErrors templateErrors;
    Templates::LoadText(R"({"templates": [{"name": "Flower",
        "components": [{"type": "PrepMarker", "label": "petal"}]}]})",
                        "flower.json", templateErrors);
    ASSERT_FALSE(templateErrors.hasErrors()) << templateErrors.ToString();
    {
        Scene scene;
        ContentErrors now;
        EXPECT_TRUE(SceneLoader::Load(0, scene, now)) << now.ToString();
        EXPECT_EQ(Label(scene, "A"), "petal");
    }

    // The file is rewritten after it was prepared: the load reads the new text.
    SceneLoader::Prepare(0, errors);
    WriteScene(
        R"({"objects": [{"name": "C", "components": [{"type": "PrepMarker", "label": "new"}]}]})");
    Scene scene;
    ContentErrors now;
    EXPECT_TRUE(SceneLoader::Load(0, scene, now)) << now.ToString();
    EXPECT_EQ(Label(scene, "C"), "new");
    EXPECT_FALSE(scene.Find("A"));
}

}  // namespace
