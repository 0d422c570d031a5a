// Stand-ins for the sprite library while its SVG rasteriser is not part of the build: they
// know no sprites, so only pictures registered in code are drawn. Weak symbols, so the real
// library replaces them as soon as it is linked in; this file goes once it is.
#include "engine/sprite_library.h"

namespace engine {

__attribute__((weak)) void SpriteLibrary::Load(const std::filesystem::path&) {}
__attribute__((weak)) void SpriteLibrary::SetCacheDir(const std::filesystem::path&) {}
__attribute__((weak)) const SpriteInfo* SpriteLibrary::Find(const std::string&) {
    return nullptr;
}
__attribute__((weak)) std::vector<std::string> SpriteLibrary::Names() {
    return {};
}
__attribute__((weak)) std::shared_ptr<const SpriteImage> SpriteLibrary::Raster(const std::string&,
                                                                               int, int) {
    return nullptr;
}

}  // namespace engine
