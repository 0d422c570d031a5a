/*
 * Builds a four by four board with a camera, pages, a profile and stock, and plays it with
 * simulated mouse input. The constructor clears the global input and preferences, loads the
 * templates, lays the board and adds the control and the pages, then runs a few frames before it
 * writes the stock. Tap and Swipe turn a cell into a screen point through the camera, and Run
 * moves the game on afterwards. The destructor resets the shared state that would otherwise reach
 * the next test.
 */
#include "booster_fixture.h"

#include <memory>

#include "engine/animation_clip.h"
#include "engine/input.h"
#include "engine/physics2d.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile.h"
#include "progression/user_profile_utils.h"
#include "ui/cpanel.h"

namespace booster_test {

using engine::Input;

namespace {

// The special kinds the magic finger adds to the tests' factory.
void LoadFingerKinds() {
    std::string text = R"({"templates": [)";
    // One template for each kind and each of the six ids, twelve in all, named by the kind
    // followed by the chip type of that id.
    for (const char* kind : {"ColorBomb", "RainbowHeart"})
        for (int id = 0; id < 6; ++id)
            text += std::string(R"({"name": ")") + kind + Chip::chipTypes[id] +
                    R"(", "components": [{"type": "SpecialTestKind", "kind": ")" + kind +
                    R"("}, {"type": "Chip", "id": )" + std::to_string(id) + "}]},";
    // Every entry ends with a comma, and the last one is overwritten by the closing bracket, since
    // JSON allows no trailing comma.
    text.back() = ']';
    text += "}";
    engine::ContentErrors errors;
    engine::Templates::LoadText(text, "booster_test.json", errors);
    if (!engine::AnimationClips::Find("SpoonScoop"))  // the library outlives a test
        engine::AnimationClips::LoadFile(engine::Resources::root() / "clips" / "boosters.json",
                                         errors);
    engine::Templates::LoadFile(engine::Resources::root() / "templates" / "boosters.json", errors);
    EXPECT_FALSE(errors.hasErrors()) << errors.ToString();
}

}  // namespace

BoosterFixture::BoosterFixture() {
    Input::Reset();
    engine::Screen::SetSize(540, 960);
    engine::Preferences::OpenInMemory();
    engine::Preferences::DeleteAll();
    engine::Preferences::SetInt(UserProfileUtils::firstPassKey, 1);

    LoadFingerKinds();
    ContentAssistant::main->Initialize();
    for (const char* kind : {"ColorBomb", "RainbowHeart"})
        session->chipInfos.push_back({kind, kind, true, ""});

    auto* eye = scene.CreateGameObject("Camera");
    eye->transform()->localPosition = {1.05f, 1.05f, -10};
    camera = eye->AddComponent<engine::Camera>();
    Lay({"RGBY", "GBYR", "BYRG", "YRGB"});
    // Taps find a cell by its collider. These belong to the cells just laid, so a test that lays
    // the board anew and then taps has to add them again.
    for (auto& [coord, ref] : Slot::all)
        ref->gameObject()->AddComponent<engine::BoxCollider2D>()->size = {0.7f, 0.7f};
    control = scene.CreateGameObject("Control")->AddComponent<ControlAssistant>();

    auto* uiObject = scene.CreateGameObject("UI");
    ui = uiObject->AddComponent<UIAssistant>();
    for (const char* name : {"Field", "Booster", "Store"}) {
        ::Page page;
        page.name = name;
        page.default_page = std::string(name) == "Field";
        ui->pages.push_back(page);
    }
    scene.CreateGameObject("Profile")->AddComponent<ProfileAssistant>();
    // The stock below must wait for these frames, because profile() reaches into what they load.
    Run(0.05f);  // the pages show the field, the profile is read
    for (const char* id : {"spoon", "finger", "hand", "shaker"})
        profile()[id] = 3;
}

BoosterFixture::~BoosterFixture() {
    Input::Reset();
    // The swap handler is static and boosters replace it. An empty one that captures nothing keeps
    // the next test from calling into objects of this one.
    ControlAssistant::swap = [](Chip*, Side) {};
    engine::Preferences::DeleteAll();
}

void BoosterFixture::Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
        Input::NewFrame();
        Frame();
    }
}

void BoosterFixture::Tap(int x, int y) {
    const engine::Vector2 at = camera->WorldToScreenPoint(At(x, y)->transform()->position()).xy();
    // Press and release fall in separate frames at the same point, so the control sees a click and
    // not a drag.
    Input::NewFrame();
    Input::OnMouseButton(0, true, at);
    Frame();
    Input::NewFrame();
    Input::OnMouseButton(0, false, at);
    Frame();
}

void BoosterFixture::Swipe(int x, int y, engine::Vector2 by) {
    Drag(camera->WorldToScreenPoint(At(x, y)->transform()->position()).xy(), by);
}

UserProfile& BoosterFixture::profile() {
    return *ProfileAssistant::main->local_profile;
}

int BoosterFixture::Count(const std::string& id) {
    return profile()[id];
}

BoosterButton* BoosterFixture::MakeButton(const std::string& item, const std::string& logic,
                                          BoosterButtonType type, const std::string& value) {
    auto* o = scene.CreateGameObject("Button_" + item);
    // The Button comes first, as the booster button works through it. The fields are filled before
    // Attach, so the component is complete when it joins the object, which then owns it.
    o->AddComponent<engine::Button>();
    auto made = std::make_unique<BoosterButton>();
    made->boosterItemId = item;
    made->logic_content = logic;
    made->type = type;
    made->value = value;
    return static_cast<BoosterButton*>(o->Attach(std::move(made), true));
}

engine::GameObject* BoosterFixture::Logic(const std::string& name) const {
    return scene.Find(name);
}

}  // namespace booster_test
