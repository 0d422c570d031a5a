// Level files: assets/levels/NNN.json, one level profile each, numbered by their place in
// name order. A file with errors is refused with messages naming the file, the JSON path
// and the reason; the game keeps running without that level.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "level/level_check.h"
#include "level/level_profile.h"

struct LevelFile {
    std::shared_ptr<LevelProfile> profile;  // none when the file has errors
    engine::ContentErrors errors;           // errors and warnings, in file order
};

// A level of 12 x 12 cells in the full form is some 40 KiB; a level file larger than this
// is refused unread.
constexpr size_t kMaxLevelFileBytes = 1u << 20;

// Reads and checks one level. `shownAs` is the file name used in messages (the path
// itself when empty).
LevelFile LoadLevelFile(const std::filesystem::path& path, const LevelContentNames& names = {},
                        const std::string& shownAs = "");
// The same for a level held as text.
LevelFile ReadLevelText(const std::string& text, const std::string& shownAs,
                        const LevelContentNames& names = {});

// Reads the fields of a level object without judging them; problems of form (unknown
// keys, wrong types, bad names) go to `errors`. `slotIndex`, when given, receives for each
// cell read its index in the file's "slots" list.
LevelProfile ReadLevelFields(const nlohmann::json& level, engine::ContentErrors& errors,
                             std::vector<size_t>* slotIndex = nullptr);

// The level files of a folder (*.json), in name order: level N is the N-th of them.
std::vector<std::filesystem::path> LevelFiles(const std::filesystem::path& folder);

// Registers every level of the folder in Level::all under its number. A level with errors
// is left out and its number stays free, so later levels keep their numbers. Returns every
// problem found.
engine::ContentErrors LoadLevels(const std::filesystem::path& folder,
                                 const LevelContentNames& names = {});

// The full form of a profile, as level files write it.
nlohmann::json LevelToJson(const LevelProfile& profile);
