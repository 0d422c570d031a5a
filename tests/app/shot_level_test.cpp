// `dewdrop shot` with the game's own scenes: a page of the game, a level entered as a player
// enters it, and a level that ends on a named page, each written as a picture; a level or a
// page that does not exist fails with a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/shot.h"
#include "engine/log.h"
#include "ui/ui_assistant.h"

namespace {

namespace fs = std::filesystem;

TEST(ShotLevelTest, ShotsEnterTheLevelThroughTheGameAndEndOnTheAskedPage) {
    app::UseGameScenes();
    const fs::path out =
        fs::temp_directory_path() / ("dewdrop_shot_" + std::to_string(::getpid()) + ".png");
    struct Case {
        int level;
        const char* page;
        int code;
        std::vector<std::string> pagesEnd;  // the last pages shown, in order
    };
    const Case cases[] = {
        {0, "Pause", 0, {"Pause"}},
        {0, "Consent", 0, {}},  // the first start's screen: a scene without pages
        {1, "", 0, {"Loading", "Field"}},
        {1, "YouWin", 0, {"Field", "YouWin"}},
        {1, "NoMoreMoves", 0, {"Field", "NoMoreMoves"}},
        {999, "", 1, {}},  // no such level
        {1, "Nowhere", 1, {}},
    };
    engine::Log::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.page);
        std::vector<std::string> pages;
        int listener = UIAssistant::onShowPage.AddListener(
            [&pages](const std::string& page) { pages.push_back(page); });
        app::ShotOptions options;
        options.out = out.string();
        options.level = c.level;
        options.page = c.page;
        options.seconds = 0.5f;
        fs::remove(out);
        EXPECT_EQ(app::RunShot(options, app::ShotSceneBuilder()), c.code);
        UIAssistant::onShowPage.RemoveListener(listener);
        EXPECT_EQ(fs::exists(out), c.code == 0);
        if (std::string(c.page) == "Consent") {
            EXPECT_TRUE(pages.empty()) << "not the map";
        }
        if (c.pagesEnd.empty()) continue;
        ASSERT_GE(pages.size(), c.pagesEnd.size());
        EXPECT_EQ(std::vector<std::string>(pages.end() - c.pagesEnd.size(), pages.end()),
                  c.pagesEnd);
    }
    engine::Log::SetEcho(true);
    fs::remove(out);
}

}  // namespace
