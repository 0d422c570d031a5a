#include "engine/resources.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::filesystem::path& RootPath() {
    static std::filesystem::path root = std::filesystem::path(DEWDROP_SOURCE_DIR) / "assets";
    return root;
}
}  // namespace

const std::filesystem::path& Resources::root() { return RootPath(); }
void Resources::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }
std::filesystem::path Resources::Path(const std::string& relative) { return RootPath() / relative; }

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace engine
