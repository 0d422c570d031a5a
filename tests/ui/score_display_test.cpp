// The score display: the bar awards the stars as its fill reaches their thresholds, the
// counter rolls at the same pace, the bar's stars pop in, score bubbles take their chip's
// colour, the combo praise follows a swap with many matches, and the colour-goal bar.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/content_assistant.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "engine/animation.h"
#include "engine/animation_clip.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "level/level_profile.h"
#include "level/project_parameters.h"
#include "session/session_state.h"
#include "ui/color_target_bar.h"
#include "ui/combo_feedback.h"
#include "ui/gradient.h"
#include "ui/localization_assistant.h"
#include "ui/score_bar.h"
#include "ui/score_bar_star.h"
#include "ui/score_bubble.h"
#include "ui/score_counter.h"

using namespace engine;

namespace {

// Each test builds its widgets in code inside a bare scene, writes scores or match counts straight
// into one shared session, steps a fixed clock and reads back texts, images and sliders. The
// session stands where a played board would be, and the level is published through
// LevelProfile::main before a test body runs. Order matters in the tests: a widget is set up
// first, then the session changes, then frames run, and only then are results checked. Listeners,
// the slot folder, clips and templates are static and outlive a scene, so hooks that capture
// locals have to be taken off again.
constexpr float kFrame = 1.0f / 60.0f;

class ScoreDisplayTest : public ::testing::Test {
  protected:
    // Round thresholds keep the sums easy: a full bar is 3000 points, so 0.3 of it a second is 900
    // points, or 15 points a frame. The clock is reset because it is static and would otherwise
    // run on from the test before.
    ScoreDisplayTest() {
        Time::Reset();
        auto level = std::make_shared<LevelProfile>();
        level->firstStarScore = 1000;
        level->secondStarScore = 2000;
        level->thirdStarScore = 3000;
        LevelProfile::main = level;
        session = scene.CreateGameObject("Session")->AddComponent<SessionAssistant>();
        session->isPlaying = true;
        canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }

    // A null parent means the canvas. The RectTransform goes on first, so a widget the caller adds
    // afterwards finds it in place.
    GameObject* Ui(const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateGameObject(name, (parent ? parent : canvas)->transform());
        o->AddComponent<RectTransform>();
        return o;
    }
    // The clock moves before the scene steps, so components see the new time in that same step.
    // Sixty calls make one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(kFrame);
            scene.Step();
        }
    }

    // The session and canvas pointers below are borrowed from this scene and are good only while
    // it lives.
    Scene scene;
    SessionAssistant* session = nullptr;
    GameObject* canvas = nullptr;
};

