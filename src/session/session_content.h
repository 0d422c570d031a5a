// The session's rule tables as authored in assets/project.json: the special-chip
// combinations, the chip kinds, the blocker kinds and the mixes. Each is one section of
// the project file; reading a section checks it and reports problems under its JSON path.
#pragma once

#include <filesystem>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content_error.h"
#include "session/session_assistant.h"

struct SessionContent {
    std::vector<SessionAssistant::Combinations> combinations;
    std::vector<SessionAssistant::ChipInfo> chipInfos;
    std::vector<SessionAssistant::BlockInfo> blockInfos;
    std::vector<SessionAssistant::Mix> mixes;
};

void ReadCombinations(const nlohmann::json& section,
                      std::vector<SessionAssistant::Combinations>& out,
                      engine::ContentErrors& errors);
void ReadChipInfos(const nlohmann::json& section, std::vector<SessionAssistant::ChipInfo>& out,
                   engine::ContentErrors& errors);
void ReadBlockInfos(const nlohmann::json& section, std::vector<SessionAssistant::BlockInfo>& out,
                    engine::ContentErrors& errors);
void ReadMixes(const nlohmann::json& section, std::vector<SessionAssistant::Mix>& out,
               engine::ContentErrors& errors);

// The four sections of a project file; a missing section is an empty table.
SessionContent LoadSessionContent(const std::filesystem::path& file,
                                  engine::ContentErrors& errors);
