/*
 * Fills the shared content registries and picks where the preferences live. Levels, sprites and
 * sounds are each read only while their registry is empty, so a second call repeats just the
 * shared content. Both player-data functions end with an open preference store.
 */
#include "app/game_content.h"

#include <unistd.h>
#include <cstdlib>
#include <system_error>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "engine/sprite_library.h"
#include "level/level.h"
#include "level/level_file.h"

namespace fs = std::filesystem;

namespace app {

void LoadGameContent(engine::ContentErrors& errors, bool renderSounds) {
    engine::LoadSharedContent(errors);
    fs::path levels = engine::Resources::Path("levels");
    if (Level::all.empty() && fs::is_directory(levels)) errors.Append(LoadLevels(levels));
    if (engine::SpriteLibrary::Names().empty()) {
        engine::SpriteLibrary::Load(engine::Resources::Path("sprites"));
        errors.Append(engine::SpriteLibrary::errors());
    }
    if (engine::Audio::Names().empty())
        engine::Audio::LoadFolder(
            engine::Resources::Path("sounds"), errors,
            renderSounds ? engine::SoundPcm::OnDemand : engine::SoundPcm::Skip);
}

fs::path OpenPlayerData(const std::string& dataDir) {
    fs::path folder = dataDir.empty() ? engine::Preferences::DefaultFolder() : fs::path(dataDir);
    std::error_code ec;
    // A folder that already exists sets no error. After a real failure the code warns and still
    // opens the store at that path.
    fs::create_directories(folder, ec);
    if (ec)
        engine::Log::Warning("cannot create the data folder " + folder.string() + ": " +
                             ec.message());
    engine::Preferences::Open(folder / engine::Preferences::fileName);
    return folder;
}

fs::path OpenTemporaryPlayerData() {
    // mkdtemp writes the unique name over the six X's in place, so pattern afterwards holds the
    // real path. If it fails, the preferences stay in memory and the returned path is empty.
    std::string pattern = (fs::temp_directory_path() / "dewdrop-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        engine::Preferences::OpenInMemory();
        return {};
    }
    engine::Preferences::Open(fs::path(pattern) / engine::Preferences::fileName);
    return pattern;
}

}  // namespace app
