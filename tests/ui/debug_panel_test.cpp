// The debug console: one line per name and category, hidden new categories, the engine's
// log lines, developer actions on a locked panel, clearing, the frame rate and F12. The
// panel is the game's own template.
#include <gtest/gtest.h>

#include <string>

#include "engine/content_error.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/debug_panel.h"

using namespace engine;

namespace {

// The tests build the panel from the DebugCanvas template, feed it through its static Log and
// AddDelegate calls, the engine's log and button clicks, then check its static tables against the
// objects on screen. Calls made while no panel exists are dropped, so a test has to call Make
// before it logs anything it wants to find. Scene time and input move only through explicit
// frames, in the order new input frame, clock, scene step.
constexpr float kFrame = 1.0f / 60.0f;

class DebugPanelTest : public ::testing::Test {
  protected:
    DebugPanelTest() {
        Time::Reset();
        Input::Reset();
        Screen::SetSize(540, 960);
        // Echo is a process-wide switch, so the destructor turns it back on for the tests that
        // follow.
        Log::SetEcho(false);
        ContentErrors errors;
        // Has to come before Make, which instantiates a template by name. Load errors are not
        // checked here; a missing template shows up in Make's check of the canvas.
        LoadSharedContent(errors);
    }
    ~DebugPanelTest() override { Log::SetEcho(true); }

    // The panel as the game places it; unlocked and kept open unless asked.
    DebugPanel* Make(bool unlock = true, bool open = true) {
        canvas = Templates::Instantiate(scene, "DebugCanvas");
        EXPECT_TRUE(canvas);
        // Set after the template is built but before the first frame, which is when the panel is
        // opened or closed accordingly.
        if (canvas) canvas->GetComponent<DebugPanelKey>()->openOnStart = open;
        // Building the template is enough to set the main panel; no frame has to run first, even
        // for a panel that will start closed.
        panel = DebugPanel::main.get();
        EXPECT_TRUE(panel);
        if (panel && unlock) panel->Unlock();
        return panel;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Input::NewFrame();
            Time::Advance(kFrame);
            scene.Step();
        }
    }
    // Looks a line up by its joined key, the name, an underscore and the category, and gives null
    // when there is none.
    static const DebugPanel::Message* Find(const std::string& key) {
        auto it = DebugPanel::messages.find(key);
        return it == DebugPanel::messages.end() ? nullptr : &it->second;
    }
    // A missing line counts as not shown. Only the line's own active flag is read, so a closed or
    // hidden parent does not change the answer.
    static bool Shown(const DebugPanel::Message* m) { return m && m->line->activeSelf(); }
    static Image* Picture(const std::string& category) {
        return DebugPanel::categories.at(category).button->GetComponent<Image>();
    }
    // Counts hidden lines too, and action buttons, since they share the same content object.
    int Rows() const { return panel->logContent->transform()->childCount(); }

    Scene scene;
    GameObject* canvas = nullptr;
    DebugPanel* panel = nullptr;
};

TEST_F(DebugPanelTest, WithoutAPanelLoggingAndActionsDoNothing) {
    DebugPanel::Log("Busy", "Session", 3);
    DebugPanel::Log("Language", std::string("English"));
    DebugPanel::AddDelegate("Clear Data", [] {});
    EXPECT_TRUE(DebugPanel::messages.empty());
    EXPECT_TRUE(DebugPanel::categories.empty());
    EXPECT_TRUE(DebugPanel::buttons.empty());

    Make();
    // The frame that follows lets the destruction finish. The main pointer then reads as empty,
    // which is what makes later calls do nothing.
    Destroy(canvas);
    Frame();
    EXPECT_FALSE(DebugPanel::main);
    DebugPanel::Log("Busy", "Session", 3);
    DebugPanel::AddDelegate("Clear Data", [] {});
    EXPECT_TRUE(DebugPanel::messages.empty()) << "a destroyed panel counts as none";
    EXPECT_TRUE(DebugPanel::buttons.empty());
}

TEST_F(DebugPanelTest, EachNameAndCategoryOwnsOneLine) {
    Make();
    DebugPanel::Log("Busy", "Session", 3);
    // The same name and category again: the existing line changes from 3 to 5 and no second one is
    // made.
    DebugPanel::Log("Busy", "Session", 5);
    ASSERT_EQ(DebugPanel::messages.size(), 1u);
    EXPECT_EQ(Find("Busy_Session")->display->text, "Busy: 5");

    DebugPanel::Log("Busy", "Items", true);
    // Without a category the line is filed under N/A, which becomes part of its key.
    DebugPanel::Log("Speed", 2.5f);
    EXPECT_EQ(DebugPanel::messages.size(), 3u);
    EXPECT_EQ(Find("Busy_Items")->display->text, "Busy: true");
    EXPECT_EQ(Find("Speed_N/A")->display->text, "Speed: 2.5");
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Find("Busy_Session")->display->color, Color::white());
}

