/*
 * Finds text resources under one root folder and reads files into memory within a size limit.
 * LoadText goes through FindText, which turns a name into a path by matching it part by part
 * against the disk, then ReadFile, which opens the path and checks the type and size before
 * reading. The root is shared by all of them and can be replaced while running. Failures come back
 * as an empty optional, with a reason only from ReadFile.
 */
#include "engine/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {
namespace fs = std::filesystem;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter since tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `folder` called `name`: exactly, else the first in sorted order that differs
// only in case.
std::optional<fs::path> Entry(const fs::path& folder, const std::string& name, bool wantFolder) {
    // With the error code, a folder that cannot be opened yields no entries instead of an
    // exception.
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
    // Directory order is unspecified, so the smallest path is taken to get the same file
    // everywhere: "MAP.xml" comes before "Map.xml".
    return *std::min_element(matches.begin(), matches.end());
}

// Uses a larger unit only when it divides evenly, so no size is rounded: 2048 is "2 KiB", 1536
// stays "1536 bytes".
std::string SizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::filesystem::path& RootPath() {
    static std::filesystem::path root = std::filesystem::path(DEWDROP_SOURCE_DIR) / "assets";
    return root;
}
}  // namespace

// Returns a reference to the shared path, so a caller holding it sees a later SetRoot.
const std::filesystem::path& Resources::root() {
    return RootPath();
}
void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}
std::filesystem::path Resources::Path(const std::string& relative) {
    return RootPath() / relative;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& path, std::string* why,
                                               size_t limit) {
    // Sets the reason, if wanted, and gives the empty result; on success `why` is left untouched.
    auto refuse = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Opened without blocking, so a pipe with no writer cannot stall the reader; the type
    // is then judged on what was opened, not on a name that may change in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int e = errno;
        // ENOTDIR means that a parent in the path is a file, so nothing can exist below it.
        if (e == ENOENT || e == ENOTDIR) return refuse("no such file");
        return refuse(std::strerror(e));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved before close, which may overwrite errno.
        int e = errno;
        ::close(fd);
        return refuse(std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return refuse("is a folder, not a file");
        return refuse("is not a regular file (a pipe, socket or device)");
    }
    // Checked before reserving, so an oversized file costs no memory. A file of exactly `limit`
    // bytes is accepted.
    if (static_cast<uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return refuse("is larger than " + SizeText(limit) + " (" +
                      std::to_string(static_cast<long long>(st.st_size)) + " bytes)");
    }
    std::string text;
    // The size is only a hint for the allocation; the loop reads until the end of the file,
    // whatever its length has become.
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return refuse(std::strerror(e));
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The file grew while it was read.
        if (text.size() > limit) {
            ::close(fd);
            return refuse("is larger than " + SizeText(limit));
        }
    }
    ::close(fd);
    return text;
}

std::optional<fs::path> Resources::FindText(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes name.size(), so a trailing slash or an empty name yields an empty part,
    // refused below. "Languages/English" gives "Languages" and "English".
    while (start <= name.size()) {
        size_t slash = name.find_first_of("/\\", start);
        if (slash == std::string::npos) slash = name.size();
        parts.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    // An empty part also stands for a leading or doubled slash, which rules out absolute paths.
    for (const auto& part : parts)
        if (part.empty() || part == "." || part == "..") return std::nullopt;

    fs::path folder = RootPath();
    // The first match for a folder is final: another folder differing only in case is not tried if
    // the rest is missing.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto next = Entry(folder, parts[i], true);
        if (!next) return std::nullopt;
        folder = *next;
    }
    const std::string& last = parts.back();
    // Only what follows the last dot counts: "notes.v2" has no known extension and is looked up as
    // "notes.v2.xml" and so on.
    std::string extension = fs::path(last).extension().string();
    for (const char* known : textExtensions)
        if (SameIgnoringCase(extension, known))
            if (auto file = Entry(folder, last, false)) return file;
    // Also reached when a name with a known extension had no match. The extension's order outranks
    // exact case: "English.XML" is found before "English.txt" for "English".
    for (const char* known : textExtensions)
        if (auto file = Entry(folder, last + known, false)) return file;
    return std::nullopt;
}

// A missing resource and an unreadable one look the same here; for the reason, call FindText and
// ReadFile separately.
std::optional<std::string> Resources::LoadText(const std::string& name) {
    auto path = FindText(name);
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

}  // namespace engine
