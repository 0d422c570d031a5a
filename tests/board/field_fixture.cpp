/*
 * Builds whole boards for tests, stepping the engine by hand. The constructor loads the templates
 * before it creates the content registry, the session and the field assistant. A test then passes
 * a level to Build, which runs the field assistant's routine frame by frame with the session off,
 * and may call Play to let gravity and generators act. Game time advances in Frame, which Build
 * and RunUntil call too, so a run does not depend on the real clock.
 */
#include "field_fixture.h"

#include "board/content_assistant.h"
#include "board/slot_gravity.h"
#include "engine/animation_clip.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "engine/time.h"

namespace field_test {

DEWDROP_COMPONENT(FieldTestKind)
DEWDROP_COMPONENT(FieldTestBlock)

namespace {

// Chips of every colour for the plain and the bomb kind, stones, sugar drops, two
// blockers, the two jellies and jam.
std::string TestTemplates() {
    std::string out = R"({"templates": [)";
    // Six colours times two kinds give twelve entries, each named by its kind and colour. Each
    // ends with a comma, which the JSON needs because the stone's entry follows the last of them.
    for (int id = 0; id < 6; ++id)
        for (const char* kind : {"SimpleChip", "SimpleBomb"})
            out += std::string(R"({"name": ")") + kind + Chip::chipTypes[id] +
                   R"(", "components": [{"type": "FieldTestKind", "kind": ")" + kind +
                   R"("}, {"type": "Chip", "id": )" + std::to_string(id) + "}]},";
    out += R"(
        {"name": "Stone", "components": [{"type": "FieldTestKind", "kind": "Stone"},
                                         {"type": "Chip", "id": -1}]},
        {"name": "Sugar", "components": [{"type": "FieldTestKind", "kind": "Sugar"},
                                         {"type": "Chip", "id": -1, "destroyable": false},
                                         {"type": "SugarChip"}]},
        {"name": "Block", "components": [{"type": "FieldTestBlock"}]},
        {"name": "Cage", "components": [{"type": "FieldTestBlock", "containsChip": true}]},
        {"name": "SingleLayerJelly", "components": [{"type": "Jelly"}]},
        {"name": "Jelly", "components": [{"type": "Jelly"}]},
        {"name": "Jam", "components": [{"type": "Jam"}]} ]})";
    return out;
}

}  // namespace

std::shared_ptr<LevelProfile> Rectangle(int width, int height, bool generators) {
    auto profile = std::make_shared<LevelProfile>();
    profile->width = width;
    profile->height = height;
    profile->colorCount = 4;
    // Cells go in from the top row down: a 2 by 2 level lists (0, 1), (1, 1), (0, 0), (1, 0).
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            SlotSettings s(x, y);
            s.generator = generators && y == height - 1;
            profile->slots->push_back(s);
        }
    return profile;
}

SlotSettings& CellOf(LevelProfile& profile, int2 c) {
    for (SlotSettings& s : *profile.slots)
        if (s.position == c) return s;
    // ADD_FAILURE does not stop the test, so some reference still has to be returned; the first
    // cell serves, which needs a level with at least one.
    ADD_FAILURE() << "no cell " << c.ToString();
    return profile.slots->front();
}

FieldFixture::FieldFixture() {
    engine::Time::Reset();
    // A fixed seed repeats the same random colours in every run.
    engine::Random::InitState(11);
    engine::Templates::Clear();
    engine::ContentErrors errors;
    // The board's clips stay loaded: another file's copy of them would be a duplicate.
    if (!engine::AnimationClips::Find("GeneratorSway"))
        engine::AnimationClips::LoadFile(engine::Resources::Path("clips/board.json"), errors);
    engine::Templates::LoadFile(engine::Resources::Path("templates/board.json"), errors);
    engine::Templates::LoadText(TestTemplates(), "field_test.json", errors);
    EXPECT_FALSE(errors.hasErrors()) << errors.ToString();

    scene.CreateGameObject("Content")->AddComponent<ContentAssistant>();
    session = scene.CreateGameObject("Session")->AddComponent<SessionAssistant>();
    session->chipInfos = {{"SimpleChip", "SimpleChip", true, ""},
                          {"Stone", "Stone", false, ""},
                          {"Sugar", "Sugar", false, ""},
                          {"SimpleBomb", "SimpleBomb", true, ""}};
    field = scene.CreateGameObject("Field")->AddComponent<FieldAssistant>();
}

FieldFixture::~FieldFixture() {
    // A test may have hung a lambda here that captures its locals by reference, so the links are
    // emptied before a later test could call it.
    FieldAssistant::links = {};
    engine::Templates::Clear();
}

void FieldFixture::Build(std::shared_ptr<LevelProfile> profile) {
    LevelProfile::main = std::move(profile);
    // As at a level start: nothing plays on a half-built board.
    session->SetEnabled(false);
    SessionAssistant::Reset();
    engine::RoutineHandle building = field->StartRoutine(field->CreateField());
    // One frame per cell, per wall and per wall picture, and two seconds.
    for (int i = 0; i < 2000 && !building.done(); ++i)
        Frame();
    // After 2000 frames, about 33 seconds of game time, an unfinished build fails here instead of
    // hanging the run.
    ASSERT_TRUE(building.done()) << "the board was not complete";
}

// The board alone: the session starts, but its routines (matching, hints, shuffles, the
// end of the level) are stopped again, so only gravity and generators act.
void FieldFixture::Play() {
    session->SetEnabled(true);
    session->StartSession(LevelProfile::main->target, LevelProfile::main->limitation);
    session->StopAllRoutines();
}

void FieldFixture::Frame(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Time::Advance(kFrame);
        scene.Step();
    }
}

bool FieldFixture::RunUntil(const std::function<bool()>& done, float seconds) {
    float end = engine::Time::time + seconds;
    // The condition is asked before the time limit: no frame is spent when it already holds, and
    // the result of the last frame still counts.
    while (!done()) {
        if (engine::Time::time >= end) return false;
        Frame();
    }
    return true;
}

bool FieldFixture::BoardIsFull() {
    for (auto& [coord, ref] : Slot::all) {
        Slot* s = ref.get();
        // Blocked cells are passed over even when their blocker keeps a chip, so a caged chip may
        // be missing or moving.
        if (!s || s->block) continue;
        Chip* chip = s->chip();
        // A falling chip already belongs to its cell, so its position has to match the cell's as
        // well.
        if (!chip || !(chip->transform()->position() == s->transform()->position())) return false;
    }
    return true;
}

bool FieldFixture::BoardIsQuiet() {
    return Chip::busyList.empty();
}

int FieldFixture::CountObjects(engine::Scene& scene, const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : scene.objects())
        if (o->name == name) ++n;
    return n;
}

}  // namespace field_test