// A line is found by its name and category without joining them: the order must be the
// joined text's, or a line would be missed and made twice.
TEST(DebugPanelKeyOrder, ComparesAsTheJoinedKey) {
    // The pairs put the join in awkward places. Busy_ with Session gives Busy__Session, which
    // sorts after Busy_Session because an underscore (95) is greater than S (83); two empty parts
    // give a lone underscore.
    const std::pair<const char*, const char*> joined[] = {
        {"Busy", "Session"}, {"Bus", "ySession"}, {"Busy_", "Session"},     {"", ""},
        {"Busy", ""},        {"A", "B"},          {"Status (x)", "Session"}};
    // Several keys stop just before, at or just after the end of a part, such as Busy, Busy_ and
    // Busy_Sessio, where a comparison done piece by piece could go wrong.
    const char* keys[] = {"Busy_Session", "Busy_Sessio",   "Busy_Session_",
                          "Busy",         "Busy_",         "_",
                          "A_B",          "A_C",           "",
                          "Busy_Sessioo", "Busy_Sessionz", "Status (x)_Session"};
    // Only the sign of a comparison has a meaning; its size may differ between the two functions.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (auto [name, category] : joined)
        for (const char* key : keys) {
            std::string whole = std::string(name) + "_" + category;
            EXPECT_EQ(sign(DebugPanel::KeyOrder::Compare(key, {name, category})),
                      sign(std::string(key).compare(whole)))
                << "'" << key << "' against '" << whole << "'";
        }
}

TEST_F(DebugPanelTest, NewCategoryStartsHiddenUntilItsButtonIsClicked) {
    Make();
    DebugPanel::Log("Busy", "Session", 3);
    // This pointer into the table is used again after another line is logged, so the table must
    // not move its entries when it grows.
    const DebugPanel::Message* line = Find("Busy_Session");
    ASSERT_TRUE(line);
    EXPECT_FALSE(Shown(line)) << "the line exists but is hidden";
    // Half opacity on the category's button marks it as hidden, full opacity as shown.
    EXPECT_FLOAT_EQ(Picture("Session")->color.a, 0.5f);

    DebugPanel::categories.at("Session").button->Click();
    EXPECT_TRUE(Shown(line));
    EXPECT_FLOAT_EQ(Picture("Session")->color.a, 1.0f);
    DebugPanel::Log("Can I Wait", "Session", false);
    EXPECT_TRUE(Shown(Find("Can I Wait_Session"))) << "later lines take the category's state";

    panel->HideAll();
    EXPECT_FALSE(Shown(line));
    EXPECT_FLOAT_EQ(Picture("Session")->color.a, 0.5f);
    panel->ShowAll();
    EXPECT_TRUE(Shown(line));
}

TEST_F(DebugPanelTest, EngineLogLinesAreNamedByTheirHash) {
    Make();
    panel->HandleLog("disk full", "at Save()", LogType::Warning);
    // The name is the hash of the stack text followed by the message, and the log type serves as
    // the category. An equal message from the same place therefore gets the same key.
    const std::string name = std::to_string(DebugPanel::HashCode("at Save()disk full"));
    const DebugPanel::Message* warning = Find(name + "_Warning");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->display->text, name + ": disk full\nat Save()");
    EXPECT_EQ(warning->display->color, DebugPanel::warningColor);

    panel->HandleLog("disk full", "at Save()", LogType::Warning);
    EXPECT_EQ(DebugPanel::messages.size(), 1u) << "a repeated line updates its entry";

    // Goes through the engine's log, which the panel listens to. There is no stack text here, so
    // the hash covers the message alone and the line has no second row.
    Log::Info("level loaded");
    const std::string plain = std::to_string(DebugPanel::HashCode("level loaded"));
    ASSERT_TRUE(Find(plain + "_Log"));
    EXPECT_EQ(Find(plain + "_Log")->display->text, plain + ": level loaded");
    Log::Error("no such sound");
    const std::string error = std::to_string(DebugPanel::HashCode("no such sound"));
    ASSERT_TRUE(Find(error + "_Error"));
    EXPECT_EQ(Find(error + "_Error")->display->color, DebugPanel::errorColor);

    panel->ToggleDefaultLog();
    EXPECT_TRUE(panel->ignoreDefLog);
    // Both ways in are tried while ignoring is on, the engine's log and a direct call, and neither
    // may add a line.
    const size_t before = DebugPanel::messages.size();
    Log::Warning("ignored");
    panel->HandleLog("also ignored", "", LogType::Error);
    EXPECT_EQ(DebugPanel::messages.size(), before);
}

