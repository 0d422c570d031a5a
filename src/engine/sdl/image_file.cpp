/*
 * Converts between SpriteImage and picture files, with tightly packed RGBA bytes on the memory
 * side. Saving wraps the pixels in a surface, encodes them as PNG into a string and then writes
 * that string to disk, so encoding and disk errors are reported separately. Loading decodes the
 * file, converts it to RGBA32 and copies it row by row. Both free their surfaces before returning.
 */
#include "engine/sdl/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {

bool SavePng(const SpriteImage& image, const std::filesystem::path& path, std::string* error) {
    if (image.width <= 0 || image.height <= 0) {
        if (error) *error = "empty picture";
        return false;
    }
    // The surface borrows the image's pixels without copying or owning them, so the image must
    // outlive it. Rows have no padding: 100 pixels make a pitch of 400 bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Encoded into memory first, then written with every write checked: a buffered file
    // would hide a full disk (or /dev/full) until a close whose result nobody reads.
    std::string bytes;
    SDL_RWops* out = SDL_AllocRW();
    if (!out) {
        SDL_FreeSurface(s);
        if (error) *error = SDL_GetError();
        return false;
    }
    out->hidden.unknown.data1 = &bytes;
    // The stream expects the number of items written, not bytes, hence count is returned after
    // size * count bytes are appended.
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The final 1 hands the stream over: SDL_image calls close, which frees it, so out must not be
    // touched afterwards.
    int rc = IMG_SavePNG_RW(s, out, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands left of && so that it runs even after a failed write. The same order below
    // makes sure the file is closed.
    ok = std::fflush(file) == 0 && ok;
    // Taken before fclose, which may overwrite errno.
    int saved = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok && error) *error = std::strerror(saved ? saved : errno);
    return ok;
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
    // A surface row may be padded. At width 3 and pitch 16, row 2 is read from byte 32 but stored
    // at byte 24.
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
