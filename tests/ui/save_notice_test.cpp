// The player hears about saved progress: a save mended from a backup, one that could not
// be read, and saves the device refuses. The note shows once over the map, then goes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_content.h"
#include "engine/game_object.h"
#include "engine/headless/driver.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/software_rasterizer.h"
#include "engine/scene.h"
#include "engine/sdl/image_file.h"
#include "engine/ui/text.h"
#include "progression/profile_assistant.h"
#include "ui/save_notice.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SaveNoticeTest : public ::testing::Test {
  protected:
    SaveNoticeTest() {
        Input::Reset();
        Screen::SetSize(540, 960);
        Log::SetEcho(false);
        std::string pattern = (fs::temp_directory_path() / "dewdrop-notice-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        file = dir / Preferences::fileName;
        ContentErrors errors;
        app::LoadGameContent(errors);
    }
    ~SaveNoticeTest() override {
        Log::SetEcho(true);
        Preferences::OpenInMemory();
        fs::remove_all(dir);
    }
    // A store with one saved profile (and, with `backup`, a second save as its backup).
    void SaveProfile(bool backup) {
        Preferences::Open(file);
        Preferences::SetString("Profile_inventory", "life:5;seed:120");
        Preferences::SetInt("Profile_current_level", 3);
        Preferences::SetInt("FirstPass", 1);
        ASSERT_TRUE(Preferences::Save());
        if (backup) {
            ASSERT_TRUE(Preferences::Save());
        }
    }
    void Damage() {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        size_t at = bytes.find("seed:120");
        ASSERT_NE(at, std::string::npos);
        bytes[at + 5] = '9';
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    SaveNotice* Load() {
        ContentErrors errors;
        EXPECT_TRUE(driver.LoadScene(1, errors)) << errors.ToString();
        driver.StepFrames(3);
        auto notices = driver.scene().FindObjectsOfType<SaveNotice>();
        return notices.empty() ? nullptr : notices.front();
    }
    bool Showing(SaveNotice* n) { return n->window && n->window->activeInHierarchy(); }
    // DEWDROP_NOTICE_PNG=folder keeps a picture of the screen for a look.
    void Picture(const std::string& name) {
        const char* folder = std::getenv("DEWDROP_NOTICE_PNG");
        if (!folder) return;
        DrawList list;
        SceneRenderer::BuildDrawList(driver.scene(), list, 540, 960);
        SavePng(RasterizeDrawList(list), fs::path(folder) / (name + ".png"), nullptr);
    }

    headless::Driver driver{1};
    fs::path dir, file;
};

TEST_F(SaveNoticeTest, AProfileMendedFromABackupIsToldOnce) {
    SaveProfile(true);
    Damage();
    Preferences::OpenInMemory();
    Preferences::Open(file);
    ASSERT_EQ(Preferences::lastLoad().state, Preferences::LoadReport::State::Repaired);
    SaveNotice* notice = Load();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(Showing(notice));
    EXPECT_EQ(notice->shown(), ProfileAssistant::noticeRestored);
    EXPECT_NE(notice->label->text, ProfileAssistant::noticeRestored) << "a phrase, not its key";
    ASSERT_TRUE(ProfileAssistant::main && ProfileAssistant::main->local_profile);
    EXPECT_EQ((*ProfileAssistant::main->local_profile)["seed"], 120);
    Picture("restored");
    driver.StepSeconds(notice->seconds + 0.5f);
    EXPECT_FALSE(Showing(notice));
}

TEST_F(SaveNoticeTest, AProfileThatCannotBeReadIsTold) {
    SaveProfile(false);
    Damage();
    Preferences::OpenInMemory();
    Preferences::Open(file);
    SaveNotice* notice = Load();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->shown(), ProfileAssistant::noticeLost);
    // Only the damaged entry is gone: the level and the rest are kept.
    EXPECT_EQ(ProfileAssistant::main->local_profile->current_level, 3);
    EXPECT_FALSE(Preferences::lastLoad().keptAside.empty());
    EXPECT_TRUE(fs::exists(Preferences::lastLoad().keptAside));
}

TEST_F(SaveNoticeTest, ASaveTheDeviceRefusesIsToldOnceAndRetried) {
    std::ofstream(dir / "blocker") << "a file where the data folder should be";
    Preferences::Open(dir / "blocker" / Preferences::fileName);
    // The first page shown already tried to save the profile.
    SaveNotice* notice = Load();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->shown(), ProfileAssistant::noticeNotSaved);
    ProfileAssistant* profiles = ProfileAssistant::main.get();
    Picture("not_saved");
    driver.StepSeconds(notice->seconds + 0.5f);
    EXPECT_FALSE(profiles->SaveNow());
    driver.StepFrames(2);
    EXPECT_TRUE(notice->shown().empty()) << "told once, not at every failed save";
    // The folder comes back: the next save point works, and a later failure is told again.
    fs::remove(dir / "blocker");
    EXPECT_TRUE(profiles->SaveNow());
    driver.Step();
    fs::remove_all(dir / "blocker");
    std::ofstream(dir / "blocker") << "again";
    EXPECT_FALSE(profiles->SaveNow());
    driver.Step();
    EXPECT_EQ(notice->shown(), ProfileAssistant::noticeNotSaved);
}

}  // namespace
