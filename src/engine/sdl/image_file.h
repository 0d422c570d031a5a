// Reading and writing picture files (PNG) through SDL_image, for screenshots and tests.
// This header needs no SDL include.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/sprite_library.h"

namespace engine {

// False (and the reason in `error`) when the file cannot be written.
bool SavePng(const SpriteImage& image, const std::filesystem::path& path,
             std::string* error = nullptr);
// Straight-alpha RGBA, or nothing when the file cannot be read.
std::optional<SpriteImage> LoadImageFile(const std::filesystem::path& path);

}  // namespace engine