TEST_F(DebugPanelTest, ActionOnALockedPanelIsHiddenUntilUnlockedAndShown) {
    Make(/*unlock=*/false);
    ASSERT_TRUE(panel->locked) << "the panel starts locked";
    EXPECT_FALSE(panel->controlPanel->activeSelf());
    EXPECT_TRUE(panel->unlockPanel->activeSelf());
    EXPECT_FLOAT_EQ(panel->group->alpha, 0.5f);
    EXPECT_FALSE(panel->group->blocksRaycasts) << "input passes through to the game";

    int first = 0, second = 0;
    DebugPanel::AddDelegate("Add some seeds", [&] { ++first; });
    // A name that already has a button adds its action to that button and does not replace the
    // first one.
    DebugPanel::AddDelegate("Add some seeds", [&] { ++second; });
    ASSERT_EQ(DebugPanel::buttons.size(), 1u);
    Button* button = DebugPanel::buttons.at("Add some seeds").get();
    EXPECT_FALSE(button->gameObject()->activeSelf());
    // The button is inactive at this point, so the search is asked to include inactive objects.
    EXPECT_EQ(button->GetComponentInChildren<Text>(true)->text, "Add some seeds");

    panel->unlockButton->Click();
    EXPECT_FALSE(panel->locked);
    EXPECT_FALSE(button->gameObject()->activeSelf()) << "\"Delegates\" is still hidden";
    // An action button needs both an unlocked panel and a shown category; this click supplies the
    // second.
    DebugPanel::categories.at(DebugPanel::delegatesCategory).button->Click();
    EXPECT_TRUE(button->gameObject()->activeSelf());

    button->Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1) << "both actions of one name run on one click";

    // Locking hides the button again although its category is still switched on.
    panel->lockButton->Click();
    EXPECT_FALSE(button->gameObject()->activeSelf());
}

TEST_F(DebugPanelTest, ClearRemovesLinesButKeepsCategoriesAndActions) {
    Make();
    DebugPanel::Log("Busy", "Session", 3);
    DebugPanel::Log("FPS", "System", 60);
    DebugPanel::AddDelegate("Complete the level", [] {});
    EXPECT_EQ(Rows(), 3);
    panel->clearButton->Click();
    // The removed rows are counted only after a frame has run, so their destruction has finished.
    // Of the three rows, two were lines and one is the action button that stays.
    Frame();
    EXPECT_TRUE(DebugPanel::messages.empty());
    EXPECT_EQ(Rows(), 1) << "the action button stays";
    // Session, System and the category of the actions.
    EXPECT_EQ(DebugPanel::categories.size(), 3u);
    EXPECT_EQ(panel->categoryContent->transform()->childCount(), 3);

    // Logging after a clear has to build a new line; together with the action button that makes
    // two rows.
    DebugPanel::Log("Busy", "Session", 4);
    ASSERT_TRUE(Find("Busy_Session"));
    EXPECT_EQ(Find("Busy_Session")->display->text, "Busy: 4");
    EXPECT_EQ(Rows(), 2);
}

TEST_F(DebugPanelTest, FrameRateIsReportedWhileThePanelIsOpen) {
    Make();
    // 40 frames of 1/60 s are about 0.67 s, enough for a first report.
    Frame(40);
    const DebugPanel::Message* fps = Find("FPS_System");
    ASSERT_TRUE(fps);
    // The entry's text is the bare value, without the name that the displayed line puts before it.
    EXPECT_EQ(fps->text, "60");
    EXPECT_EQ(fps->display->color, DebugPanel::systemColor);

    panel->closeButton->Click();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // A marker value: if the closed panel still reported, the 60 frames after it, one second,
    // would overwrite the 1.
    DebugPanel::Log("FPS", "System", 1);
    Frame(60);
    EXPECT_EQ(Find("FPS_System")->text, "1") << "closed: lines still update, no new reports";
}

TEST_F(DebugPanelTest, F12OpensAndClosesThePanel) {
    Make(true, /*open=*/false);
    Frame();
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "closed when the game starts";
    EXPECT_TRUE(DebugPanel::main) << "and still the panel that logging reaches";
    // The steps are written out because the key event has to fall between the new input frame and
    // the scene step, which Frame leaves no room for. Each pass also releases the key, so the
    // second pass is a new press, and the release must not toggle the panel.
    for (bool open : {true, false}) {
        Input::NewFrame();
        Input::OnKey(KeyCode::F12, true);
        Time::Advance(kFrame);
        scene.Step();
        EXPECT_EQ(panel->gameObject()->activeSelf(), open);
        Input::NewFrame();
        Input::OnKey(KeyCode::F12, false);
        Time::Advance(kFrame);
        scene.Step();
    }
}

}  // namespace
