// Packaged content: the assets folder and text resources read from it by path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    // The assets folder (the one holding levels/, templates/, project.json ...). Defaults
    // to the source tree's assets/; the command line and tests may point elsewhere.
    static const std::filesystem::path& root();
    static void SetRoot(std::filesystem::path root);
    // root() / relative
    static std::filesystem::path Path(const std::string& relative);
    // Whole file as text, or nothing when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);
};

}  // namespace engine
