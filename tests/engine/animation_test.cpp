// Animation clips and the animation player: clip timing that game rules wait on, wrap
// modes, events, cross-fades, unscaled interface clips, the values handed to drawing
// components, and the content errors of clip files.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animatable.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/headless/driver.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/viewing.h"

using namespace engine;

namespace {

// Receives the clips' events and remembers the frame of each.
struct AnimProbe : Component {
    // Name and frame of each event in the order of arrival, so a test can check both the order and
    // the exact frame.
    std::vector<std::pair<std::string, int64_t>> got;
    // Changed only by events that carry a string; the others leave the earlier text in place.
    std::string lastArgument;
    // Starts as true, so a false proves that "Ended" arrived and found Grow already stopped.
    bool growPlayingWhenEnded = true;
    // Stays -1 until Wait has run to its end.
    int64_t waitEnded = -1;

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "AnimProbe"; }
    void Awake() override {
        // The lambda copies the pointer of the loop variable. That is enough, since string
        // literals live as long as the program.
        for (const char* name : {"Began", "Mid", "Ended", "Half", "Lap", "Start", "Turn"})
            RegisterMessage(name, [this, name](const std::any& arg) {
                got.emplace_back(name, Time::frameCount);
                // The pointer form of any_cast gives null for another type instead of throwing, so
                // an event without a text is harmless here.
                if (auto* text = std::any_cast<std::string>(&arg)) lastArgument = *text;
                // Asked from inside the event itself, because a check after the frame could not
                // tell whether the clip stopped before or after sending it.
                if (std::string(name) == "Ended")
                    growPlayingWhenEnded = GetComponent<Animation>()->IsPlaying("Grow");
            });
    }
    int Count(const std::string& name) const {
        return static_cast<int>(
            std::count_if(got.begin(), got.end(), [&](auto& g) { return g.first == name; }));
    }
    // Runs as a routine next to a clip, so that a test can compare the frame where the wait ends
    // with the frame where the clip ends.
    Routine Wait(float seconds) {
        co_await Seconds(seconds);
        waitEnded = Time::frameCount;
    }
};

// A drawing component as the renderers implement it.
struct AnimRenderer : Component, IAnimatable {
    // The value -1 marks a property that no clip has handed over yet; the tests expect values from
    // 0 to 0.875.
    float alpha = -1, green = -1;
    std::string sprite;
    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "AnimRenderer"; }
    // The return value tells the caller whether this component takes the property. Only alpha and
    // green are taken, and anything else is refused without a change.
    bool SetAnimatedProperty(AnimatedProperty property, float value) override {
        if (property == AnimatedProperty::Alpha)
            alpha = value;
        else if (property == AnimatedProperty::ColorG)
            green = value;
        else
            return false;
        return true;
    }
    bool SetAnimatedSprite(const std::string& name) override {
        sprite = name;
        return true;
    }
};

}  // namespace

// The scene text below names both components by type, so they have to be registered before a scene
// is loaded from it.
DEWDROP_COMPONENT(AnimProbe)
DEWDROP_COMPONENT(AnimRenderer)

namespace {

// Chip and Panel share the clip Grow, but Panel runs it on unscaled time. Swinger has a default
// clip and so starts without a Play call. Face and Swinger have children, because their clips
// drive objects below the one that holds the Animation.
const char* kScene = R"({ "objects": [
  { "name": "Chip", "components": [ { "type": "Animation", "clips": ["Grow", "Spin", "Hold", "Left", "Right"] },
                                    { "type": "AnimProbe" } ] },
  { "name": "Panel", "components": [ { "type": "Animation", "clips": ["Grow"], "useUnscaledTime": true },
                                     { "type": "AnimProbe" } ] },
  { "name": "Swinger", "components": [ { "type": "Animation", "clips": ["Swing"], "clip": "Swing" },
                                       { "type": "AnimProbe" } ],
    "children": [ { "name": "Arm" } ] },
  { "name": "Face", "components": [ { "type": "Animation", "clips": ["Fade"] } ],
    "children": [ { "name": "Body", "components": [ { "type": "AnimRenderer" } ] }, { "name": "Spark" } ] }
] })";