// Each case gets a fresh bar and a listener that notes which star came and when. With 2500 points
// the stars come at 1.11 s and 2.22 s, and the fill rests at 0.833 after about 2.78 s.
TEST_F(ScoreDisplayTest, TheBarAwardsEachStarAsItsFillReachesTheThreshold) {
    struct Case {
        int score;
        int stars;
        float firstAt, secondAt, thirdAt;  // seconds; < 0: never
        float fill;
    };
    // The bar gains 900 points a second (0.3 of 3000).
    const Case cases[] = {
        {2500, 2, 1000 / 900.0f, 2000 / 900.0f, -1, 2500 / 3000.0f},
        {5000, 3, 1000 / 900.0f, 2000 / 900.0f, 3000 / 900.0f, 1},  // stops full
        {1000, 1, 1000 / 900.0f, -1, -1, 1000 / 3000.0f},           // reached, not passed
    };
    for (const Case& c : cases) {
        GameObject* o = Ui("ScoreBar");
        auto* slider = o->AddComponent<Slider>();
        o->AddComponent<ScoreBar>();
        // The session is shared by all cases, so what the last one scored is cleared before the
        // new bar runs its first frame.
        session->score = 0;
        session->stars = 0;
        Frames(1);
        std::vector<std::pair<StarType, float>> awarded;
        // The listener holds a reference to this pass's vector while the event is static, so it
        // must be removed before the pass ends.
        int id = ScoreBar::onStarGet.AddListener(
            [&](StarType s) { awarded.emplace_back(s, Time::unscaledTime); });
        // Taken after the first frame and just before the score changes, so award times count from
        // the change itself.
        const float start = Time::unscaledTime;
        session->score = c.score;
        // Five seconds is ample: even a full bar needs only 3000 / 900 = 3.33 s.
        Frames(300);
        ScoreBar::onStarGet.RemoveListener(id);

        EXPECT_EQ(session->stars, c.stars) << c.score;
        EXPECT_NEAR(slider->value, c.fill, 1e-5f) << c.score;
        const float expected[] = {c.firstAt, c.secondAt, c.thirdAt};
        // `s` walks the stars and `next` walks the awards; a star with a negative time moves only
        // `s`. For 1000 points `next` ends at 1, so an extra, missing or misplaced award fails.
        size_t next = 0;
        for (int s = 0; s < 3; ++s) {
            if (expected[s] < 0) continue;
            ASSERT_LT(next, awarded.size()) << c.score << ": star " << s << " not awarded";
            EXPECT_EQ(awarded[next].first, static_cast<StarType>(s));
            // Awards can fall only on frames: 1000 / 900 s is 66.67 frames, so frame 67 is the
            // earliest. Two frames of slack cover that rounding.
            EXPECT_NEAR(awarded[next].second - start, expected[s], 2 * kFrame) << c.score;
            ++next;
        }
        EXPECT_EQ(next, awarded.size()) << c.score << ": each star once";
        // Without this the old bar would go on reacting to the shared session during the next
        // case.
        scene.DestroyImmediate(o);
    }
}

// The target of 4500 lies above the 3000 that fills the bar, which shows that the counter is not
// held back at the third star. At 15 points a frame it needs exactly 300 frames.
TEST_F(ScoreDisplayTest, TheCounterRollsAtTheBarsPacePastTheThirdStar) {
    GameObject* o = Ui("Score");
    auto* label = o->AddComponent<Text>();
    o->AddComponent<ScoreCounter>();
    session->score = 4500;
    Frames(60);  // one second: 900 points
    EXPECT_EQ(label->text, "900");
    Frames(240);  // five seconds in all
    EXPECT_EQ(label->text, "4500");
    // The shown number changes in the frame the score does once the roll has caught up.
    session->score = 4510;
    // Ten points are less than the 15 one frame can add, so a single frame has to be enough.
    Frames(1);
    EXPECT_EQ(label->text, "4510");
}

TEST_F(ScoreDisplayTest, TheBarsStarsShowTheLevelsStarsAndPopWhenAwarded) {
    GameObject* bar = Ui("ScoreBar");
    bar->AddComponent<ScoreBar>();
    std::vector<ScoreBarStar*> stars;
    session->stars = 1;  // shown again in the middle of a level
    for (int i = 0; i < 3; ++i) {
        GameObject* s = Ui("Star", bar);
        auto* image = s->AddComponent<Image>();
        image->sprite = "star";
        auto* star = s->AddComponent<ScoreBarStar>();
        star->starType = static_cast<StarType>(i);
        star->OnEnable();  // authored type set after creation
        stars.push_back(star);
    }
    // A star is hidden through its Image alone; its object stays active, so the component's
    // enabled flag is what has to be asked.
    auto shown = [&](int i) { return stars[i]->GetComponent<Image>()->enabled(); };
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(shown(2));
    // At 15 points a frame 2100 is reached after 140 frames, so 150 leave ten to spare. It passes
    // the second threshold and stays well below the third.
    session->score = 2100;
    Frames(150);
    EXPECT_EQ(session->stars, 2);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2));
}

