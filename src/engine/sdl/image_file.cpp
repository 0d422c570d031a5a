/*
 * Moves pictures between memory and files by way of SDL surfaces. Saving lends the caller's bytes
 * to a surface and has SDL_image encode them, while loading decodes a file, converts it to RGBA
 * and copies it into a picture of its own. Each surface is freed before returning, also when a
 * later step fails.
 */
#include "engine/sdl/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

bool SavePng(const SpriteImage& image, const std::filesystem::path& path, std::string* error) {
    if (image.width <= 0 || image.height <= 0) {
        if (error) *error = "empty picture";
        return false;
    }
    // Borrows the bytes, so freeing the surface leaves them with the picture; rgba must hold width
    // * height * 4 of them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0 && error) *error = IMG_GetError();
    return rc == 0;
}

std::optional<SpriteImage> LoadImageFile(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    SpriteImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied by row: the surface may pad its rows, the picture has none.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &image.rgba[static_cast<size_t>(y) * rgba->w * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
