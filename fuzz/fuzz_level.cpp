// Level files. Any text must read into a level or into content errors without a crash, and
// every message must name the file. A level that loads must write its full form, and that
// form must load again, without errors, into the same full form: the full form is always
// accepted, so the game, the checker and the tools that rewrite levels all agree.
#include <nlohmann/json.hpp>
#include <string>

#include "level/level_file.h"
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    LevelFile level = ReadLevelText(text, "levels/fuzz.json");
    for (const engine::ContentError& e : level.errors.list())
        FUZZ_CHECK(e.ToString().starts_with("levels/fuzz.json"), e.ToString());
    FUZZ_CHECK(!level.profile == level.errors.hasErrors(), level.errors.ToString());
    if (!level.profile) return 0;

    const nlohmann::json full = LevelToJson(*level.profile);
    const std::string written = full.dump(1);
    LevelFile again = ReadLevelText(written, "levels/again.json");
    FUZZ_CHECK(again.profile, "the full form of a level that loaded does not load:\n" + written +
                                  "\n" + again.errors.ToString());
    const nlohmann::json fullAgain = LevelToJson(*again.profile);
    FUZZ_CHECK(fullAgain == full,
               "the full form changed on a second load:\n" + written + "\n" + fullAgain.dump(1));
    return 0;
}