TEST_F(ScoreDisplayTest, ABubbleTakesItsChipsColourOnlyForAChipColour) {
    ContentErrors errors;
    // Clips and templates live in static registries that another test may have filled already, so
    // each is loaded only when absent. If both are present, `errors` simply stays empty.
    if (!AnimationClips::Find("ScoreBubble"))
        AnimationClips::LoadFile(Resources::Path("clips/field_view.json"), errors);
    if (!Templates::Has("ScoreBubble"))
        Templates::LoadFile(Resources::Path("templates/field_view.json"), errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
    scene.CreateGameObject("Content")->AddComponent<ContentAssistant>();
    // Bubbles are parented to this static folder, so it has to point into the current scene before
    // the first one is made.
    Slot::folder = scene.CreateGameObject("Slots");
    GameObject* at = scene.CreateGameObject("Chip", Slot::folder->transform());
    at->transform()->localPosition = {1.4f, -0.7f, 0};

    struct Case {
        int id;
        bool tinted;
    };
    Color own;  // the template's own colour, seen on the uncoloured bubble first
    // The order counts: -1 must come first because it fills `own`, which 7 is compared with later.
    // Having 7 follow the tinted ids also shows that a tint does not stick to the template.
    for (const Case c :
         {Case{-1, false}, Case{2, true}, Case{0, true}, Case{5, true}, Case{7, false}}) {
        ScoreBubble::Bubbling(60, at->transform(), c.id);
        Frames(1);
        auto bubbles = scene.FindObjectsOfType<ScoreBubble>();
        // Exactly one bubble can be expected because every pass waits until its own has gone.
        ASSERT_EQ(bubbles.size(), 1u) << c.id;
        ScoreBubble* b = bubbles.front();
        EXPECT_EQ(b->transform()->parent(), Slot::folder->transform());
        EXPECT_NEAR(b->transform()->position().x, 1.4f, 1e-4f);
        ASSERT_TRUE(b->text);
        EXPECT_EQ(b->text->text, "60");
        auto* gradient = b->text->gameObject()->GetComponent<Gradient>();
        ASSERT_TRUE(gradient);
        if (c.id == -1) own = gradient->EndColor;
        if (c.tinted) {
            // The id is used as an index only for tinted cases, so -1 and 7 never reach the array.
            const Color want = ScoreBubble::colors[static_cast<size_t>(c.id)];
            EXPECT_EQ(gradient->EndColor.r, want.r) << c.id;
            EXPECT_EQ(gradient->EndColor.g, want.g) << c.id;
            EXPECT_EQ(gradient->EndColor.b, want.b) << c.id;
        } else {
            EXPECT_EQ(gradient->EndColor.r, own.r) << c.id;
            EXPECT_EQ(gradient->EndColor.g, own.g) << c.id;
            EXPECT_EQ(gradient->EndColor.b, own.b) << c.id;
        }
        // It floats away and removes itself when its clip ends.
        Frames(180);
        EXPECT_TRUE(scene.FindObjectsOfType<ScoreBubble>().empty()) << c.id;
    }
}

// The component is used without a scene: ModifyMesh is called directly on hand-made quads. Corners
// run bottom left, top left, top right, bottom right, with y growing upwards.
TEST_F(ScoreDisplayTest, AGradientBlendsTopToBottomAndLeftToRight) {
    Gradient g;
    g.StartColor = {1, 1, 1, 1};
    g.EndColor = {1, 0, 0, 1};
    auto quad = [] {
        UIQuad q;
        q.v[0].position = {0, 0};
        q.v[1].position = {0, 10};
        q.v[2].position = {20, 10};
        q.v[3].position = {20, 0};
        for (auto& v : q.v)
            v.color = {1, 1, 1, 0.5f};
        return std::vector<UIQuad>{q};
    };
    auto vertical = quad();
    g.ModifyMesh(vertical);
    EXPECT_EQ(vertical[0].v[1].color.g, 1) << "the start colour at the top";
    EXPECT_EQ(vertical[0].v[0].color.g, 0) << "the end colour at the bottom";
    EXPECT_EQ(vertical[0].v[0].color.a, 0.5f) << "the text's own transparency stays";
    g.gradientType = GradientType::Horizontal;
    g.Offset = 0.5f;
    // ModifyMesh recolours the quads it is given, so the second check needs a fresh white one. The
    // offset of 0.5 moves the right edge from the full end colour back to halfway, hence green 0.5
    // and not 0.
    auto horizontal = quad();
    g.ModifyMesh(horizontal);
    EXPECT_EQ(horizontal[0].v[0].color.g, 1) << "left: the start colour";
    EXPECT_EQ(horizontal[0].v[3].color.g, 0.5f) << "right, shifted by the offset";
}

// Adds a combo feedback with a half-second clip of its own, so the timing does not hang on a
// shipped clip. Sounds are collected through the static chip hook instead of being played.
class ComboTest : public ScoreDisplayTest {
  protected:
    ComboTest() {
        scene.CreateGameObject("Project")->AddComponent<ProjectParameters>();
        GameObject* o = Ui("ComboFeedback");
        // The registry outlives the fixture and this constructor runs for each test, so the clip
        // is added only the first time.
        if (!AnimationClips::Find("ComboTestPraise")) {
            AnimationClip clip;
            clip.name = "ComboTestPraise";
            clip.length = 0.5f;
            AnimationClips::Add(clip);
        }
        auto* anim = o->AddComponent<Animation>();
        // The clip must not start by itself, or praise could appear before any swap.
        anim->playAutomatically = false;
        anim->AddClip(AnimationClips::Find("ComboTestPraise"), "ComboTestPraise");
        anim->clip = "ComboTestPraise";
        combo = o->AddComponent<ComboFeedback>();
        GameObject* t = Ui("Text", o);
        t->AddComponent<Text>();
        // Made in code: the text joins after creation, so it is looked up again.
        combo->Awake();
        text = combo->text.get();
        Chip::onSoundShot = [this](const std::string& name) { sounds.push_back(name); };
    }
    // The hook captures this fixture and is static, so it has to be cleared before the fixture is
    // gone.
    ~ComboTest() override { Chip::onSoundShot = nullptr; }
    // One swap whose matches land over the next frames, while the board settles.
    void Swap(int matches) {
        // The swap is announced two frames before its first match, so the two never arrive
        // together. Four matches, five frames apart, take 22 frames in all, or about 0.37 s.
        ++session->swapEvent;
        Frames(2);
        for (int i = 0; i < matches; ++i) {
            ++session->matchCount;
            Frames(5);
        }
    }
    ComboFeedback* combo = nullptr;
    Text* text = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(ComboTest, ASwapWithThreeMatchesOrMoreIsPraisedOnce) {
    ASSERT_TRUE(text);
    ASSERT_FALSE(ProjectParameters::main->feedbacks.empty());
    Frames(2);
    EXPECT_FALSE(text->enabled());
    int praised = 0;
    bool was = false;
    // Counts the moments the text turns visible, not the frames it stays so: thirty visible frames
    // are one praise. `was` lives outside the lambda, so a praise still showing between two calls
    // is not counted twice.
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (text->enabled() && !was) ++praised;
            was = text->enabled();
        }
    };
    Swap(2);
    watch(120);
    EXPECT_EQ(praised, 0) << "two matches are no combo";
    Swap(4);
    watch(240);
    EXPECT_EQ(praised, 1);
    EXPECT_FALSE(text->enabled()) << "hidden again after its clip";
    // Which praise gets shown is left open, so the entry is found from the text on screen. Its
    // clip must then be the only sound collected, which also proves that the swap with two matches
    // was silent.
    const Feedback* shown = nullptr;
    for (const Feedback& f : ProjectParameters::main->feedbacks)
        if (LocalizationAssistant::Phrase(f.text) == text->text) shown = &f;
    ASSERT_TRUE(shown) << text->text;
    EXPECT_EQ(sounds, std::vector<std::string>{shown->audioClipName}) << "with its own sound";
}