// The clip registry is shared by the whole program, so each test empties it before and after its
// run. The clips have to be loaded before the scene, whose Animation components refer to them by
// name.
class AnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AnimationClips::Clear();
        ContentErrors errors;
        AnimationClips::LoadFile(
            std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/engine/clips/test_clips.json",
            errors);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on half-loaded
        // clips or without a driver.
        ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
        driver = std::make_unique<headless::Driver>();
        ASSERT_TRUE(driver->LoadSceneText(kScene, errors)) << errors.ToString();
    }
    void TearDown() override {
        driver.reset();  // the scene goes before the clips it plays
        AnimationClips::Clear();
    }

    // These three helpers use the result of the lookup unchecked, so the path must name an object
    // of the scene that has the wanted component.
    GameObject* Object(const char* path) { return driver->scene().Find(path); }
    Animation* Anim(const char* path) { return Object(path)->GetComponent<Animation>(); }
    AnimProbe* Probe(const char* path) { return Object(path)->GetComponent<AnimProbe>(); }

    // Held by pointer so that TearDown can destroy the scene at a chosen moment, before the clips
    // are cleared.
    std::unique_ptr<headless::Driver> driver;
};

// Game rules wait for a clip by waiting for its length, so both must end in the same frame. Grow
// lasts 0.5 s, which is 30 frames of 1/60 s.
TEST_F(AnimationTest, AOnceClipEndsInTheFrameAWaitOfItsLengthEnds) {
    Animation* anim = Anim("Chip");
    AnimProbe* probe = Probe("Chip");
    Transform* t = Object("Chip")->transform();
    driver->Step();
    probe->StartRoutine(probe->Wait(0.5f));
    ASSERT_TRUE(anim->Play("Grow"));
    // Expected frames are counted from here. Play itself sends nothing: "Began" comes with the
    // next frame, played + 1.
    const int64_t played = Time::frameCount;

    // Fifteen frames are 0.25 s, half of the clip.
    driver->StepFrames(15);
    EXPECT_NEAR((*anim)["Grow"]->normalizedTime(), 0.5f, 1e-4f);
    // Now 29 of 30 frames have run. The clip must still play, with the scale at 29/30, so that an
    // end one frame early would show.
    driver->StepFrames(14);
    EXPECT_TRUE(anim->IsPlaying("Grow"));
    EXPECT_NEAR(t->localScale.x, 29 / 30.0f, 1e-4f);

    driver->Step();
    EXPECT_FALSE(anim->IsPlaying("Grow"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(t->localScale.x, 1.0f);  // posed at its very end
    EXPECT_EQ(probe->waitEnded, played + 30);
    // Each event once, in time order; the one on a frame boundary and the one at the end
    // included, and the end event already sees the clip stopped.
    using Got = std::vector<std::pair<std::string, int64_t>>;
    EXPECT_EQ(probe->got,
              (Got{{"Began", played + 1}, {"Mid", played + 15}, {"Ended", played + 30}}));
    EXPECT_EQ(probe->lastArgument, "half");
    EXPECT_FALSE(probe->growPlayingWhenEnded);

    // Another full clip length passes to show that a finished clip neither sends its events again
    // nor moves the object.
    driver->StepFrames(30);
    EXPECT_EQ(probe->got.size(), 3u);
    EXPECT_FLOAT_EQ(t->localScale.x, 1.0f);
    EXPECT_FALSE(anim->Play("NoSuchClip"));
    EXPECT_EQ((*anim)["NoSuchClip"], nullptr);
}

// Both clips have passes of one second, but the ping-pong needs two passes to return to its start.
// Its "Start" therefore comes every two seconds, while the loop's "Half" and "Lap" come every
// second.
TEST_F(AnimationTest, LoopAndPingPongSampleTheirPassesAndFireOncePerPass) {
    // Swinger started by itself when the scene loaded (its default clip); Spin starts now.
    Animation* spin = Anim("Chip");
    // Started before the first step, so both clips count their time from the same frame.
    spin->Play("Spin");
    Transform* arm = Object("Swinger/Arm")->transform();
    Transform* chip = Object("Chip")->transform();
    AnimProbe* swing = Probe("Swinger");
    AnimProbe* lap = Probe("Chip");
    // Expected state at one moment. The four counters are totals since the start, not the events
    // since the row before.
    struct Checkpoint {
        int frame;       // frames since the start
        float armX;      // smooth 0 -> 2 forwards, back again
        float rotation;  // linear 0 -> 360 per second
        int starts, turns, halves, laps;
    };
    // The row for frame 75, worked out: at 1.25 s the swing has come back to 0.75 of its pass, and
    // the smooth curve gives 2 * (3 * 0.75^2 - 2 * 0.75^3) = 1.6875. The spin has turned 450
    // degrees, which is 90 after a full turn.
    const Checkpoint table[] = {
        {30, 1.0f, 180, 1, 0, 1, 0},    // 0.5 s
        {60, 2.0f, 0, 1, 1, 1, 1},      // 1.0 s: turning point, lap end
        {75, 1.6875f, 90, 1, 1, 1, 1},  // 1.25 s: on the way back
        {120, 0.0f, 0, 2, 1, 2, 2},     // 2.0 s: back at the start
        {150, 1.0f, 180, 2, 1, 3, 2},   // 2.5 s: forwards again
        {180, 2.0f, 0, 2, 2, 3, 3},     // 3.0 s
    };
    // The table holds absolute frames, so each round steps only the difference to the row before,
    // for example 15 frames from 60 to 75.
    int frame = 0;
    for (const Checkpoint& c : table) {
        driver->StepFrames(c.frame - frame);
        frame = c.frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_NEAR(arm->localPosition.x, c.armX, 1e-3f);
        // Adding 1 before fmod and taking it off afterwards moves the wrap point away from zero. A
        // rotation of 359.99 then reads as -0.01 and passes as 0, instead of failing by almost a
        // full turn.
        EXPECT_NEAR(std::fmod(chip->localRotation + 1, 360.0f) - 1, c.rotation, 0.05f);
        EXPECT_EQ(swing->Count("Start"), c.starts);
        EXPECT_EQ(swing->Count("Turn"), c.turns);
        EXPECT_EQ(lap->Count("Half"), c.halves);
        EXPECT_EQ(lap->Count("Lap"), c.laps);
    }
    EXPECT_TRUE(Anim("Swinger")->IsPlaying("Swing"));
}

// Clamp differs from a once clip in that reaching the end does not stop it. It stays in the
// playing state until Stop is called, so code must not wait for isPlaying to turn false.
TEST_F(AnimationTest, AClampClipHoldsItsLastPoseAndKeepsPlaying) {
    Animation* anim = Anim("Chip");
    anim->Play("Hold");
    // Stepped keys do not blend: the value stays at 0 until the next key is reached, then jumps.
    driver->StepFrames(14);
    EXPECT_FLOAT_EQ(Object("Chip")->transform()->localPosition.y, 0.0f);  // stepped keys
    driver->StepFrames(60);
    EXPECT_FLOAT_EQ(Object("Chip")->transform()->localPosition.y, 7.0f);
    EXPECT_TRUE(anim->IsPlaying("Hold"));
    // The clip stands at its end for many frames here, yet its end event is sent just once.
    EXPECT_EQ(Probe("Chip")->Count("Ended"), 1);
    anim->Stop("Hold");
    EXPECT_FALSE(anim->isPlaying());
}

// Both clips count as playing during the fade, and the old one stops when the fade is over.
TEST_F(AnimationTest, CrossFadeBlendsIntoTheNewClipAndStopsTheOld) {
    Animation* anim = Anim("Chip");
    Transform* t = Object("Chip")->transform();
    anim->Play("Left");
    driver->Step();
    ASSERT_TRUE(anim->CrossFade("Right", 0.5f));
    // Half of the 30 fade frames have passed, so x stands at 5, midway to the 10 it reaches once
    // Right plays alone.
    driver->StepFrames(15);
    EXPECT_NEAR(t->localPosition.x, 5.0f, 1e-3f);
    EXPECT_TRUE(anim->IsPlaying("Left"));
    EXPECT_TRUE(anim->IsPlaying("Right"));
    driver->StepFrames(15);
    EXPECT_NEAR(t->localPosition.x, 10.0f, 1e-4f);
    EXPECT_FALSE(anim->IsPlaying("Left"));
    EXPECT_TRUE(anim->IsPlaying("Right"));
    // Fading to the clip that plays already does not restart it.
    float time = (*anim)["Right"]->time;
    // Compared without a step in between, so a restart would show at once as a time of 0.
    anim->CrossFade("Right", 0.2f);
    EXPECT_FLOAT_EQ((*anim)["Right"]->time, time);
}

TEST_F(AnimationTest, UnscaledClipsRunWhileTheGameIsPausedAndScaledOnesWait) {
    Animation* game = Anim("Chip");
    Animation* panel = Anim("Panel");
    game->Play("Grow");
    panel->Play("Grow");
    // The time scale is global. The checks up to the line that sets it back to 1 are EXPECTs, so a
    // failure among them does not leave the game paused for later tests.
    Time::timeScale = 0;
    driver->StepFrames(30);
    EXPECT_FALSE(panel->IsPlaying("Grow"));
    EXPECT_FLOAT_EQ(Object("Panel")->transform()->localScale.x, 1.0f);
    EXPECT_EQ(Probe("Panel")->Count("Ended"), 1);
    EXPECT_TRUE(game->IsPlaying("Grow"));
    // The paused clip is posed at its start, scale 0, but gets no further.
    EXPECT_FLOAT_EQ(Object("Chip")->transform()->localScale.x, 0.0f);
    EXPECT_EQ(Probe("Chip")->Count("Ended"), 0);

    Time::timeScale = 1;
    // Exactly 30 frames finish the clip, which shows that it kept its place during the pause and
    // did not skip ahead.
    driver->StepFrames(30);
    EXPECT_FALSE(game->IsPlaying("Grow"));
    EXPECT_EQ(Probe("Chip")->Count("Ended"), 1);
}

// The clip sits on Face but drives its children: Body takes colour and sprite through its drawing
// component, while Spark is switched off and on as an object.
TEST_F(AnimationTest, ColourAlphaSpriteAndActiveReachTheObjectsOfTheClip) {
    Animation* anim = Anim("Face");
    auto* body = Object("Face/Body")->GetComponent<AnimRenderer>();
    GameObject* spark = Object("Face/Spark");
    anim->Play("Fade");
    // A quarter of the 0.4 s clip has passed, so alpha has gone from 1 to 0.75.
    driver->StepFrames(6);  // 0.1 s
    EXPECT_NEAR(body->alpha, 0.75f, 1e-4f);
    EXPECT_NEAR(body->green, 0.875f, 1e-4f);
    EXPECT_EQ(body->sprite, "closed");
    EXPECT_FALSE(spark->activeSelf());
    driver->StepFrames(18);  // 0.4 s: the end
    EXPECT_NEAR(body->alpha, 0.0f, 1e-4f);
    EXPECT_EQ(body->sprite, "open");
    EXPECT_TRUE(spark->activeSelf());
    EXPECT_FALSE(anim->isPlaying());

    // Driven by hand, as a panel does: pose at a chosen time, nothing advances by itself.
    AnimationState* state = (*anim)["Fade"];
    // The state is enabled only around the Sample call. If it stayed enabled, the next frames
    // would advance it and the chosen pose would be lost.
    state->enabled = true;
    state->time = 0.1f;
    anim->Sample();
    state->enabled = false;
    EXPECT_NEAR(body->alpha, 0.75f, 1e-4f);
    EXPECT_EQ(body->sprite, "closed");
    // Five frames without an enabled state must leave the pose untouched.
    driver->StepFrames(5);
    EXPECT_NEAR(body->alpha, 0.75f, 1e-4f);
    EXPECT_FALSE(anim->isPlaying());
}

// The clip keeps no hold on the drawing components it hands values to: one that replaces
// another while the clip plays takes the values from then on.
TEST_F(AnimationTest, ARendererThatReplacesAnotherMidClipTakesTheValues) {
    Animation* anim = Anim("Face");
    GameObject* body = Object("Face/Body");
    anim->Play("Fade");
    driver->StepFrames(3);
    driver->scene().Destroy(body->GetComponent<AnimRenderer>());
    // A new component starts with -1 and an empty sprite, so the values checked below can only
    // have come from the clip after the swap.
    auto* fresh = body->AddComponent<AnimRenderer>();
    // Six frames in all, so the expected values are those of 0.1 s: the swap did not restart the
    // clip.
    driver->StepFrames(3);  // 0.1 s
    EXPECT_NEAR(fresh->alpha, 0.75f, 1e-4f);
    EXPECT_NEAR(fresh->green, 0.875f, 1e-4f);
    EXPECT_EQ(fresh->sprite, "closed");
}

TEST_F(AnimationTest, DeactivatingTheObjectStopsItsClips) {
    Animation* anim = Anim("Chip");
    anim->Play("Spin");
    driver->Step();
    // Nothing is stepped between this call and the check, so the clips have to stop at once, not
    // in the next frame.
    Object("Chip")->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("Spin"));  // nothing plays on an inactive object
}

TEST_F(AnimationTest, AClipPlaysAgainAfterStandingStillAndAStateEnabledByHandAdvances) {
    Animation* chip = Anim("Chip");
    chip->Play("Grow");
    for (int i = 0; i < 60; ++i)
        driver->Step();  // ends, then stands still
    EXPECT_FALSE(chip->isPlaying());
    chip->Play("Grow");
    for (int i = 0; i < 15; ++i)
        driver->Step();
    EXPECT_NEAR(Object("Chip")->transform()->localScale.x, 0.5f, 0.01f);
    EXPECT_EQ(Probe("Chip")->Count("Began"), 2);

    AnimationState* grow = Anim("Panel")->GetState("Grow");
    grow->enabled = true;
    for (int i = 0; i < 15; ++i)
        driver->Step();
    EXPECT_NEAR(grow->time, 0.25f, 0.01f);
    EXPECT_NEAR(Object("Panel")->transform()->localScale.x, 0.5f, 0.01f);
}

TEST_F(AnimationTest, ALoopFarIntoItsRunOrMovedByHandIsPosedAtItsPlaceInThePeriod) {
    // A loop whose length is no binary fraction, and a ping-pong (period twice its length).
    AnimationClip sway;
    sway.name = "Sway";
    sway.length = 0.7f;
    sway.wrapMode = WrapMode::Loop;
    sway.curves.push_back({"",
                           AnimatedProperty::Rotation,
                           "localRotation",
                           Interpolation::Linear,
                           {{0, 0}, {0.7f, 7}},
                           {}});
    ASSERT_TRUE(AnimationClips::Add(sway));
    Animation* chip = Anim("Chip");
    chip->AddClip(AnimationClips::Find("Sway"), "Sway");
    ASSERT_TRUE(chip->Play("Sway"));
    AnimationState* loop = chip->GetState("Sway");
    AnimationState* pingPong = Anim("Swinger")->GetState("Swing");
    const AnimationCurve& rotation = AnimationClips::Find("Sway")->curves[0];
    const AnimationCurve& arm = AnimationClips::Find("Swing")->curves[0];
    auto expectedLoop = [&](float time) {
        float t = std::fmod(time, 0.7f);
        return rotation.Evaluate(t < 0 ? t + 0.7f : t);
    };
    auto expectedPingPong = [&](float time) {
        float t = std::fmod(time, 2.0f);
        if (t < 0) t += 2;
        return arm.Evaluate(t <= 1 ? t : 2 - t);
    };
    // Frames of play first, then times set by hand: far ahead, back, a huge jump, below zero.
    driver->StepFrames(400);
    for (float time : {0.0f, 1.4f, 1.43f, 13.37f, 13.1f, 5.2f, 987.654f, 2.5e7f, -3.3f}) {
        if (time != 0) loop->time = pingPong->time = time;
        chip->Sample();
        Anim("Swinger")->Sample();
        SCOPED_TRACE("time " + std::to_string(loop->time));
        EXPECT_EQ(Object("Chip")->transform()->localRotation, expectedLoop(loop->time));
        EXPECT_EQ(Object("Swinger/Arm")->transform()->localPosition.x,
                  expectedPingPong(pingPong->time));
    }
}

TEST_F(AnimationTest, CurvesOfOneClipThatDriveOneValueAreBlended) {
    // "Arm/" names the same object as "Arm"; "Late" names nothing until Arm is renamed,
    // and from then on the same object as well.
    auto add = [](const char* name, std::vector<std::pair<const char*, float>> curves) {
        AnimationClip clip;
        clip.name = name;
        clip.length = 1;
        clip.wrapMode = WrapMode::Clamp;
        for (auto [path, value] : curves)
            clip.curves.push_back({path,
                                   AnimatedProperty::PositionX,
                                   "localPosition.x",
                                   Interpolation::Linear,
                                   {{0, value}},
                                   {}});
        ASSERT_TRUE(AnimationClips::Add(clip));
    };
    add("Both", {{"Arm", 2}, {"Arm/", 4}});
    add("Later", {{"Arm", 2}, {"Late", 9}});
    Animation* swinger = Anim("Swinger");
    for (const char* name : {"Both", "Later"})
        swinger->AddClip(AnimationClips::Find(name), name);
    Transform* arm = Object("Swinger/Arm")->transform();

    ASSERT_TRUE(swinger->Play("Both"));
    driver->StepFrames(3);
    EXPECT_FLOAT_EQ(arm->localPosition.x, 3.0f);

    ASSERT_TRUE(swinger->Play("Later"));
    driver->StepFrames(3);
    EXPECT_FLOAT_EQ(arm->localPosition.x, 2.0f);
    arm->gameObject()->name = "Late";
    driver->Step();
    EXPECT_FLOAT_EQ(arm->localPosition.x, 5.5f);
}

TEST(AnimationClipErrors, NameTheFileAndTheJsonPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each text holds a single mistake. The expected path starts with clips[i] when the file has a
    // list of clips, and directly with the field when the file is one clip.
    const Case cases[] = {
        {R"({"name": "A", "curves": [{"property": "colour.r", "keys": [[0, 1]]}]})",
         "c.json: curves[0].property: unknown property \"colour.r\""},
        {R"({"clips": [{"name": "A", "curves": [{"property": "alpha", "keys": [[0, 1], [0.4, 0], [0.2, 1]]}]}]})",
         "c.json: clips[0].curves[0].keys[2]: keys out of order"},
        {R"({"name": "A", "wrap": "bounce"})", "c.json: wrap: unknown wrap mode \"bounce\""},
        {R"({"name": "A", "length": 0.5, "events": [{"time": 0.7, "function": "X"}]})",
         "c.json: events[0].time: the event comes after the clip's end"},
        {R"({"name": "A", "curves": [{"property": "sprite", "keys": [[0, 1]]}]})",
         "c.json: curves[0].keys[0]: expected [time, \"sprite name\"]"},
        {R"({"name": "A", "curves": [{"property": "alpha", "keys": []}]})",
         "c.json: curves[0].keys: a curve needs a list of [time, value] keys"},
        {R"({"clips": [{"name": "A"}, {"name": "A"}]})",
         "c.json: clips[1].name: clip 'A' is already defined in c.json"},
    };
    for (const Case& c : cases) {
        // Several cases define a clip "A", so clips left from an earlier case would add a
        // duplicate-name error.
        AnimationClips::Clear();
        ContentErrors errors;
        AnimationClips::LoadText(c.json, "c.json", errors);
        // Must be fatal, because the next line reads the first entry of the list.
        ASSERT_EQ(errors.list().size(), 1u) << c.json << "\n" << errors.ToString();
        // Only the start is compared, so a message may go on after the expected text.
        EXPECT_TRUE(errors.list()[0].ToString().starts_with(c.error)) << errors.ToString();
    }
    // A template's animation may only name clips that exist.
    AnimationClips::Clear();
    Templates::Clear();
    ContentErrors errors;
    Templates::LoadText(
        R"({"name": "T", "components": [{"type": "Animation", "clips": ["Nope"]}]})", "t.json",
        errors);
    ASSERT_EQ(errors.list().size(), 1u) << errors.ToString();
    EXPECT_EQ(errors.list()[0].ToString(), "t.json: components[0].clips[0]: no clip named 'Nope'");
    Templates::Clear();
}

// A clip driven by hand may be handed a time that is not a number (0/0); the curve then
// holds its first pose rather than reading past its keys.
TEST(AnimationCurve, ATimeThatIsNotANumberGivesTheFirstPose) {
    AnimationCurve curve;
    curve.keys = {{0, 1}, {0.5f, 2}, {1, 3}};
    // Every comparison with NaN is false, so a search for the next key could run off the end of
    // the list unless this case is caught.
    EXPECT_EQ(curve.Evaluate(std::nanf("")), 1);
    // Times before the first key give its value and times after the last key give that one's, even
    // at infinity.
    EXPECT_EQ(curve.Evaluate(-INFINITY), 1);
    EXPECT_EQ(curve.Evaluate(INFINITY), 3);
    EXPECT_EQ(curve.Evaluate(0.25f), 1.5f);
}

}  // namespace

