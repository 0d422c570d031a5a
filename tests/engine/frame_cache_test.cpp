// What a frame keeps from the last one so that a board at rest costs little: each sprite's
// picture, where it stood and the quads it added. Each of these must follow a
// change the moment it is made.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_source.h"
#include "engine/scene.h"
#include "engine/time.h"

using namespace engine;

namespace {
ImageRef Solid(uint8_t r, uint8_t g, uint8_t b) {
    auto img = std::make_shared<SpriteImage>();
    img->width = img->height = 8;
    for (int i = 0; i < 64; ++i)
        img->rgba.insert(img->rgba.end(), {r, g, b, 255});
    return img;
}

void Register(const std::string& name, ImageRef image, Vector2 size = {1, 1}) {
    SpriteInfo info;
    info.name = name;
    info.size = size;
    SpriteSource::Register(info, std::move(image));
}

// One sprite under a parent, seen by a camera at 100 pixels per world unit.
class SpriteMemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Screen::SetSize(540, 960);
        Register("memo_red", Solid(255, 0, 0));
        Register("memo_green", Solid(0, 255, 0), {2, 1});
        GameObject* cam = scene.CreateGameObject("Camera");
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 4.8f;
        parent = scene.CreateGameObject("parent")->transform();
        GameObject* o = scene.CreateGameObject("sprite", parent);
        sprite = o->AddComponent<SpriteRenderer>();
        sprite->sprite = "memo_red";
    }
    void TearDown() override {
        SpriteSource::Unregister("memo_red");
        SpriteSource::Unregister("memo_green");
    }
    // The sprite's one quad in this frame.
    const DrawItem& Frame() {
        SceneRenderer::BuildDrawList(scene, list, 540, 960);
        const DrawItem* found = nullptr;
        for (const DrawItem& item : list.items)
            if (item.source == sprite) found = &item;
        EXPECT_NE(found, nullptr);
        static const DrawItem none;
        return found ? *found : none;
    }
    static std::array<uint8_t, 3> Pixel(const DrawItem& item) {
        if (!item.image || item.image->rgba.size() < 3) return {0, 0, 0};
        return {item.image->rgba[0], item.image->rgba[1], item.image->rgba[2]};
    }
    Scene scene;
    DrawList list;
    Camera* camera = nullptr;
    Transform* parent = nullptr;
    SpriteRenderer* sprite = nullptr;
};
}  // namespace

TEST_F(SpriteMemoTest, ANewNameOrANewPictureUnderTheNameIsDrawn) {
    EXPECT_EQ(Pixel(Frame()), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(Frame()), (std::array<uint8_t, 3>{255, 0, 0}));
    sprite->sprite = "memo_green";
    const DrawItem& green = Frame();
    EXPECT_EQ(Pixel(green), (std::array<uint8_t, 3>{0, 255, 0}));
    EXPECT_FLOAT_EQ(green.v[2].position.x - green.v[0].position.x, 200);  // its own size
    // The same name with another picture registered under it.
    Register("memo_green", Solid(0, 0, 255));
    EXPECT_EQ(Pixel(Frame()), (std::array<uint8_t, 3>{0, 0, 255}));
    // A name nothing is registered under draws nothing.
    SpriteSource::Unregister("memo_green");
    SceneRenderer::BuildDrawList(scene, list, 540, 960);
    for (const DrawItem& item : list.items)
        EXPECT_NE(item.source, sprite);
}

TEST_F(SpriteMemoTest, KeptQuadsFollowTheParentTheCameraAndTheColour) {
    Vector2 at = Frame().v[0].position;
    EXPECT_EQ(Frame().v[0].position, at);
    // 100 pixels per world unit, screen y down.
    parent->localPosition = {1, 0.5f, 0};
    Vector2 moved = Frame().v[0].position;
    EXPECT_FLOAT_EQ(moved.x - at.x, 100);
    EXPECT_FLOAT_EQ(moved.y - at.y, -50);
    camera->transform()->localPosition = {1, 0, 0};
    EXPECT_FLOAT_EQ(Frame().v[0].position.x, at.x);
    camera->orthographicSize = 2.4f;  // twice as near: the quad is twice as wide
    const DrawItem& near = Frame();
    EXPECT_FLOAT_EQ(near.v[2].position.x - near.v[0].position.x, 200);
    sprite->color = {1, 1, 1, 0.5f};
    EXPECT_FLOAT_EQ(Frame().v[0].color.a, 0.5f);
    parent->localScale = {2, 2, 1};
    const DrawItem& grown = Frame();
    EXPECT_FLOAT_EQ(grown.v[2].position.x - grown.v[0].position.x, 400);
}

// A sprite that kept its quads from the last frame draws where a sprite drawn for the first
// time on the same object does, after every change on the chain of transforms above it.
TEST_F(SpriteMemoTest, KeptQuadsFollowEveryChangeOnTheChainAbove) {
    Transform* top = scene.CreateGameObject("top")->transform();
    Transform* middle = scene.CreateGameObject("middle", top)->transform();
    parent->SetParent(middle, false);
    Transform* other = scene.CreateGameObject("other")->transform();
    top->localPosition = {1, 2, 0};
    middle->localPosition = {0.5f, -1, 0};
    middle->localRotation = 30;
    parent->localPosition = {0.25f, 0.75f, 1};
    other->localPosition = {-3, 4, 0};
    other->localScale = {2, 2, 1};
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"the top moves", [&] { top->localPosition.x += 0.5f; }},
        {"the top turns", [&] { top->localRotation = 45; }},
        {"the top grows",
         [&] {
             top->localScale = {1.5f, 0.5f, 1};
         }},
        {"the middle moves",
         [&] {
             middle->localPosition = {-2, 0.125f, 0};
         }},
        {"the middle turns back", [&] { middle->localRotation = 0; }},
        {"the middle flips", [&] { middle->localScale.x = -1; }},
        {"the parent moves", [&] { parent->localPosition.y -= 3; }},
        {"the parent turns", [&] { parent->localRotation = -90; }},
        {"the parent shrinks",
         [&] {
             parent->localScale = {0.5f, 0.5f, 1};
         }},
        {"the parent changes parent", [&] { parent->SetParent(other); }},
        {"its new parent moves",
         [&] {
             other->localPosition = {0, 3, 0};
         }},
        {"the parent goes to the root, keeping its local values",
         [&] { parent->SetParent(nullptr, false); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Frame();
        change.apply();
        auto* fresh = sprite->gameObject()->AddComponent<SpriteRenderer>();
        fresh->sprite = sprite->sprite;
        const DrawItem kept = Frame();
        const DrawItem* first = nullptr;
        for (const DrawItem& item : list.items)
            if (item.source == fresh) first = &item;
        ASSERT_NE(first, nullptr);
        for (size_t i = 0; i < kept.v.size(); ++i) {
            EXPECT_EQ(kept.v[i].position.x, first->v[i].position.x) << i;
            EXPECT_EQ(kept.v[i].position.y, first->v[i].position.y) << i;
        }
        fresh->SetEnabled(false);
    }
}