TEST_F(ComboTest, ThePraiseSpeaksThePlayersLanguage) {
    engine::Preferences::OpenInMemory();
    auto* l = scene.CreateGameObject("Languages")->AddComponent<LocalizationAssistant>();
    l->LearnLanguage(SystemLanguage::Russian);
    // An English table loaded on its own, to compare with the Russian phrases the assistant has
    // learned.
    const LocalizationAssistant::Phrases english =
        LocalizationAssistant::Load(SystemLanguage::English);
    Frames(2);
    Swap(4);
    std::string praise;
    // Stops on the first frame the text is visible and copies it then; after 240 frames, or four
    // seconds, it gives up with an empty string.
    for (int i = 0; i < 240 && praise.empty(); ++i) {
        Frames(1);
        if (text->enabled()) praise = text->text;
    }
    ASSERT_FALSE(praise.empty());
    bool fromTheBook = false;
    for (const Feedback& f : ProjectParameters::main->feedbacks) {
        EXPECT_NE(praise, f.text) << "a key, not a phrase";
        if (english.count(f.text)) {
            EXPECT_NE(praise, english.at(f.text)) << "English in Russian";
        }
        // The count comes before at(), which would throw for a key the phrase book lacks. One
        // matching entry is enough.
        fromTheBook |= l->phrases.count(f.text) && praise == l->phrases.at(f.text);
    }
    EXPECT_TRUE(fromTheBook) << praise;
    engine::Preferences::DeleteAll();
}

