// The play and shot commands as a player or a script runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/sdl/image_file.h"

namespace {
// The status is what pclose returns: a wait status, not an exit code, so an exit with 1 reads as
// 256 on Linux. Compare it only with 0; -1 means the command never started or could not be waited
// for.
struct CommandResult {
    int status;
    std::string output;
};

// Runs the command through the shell and blocks until it ends, with its error output mixed into
// the same text.
CommandResult Execute(const std::string& command) {
    CommandResult r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf;
    // A line over 511 characters arrives in pieces that join up again here. Reading to the end
    // before pclose keeps the command from writing into a closed pipe.
    while (fgets(buf.data(), buf.size(), p))
        r.output += buf.data();
    r.status = pclose(p);
    return r;
}

TEST(PlayCommand, WithoutADisplaySaysSoInOneLineAndFails) {
    CommandResult r =
        Execute("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " DEWDROP_BINARY " play");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("xvfb-run dewdrop"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("dewdrop simulate"), std::string::npos) << r.output;
    // Error output counts too, so one extra warning line fails this.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

TEST(ShotCommand, WritesAPictureOfTheAskedSize) {
    // Named per process: the shuffled one-process run may run this test beside its own run.
    const std::string own = std::to_string(getpid());
    auto path = std::filesystem::temp_directory_path() / ("dewdrop_shot_test_" + own + ".png");
    auto cache = std::filesystem::temp_directory_path() / ("dewdrop_shot_test_cache_" + own);
    CommandResult r = Execute("XDG_CACHE_HOME=" + cache.string() + " " + DEWDROP_BINARY +
                              " shot --out " + path.string() + " --size 360x640 --seconds 0.2");
    ASSERT_EQ(r.status, 0) << r.output;
    auto png = engine::LoadImageFile(path);
    // Cleaned up before the checks below, since a failed ASSERT leaves the test at once.
    std::filesystem::remove(path);
    std::filesystem::remove_all(cache);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 360);
    EXPECT_EQ(png->height, 640);
    EXPECT_NE(Execute(std::string(DEWDROP_BINARY) + " shot --out x.png --size 12by4").status, 0);
}
}  // namespace