namespace {

// The scene's first animation makes the animation stage; that may happen while other
// frame-end stages are running.
TEST(AnimationStage, TheFirstAnimationOfASceneMayBeMadeInsideAFrameEndStage) {
    AnimationClips::Clear();
    ContentErrors errors;
    // The text gives no length, so the clip ends with its last key at 0.5 s, which is 30 frames.
    AnimationClips::LoadText(
        R"({"name": "Grow", "curves": [{"property": "localScale.x", "keys": [[0, 0], [0.5, 1]]}]})",
        "c.json", errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
    {
        // The inner block destroys the scene before the clips are cleared below, the same order
        // that TearDown keeps for the other tests.
        headless::Driver driver;
        Animation* made = nullptr;
        driver.scene().AddFrameEndStage([&] {
            // The stage runs in each frame, but the object is to be made only once.
            if (made) return;
            made = driver.scene().CreateGameObject("Late")->AddComponent<Animation>();
            made->AddClip(AnimationClips::Find("Grow"), "Grow");
            made->Play("Grow");
        });
        // An empty stage that is still waiting its turn when the first one creates the animation
        // stage, so the list of stages grows in the middle of its run.
        driver.scene().AddFrameEndStage([] {});
        driver.Step();
        ASSERT_TRUE(made);
        EXPECT_FLOAT_EQ(made->transform()->localScale.x, 0.0f);  // posed in the frame it started
        // The first frame posed the clip at time 0, so its 0.5 s end 30 frames after that one.
        driver.StepFrames(30);
        EXPECT_FALSE(made->IsPlaying("Grow"));
        EXPECT_FLOAT_EQ(made->transform()->localScale.x, 1.0f);
    }
    AnimationClips::Clear();
}

}  // namespace

namespace {

// While the window lets ornaments rest, a decorative clip holds its pose and the others
// run on; when the rest ends the ornament goes on from where it stood.
TEST(AnimationRest, OrnamentsHoldTheirPoseWhileRestingAndOthersRunOn) {
    AnimationClips::Clear();
    ContentErrors errors;
    AnimationClips::LoadText(
        R"({"clips": [
          {"name": "Sway", "length": 2, "wrap": "loop", "decorative": true,
           "curves": [{"property": "localScale.x", "keys": [[0, 0], [2, 2]]}]},
          {"name": "Flash", "length": 2, "wrap": "loop",
           "curves": [{"property": "localScale.x", "keys": [[0, 0], [2, 2]]}]}]})",
        "c.json", errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
    {
        headless::Driver driver;
        auto make = [&](const char* clip) {
            Animation* a = driver.scene().CreateGameObject(clip)->AddComponent<Animation>();
            a->AddClip(AnimationClips::Find(clip), clip);
            a->Play(clip);
            return a;
        };
        Animation* sway = make("Sway");
        Animation* flash = make("Flash");
        driver.StepFrames(30);
        const float swayAt = sway->transform()->localScale.x;
        const float flashAt = flash->transform()->localScale.x;
        EXPECT_GT(swayAt, 0.0f);
        Animation::Rest(true);
        driver.StepFrames(30);
        EXPECT_EQ(sway->transform()->localScale.x, swayAt);
        EXPECT_GT(flash->transform()->localScale.x, flashAt);
        Animation::Rest(false);
        driver.StepFrames(10);
        EXPECT_GT(sway->transform()->localScale.x, swayAt);
    }
    AnimationClips::Clear();
}

}  // namespace