TEST_F(ScoreDisplayTest, TheColourBarShowsTheColoursStillToCollect) {
    GameObject* bar = Ui("Goals");
    std::vector<GameObject*> items;
    std::vector<Text*> counters;
    for (int i = 0; i < 6; ++i) {
        GameObject* item = Ui("ColorTargetItem" + Chip::chipTypes[i], bar);
        counters.push_back(Ui("Count", item)->AddComponent<Text>());
        items.push_back(item);
    }
    // The bar is switched off while the goal changes and, on the first call, while its lists and
    // mode mask are filled. Switching it on last means it wakes with everything in place; later
    // calls reuse the same component.
    auto make = [&](FieldTarget goal) {
        LevelProfile::main->target = goal;
        bar->SetActive(false);
        auto* b = bar->GetComponent<ColorTargetBar>();
        if (!b) {
            b = bar->AddComponent<ColorTargetBar>();
            for (int i = 0; i < 6; ++i) {
                b->items.emplace_back(items[i]);
                b->counters.emplace_back(counters[i]);
            }
            b->modeMask = {FieldTarget::Color};
        }
        bar->SetActive(true);
    };
    // Only entries 1 and 3 have chips left, so those two items alone should be active, though all
    // six counters are written, zeros included.
    session->countOfEachTargetCount = {0, 12, 0, 3, 0, 0};

    make(FieldTarget::Color);
    Frames(1);
    for (int i = 0; i < 6; ++i) {
        const int count = session->countOfEachTargetCount[i];
        EXPECT_EQ(items[i]->activeSelf(), count > 0) << i;
        EXPECT_EQ(counters[i]->text, std::to_string(count)) << i;
    }
    EXPECT_TRUE(scene.Find("ColorTargetItemGreen")) << "chips fly to it by name";
    session->countOfEachTargetCount[3] = 0;
    Frames(1);
    EXPECT_FALSE(items[3]->activeSelf()) << "gone the frame its last chip is collected";

    // The dash is a text no count can produce. With the old numbers left in place, an untouched
    // counter would look the same as one written again.
    for (Text* t : counters)
        t->text = "-";
    make(FieldTarget::Jelly);
    Frames(1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(items[i]->activeSelf()) << i;
        EXPECT_EQ(counters[i]->text, "-") << "not updated on another goal";
    }
}

}  // namespace
