/*
 * Finds text resources under a replaceable root folder and reads them whole. A name is split at
 * its slashes and resolved one folder at a time, then the last part is matched to a file, with
 * known extensions tried in turn. A failed lookup or read comes back as an empty optional.
 */
#include "engine/resources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {
namespace fs = std::filesystem;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The size check comes first because std::equal takes its length from `a` alone. The casts are
    // needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `folder` called `name`: exactly, else the first in sorted order that differs
// only in case.
std::optional<fs::path> Entry(const fs::path& folder, const std::string& name, bool wantFolder) {
    // With an error code, a missing folder makes the checks false and the loop empty instead of
    // throwing.
    std::error_code ec;
    fs::path exact = folder / name;
    if (wantFolder ? fs::is_directory(exact, ec) : fs::is_regular_file(exact, ec)) return exact;
    std::vector<fs::path> matches;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        bool kind = wantFolder ? entry.is_directory(ec) : entry.is_regular_file(ec);
        if (kind && SameIgnoringCase(entry.path().filename().string(), name))
            matches.push_back(entry.path());
    }
    if (matches.empty()) return std::nullopt;
    // Directory order is unspecified, so taking the smallest path keeps the choice the same on
    // every run.
    return *std::min_element(matches.begin(), matches.end());
}

std::filesystem::path& RootPath() {
    static std::filesystem::path root = std::filesystem::path(DEWDROP_SOURCE_DIR) / "assets";
    return root;
}
}  // namespace

const std::filesystem::path& Resources::root() {
    return RootPath();
}
void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}
std::filesystem::path Resources::Path(const std::string& relative) {
    return RootPath() / relative;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as stored, without newline conversion.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail state on `text`, not on `in`, so it returns an empty string
    // rather than nothing.
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::optional<fs::path> Resources::FindText(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    // `<=` lets a trailing slash, or an empty name, produce an empty last part, which is rejected
    // below. It also means `parts` has at least one entry for back().
    while (start <= name.size()) {
        size_t slash = name.find_first_of("/\\", start);
        if (slash == std::string::npos) slash = name.size();
        parts.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    for (const auto& part : parts)
        if (part.empty() || part == "." || part == "..") return std::nullopt;

    fs::path folder = RootPath();
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto next = Entry(folder, parts[i], true);
        if (!next) return std::nullopt;
        folder = *next;
    }
    const std::string& last = parts.back();
    // A name with a known extension that matches no file still goes on to the loop below, so
    // "notes.txt" can find "notes.txt.xml".
    std::string extension = fs::path(last).extension().string();
    for (const char* known : textExtensions)
        if (SameIgnoringCase(extension, known))
            if (auto file = Entry(folder, last, false)) return file;
    // Order outranks case: for "English", "english.xml" is taken before an exact "English.txt".
    for (const char* known : textExtensions)
        if (auto file = Entry(folder, last + known, false)) return file;
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    auto path = FindText(name);
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

}  // namespace engine
