// Reading a content file as JSON: a file that cannot be read or parsed gives one problem
// that names the line and column, and no value.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/content_error.h"

std::optional<nlohmann::json> ParseJsonText(const std::string& text, engine::ContentErrors& errors);
std::optional<nlohmann::json> ParseJsonFile(const std::filesystem::path& path,
                                            engine::ContentErrors& errors);

// A JSON value as a designer would write it, for messages: [4, 9], "Jam B", true. Long
// values are cut short.
std::string JsonShort(const nlohmann::json& value);
