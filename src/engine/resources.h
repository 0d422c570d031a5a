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
    // Content and save files are small: a reader takes a regular file of at most this many
    // bytes and refuses anything else (a folder, a pipe, a device, a huge file) with a
    // reason, so a wrong path can neither hang the game nor exhaust its memory.
    static constexpr size_t maxFileBytes = 16u << 20;
    // Whole file as text, or nothing when it cannot be read; `why` then says why ("is a
    // folder", "is not a regular file (a pipe or device)", "is larger than 16 MiB",
    // "no such file", or the system's reason).
    static std::optional<std::string> ReadFile(const std::filesystem::path& path,
                                               std::string* why = nullptr,
                                               size_t limit = maxFileBytes);

    // Packaged text resources by name, as the game asks for them: "Languages/English" is
    // assets/languages/English.xml. Each part of the name is matched against the folder's
    // entries exactly first, then ignoring case (the assets folders are lower case); the last
    // part names a file with one of textExtensions, tried in order, or the file itself when
    // the name already carries one of them. Names that climb out of the assets folder ("..",
    // absolute paths) find nothing.
    static constexpr const char* textExtensions[] = {".xml", ".txt", ".json"};
    static std::optional<std::filesystem::path> FindText(const std::string& name);
    // The resource's text, or nothing when there is no such resource or it cannot be read.
    static std::optional<std::string> LoadText(const std::string& name);
};

}  // namespace engine