namespace {

// Unwatched, a decorative loop stands still where it was first posed yet still plays; a clip that
// only poses a child keeps its timing (it ends in the same frame, fires its event and
// leaves its end pose) but is not posed in between; a clip of the object itself is posed
// every frame, since the game's rules read the objects' own places.
TEST(AnimationUnwatched, OnlyWhatIsSeenAloneIsLeftOut) {
    AnimationClips::Clear();
    ContentErrors errors;
    AnimationClips::LoadText(
        R"({"clips": [
          {"name": "Sway", "length": 2, "wrap": "loop", "decorative": true,
           "curves": [{"property": "localScale.x", "keys": [[0, 0], [2, 2]]}]},
          {"name": "Grow", "length": 0.5,
           "curves": [{"path": "Body", "property": "localScale.x", "keys": [[0, 0], [0.5, 1]]}],
           "events": [{"time": 0.5, "function": "Ended"}]},
          {"name": "Slide", "length": 0.5,
           "curves": [{"property": "localPosition.x", "keys": [[0, 0], [0.5, 1]]}]}]})",
        "c.json", errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
    Viewing::SetWatched(false);
    {
        headless::Driver driver;
        auto make = [&](const char* clip) {
            GameObject* o = driver.scene().CreateGameObject(clip);
            GameObject* body = driver.scene().CreateGameObject("Body");
            body->transform()->SetParent(o->transform(), false);
            o->AddComponent<AnimProbe>();
            Animation* a = o->AddComponent<Animation>();
            a->AddClip(AnimationClips::Find(clip), clip);
            a->Play(clip);
            return a;
        };
        Animation* sway = make("Sway");
        Animation* grow = make("Grow");
        Animation* slide = make("Slide");
        Transform* body = grow->transform()->Find("Body");
        driver.Step();  // the first frame poses each clip (a step into it)
        const float swayAt = sway->transform()->localScale.x;
        const float bodyAt = body->localScale.x;
        EXPECT_GT(bodyAt, 0.0f);
        driver.StepFrames(10);
        EXPECT_EQ(sway->transform()->localScale.x, swayAt);
        EXPECT_TRUE(sway->IsPlaying("Sway"));
        EXPECT_EQ(body->localScale.x, bodyAt);  // not posed in between
        EXPECT_NEAR(slide->transform()->localPosition.x, 11.0f / 30, 1e-4f);  // posed each frame
        driver.StepFrames(18);  // both once-clips end at 0.5 s, in the 30th frame
        EXPECT_TRUE(grow->IsPlaying("Grow"));
        EXPECT_EQ(grow->GetComponent<AnimProbe>()->Count("Ended"), 0);
        driver.Step();
        EXPECT_FALSE(grow->IsPlaying("Grow"));
        EXPECT_FLOAT_EQ(body->localScale.x, 1.0f);
        EXPECT_EQ(grow->GetComponent<AnimProbe>()->Count("Ended"), 1);
        EXPECT_FLOAT_EQ(slide->transform()->localPosition.x, 1.0f);
    }
    Viewing::SetWatched(true);
    AnimationClips::Clear();
}

}  // namespace
