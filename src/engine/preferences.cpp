#include "engine/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int kFormat = 1;
constexpr const char* kMagic = "dewdrop-preferences";

using Value = std::variant<std::string, int, float>;
using Values = std::map<std::string, Value>;

struct Store {
    fs::path file;  // empty: in memory only
    Values values;
    // The file on disk holds a complete, checked state (loaded or written by us), so it may
    // become the backup copy on the next save. After falling back to the backup it does not.
    bool fileIsGood = false;
};
thread_local Store g_store;

// --- encoding ----------------------------------------------------------------------------

uint64_t Checksum(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool IsValidUtf8(std::string_view s) {
    static constexpr uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c >> 5) == 0x6) {
            extra = 1, cp = c & 0x1f;
        } else if ((c >> 4) == 0xe) {
            extra = 2, cp = c & 0x0f;
        } else if ((c >> 3) == 0x1e) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and values past the last code point are not text.
        if (cp < kSmallest[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

Json EncodeText(const std::string& s) {
    if (IsValidUtf8(s)) return s;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : s) {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    return Json{{"hex", hex}};
}

std::optional<std::string> DecodeText(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (!j.is_object() || j.size() != 1 || !j.contains("hex") || !j["hex"].is_string())
        return std::nullopt;
    const std::string hex = j["hex"].get<std::string>();
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        auto r = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + i + 2) return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

// A double read from the file as a float; nothing when it lies beyond every float. Just
// above the largest float, where the shortest text of that float lands, still rounds to it.
std::optional<float> Narrow(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::fabs(d) <= kMax) return static_cast<float>(d);
    if (std::fabs(d) < kMax + std::ldexp(1.0, 103))
        return static_cast<float>(std::copysign(kMax, d));
    return std::nullopt;
}

// The shortest text that reads back as exactly this float.
std::string FloatText(float f) {
    if (std::isnan(f)) return "\"nan\"";
    if (std::isinf(f)) return f > 0 ? "\"inf\"" : "\"-inf\"";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string text(buf, r.ptr);
    // "-0" or "3" would read back as integers, and an integer zero has no sign.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    // The reader parses a double and narrows it; fall back to the double's digits in the
    // rare case where that double rounding would land on a neighbouring float.
    if (Narrow(std::strtod(text.c_str(), nullptr)) != f) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f));
        text.assign(buf, r.ptr);
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
    }
    return text;
}

std::optional<int> ReadInt(const Json& j) {
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!j.is_number_integer()) return std::nullopt;
    auto i = j.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
    return static_cast<int>(i);
}

std::optional<float> ReadFloat(const Json& j) {
    if (j.is_number()) return Narrow(j.get<double>());
    if (!j.is_string()) return std::nullopt;
    const std::string s = j.get<std::string>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

std::string Serialize(const Values& values) {
    std::string body = "[\n";
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!first) body += ",\n";
        first = false;
        std::string k = EncodeText(key).dump();
        if (auto* s = std::get_if<std::string>(&value))
            body += "[\"s\"," + k + "," + EncodeText(*s).dump() + "]";
        else if (auto* i = std::get_if<int>(&value))
            body += "[\"i\"," + k + "," + std::to_string(*i) + "]";
        else
            body += "[\"f\"," + k + "," + FloatText(std::get<float>(value)) + "]";
    }
    body += "\n]\n";
    char header[128];
    std::snprintf(header, sizeof header, "%s %d %016llx %zu\n", kMagic, kFormat,
                  static_cast<unsigned long long>(Checksum(body)), body.size());
    return header + body;
}

// The values of a file's bytes, or why they are not a complete store.
std::variant<Values, std::string> Parse(const std::string& bytes) {
    size_t eol = bytes.find('\n');
    if (eol == std::string::npos) return std::string("no header line");
    char magic[32] = {};
    int format = 0;
    unsigned long long sum = 0;
    size_t size = 0;
    std::string header = bytes.substr(0, eol);
    if (std::sscanf(header.c_str(), "%31s %d %llx %zu", magic, &format, &sum, &size) != 4 ||
        std::strcmp(magic, kMagic) != 0)
        return std::string("not a preference file");
    if (format != kFormat) return "unknown format " + std::to_string(format);
    std::string_view body(bytes.data() + eol + 1, bytes.size() - eol - 1);
    if (body.size() != size)
        return "cut short or overlong (" + std::to_string(body.size()) + " of " +
               std::to_string(size) + " bytes)";
    if (Checksum(body) != sum) return std::string("checksum does not match");

    Json entries = Json::parse(body, nullptr, false);
    if (!entries.is_array()) return std::string("entries are not a list");
    Values values;
    for (const Json& e : entries) {
        if (!e.is_array() || e.size() != 3 || !e[0].is_string())
            return std::string("malformed entry");
        auto key = DecodeText(e[1]);
        if (!key) return std::string("malformed key");
        const std::string type = e[0].get<std::string>();
        if (type == "s") {
            auto text = DecodeText(e[2]);
            if (!text) return "malformed text of \"" + *key + "\"";
            values[*key] = *text;
        } else if (type == "i") {
            auto i = ReadInt(e[2]);
            if (!i) return "malformed integer of \"" + *key + "\"";
            values[*key] = *i;
        } else if (type == "f") {
            auto f = ReadFloat(e[2]);
            if (!f) return "malformed float of \"" + *key + "\"";
            values[*key] = *f;
        } else {
            return "unknown type \"" + type + "\"";
        }
    }
    return values;
}

// --- files -------------------------------------------------------------------------------

struct ReadResult {
    bool missing = false;
    std::optional<Values> values;
    std::string problem;
};

ReadResult ReadStore(const fs::path& path) {
    ReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file, or no folder for it (a path through a plain file): nothing saved yet.
        result.missing = errno == ENOENT || errno == ENOTDIR;
        result.problem = std::strerror(errno);
        return result;
    }
    std::string bytes;
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.problem = std::strerror(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    auto parsed = Parse(bytes);
    if (auto* values = std::get_if<Values>(&parsed))
        result.values = std::move(*values);
    else
        result.problem = std::get<std::string>(parsed);
    return result;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes `bytes` to `path` and flushes them to the disk; errno tells why when false.
bool WriteDurable(const fs::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

bool SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// The current file becomes the backup copy. A hard link keeps the file in place all the
// time, so a crash at any moment leaves a complete store under the file's own name.
bool KeepBackup(const fs::path& file, const fs::path& backup) {
    fs::path staging = WithSuffix(backup, ".tmp");
    ::unlink(staging.c_str());
    if (::link(file.c_str(), staging.c_str()) != 0) {
        if (errno == ENOENT) return true;  // nothing saved yet
        // A file system without hard links: copy the bytes instead.
        std::error_code ec;
        fs::copy_file(file, staging, fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
        int fd = ::open(staging.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            if (fd >= 0) ::close(fd);
            return false;
        }
        ::close(fd);
    }
    return ::rename(staging.c_str(), backup.c_str()) == 0;
}

template <typename T>
const T* Find(const std::string& key) {
    auto it = g_store.values.find(key);
    return it == g_store.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

// --- the store ---------------------------------------------------------------------------

fs::path Preferences::BackupFile(const fs::path& file) {
    return WithSuffix(file, ".bak");
}

fs::path Preferences::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / "dewdrop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "dewdrop";
    return fs::current_path() / ".dewdrop";
}

void Preferences::Open(const fs::path& file) {
    g_store = Store{};
    g_store.file = file;
    ReadResult main = ReadStore(file);
    if (main.values) {
        g_store.values = std::move(*main.values);
        g_store.fileIsGood = true;
        return;
    }
    fs::path backup = BackupFile(file);
    ReadResult copy = ReadStore(backup);
    if (main.missing && copy.missing) return;  // a fresh start
    std::string what = main.missing
                           ? "preferences: " + file.string() + " is missing"
                           : "preferences: " + file.string() + " is damaged (" + main.problem + ")";
    if (copy.values) {
        g_store.values = std::move(*copy.values);
        Log::Warning(what + "; using the previous copy " + backup.string());
    } else if (copy.missing) {
        Log::Warning(what + " and there is no previous copy; starting with empty preferences");
    } else {
        Log::Warning(what + " and the previous copy " + backup.string() + " is damaged too (" +
                     copy.problem + "); starting with empty preferences");
    }
}

void Preferences::OpenInMemory() {
    g_store = Store{};
}

const fs::path& Preferences::file() {
    return g_store.file;
}

bool Preferences::Has(const std::string& key) {
    return g_store.values.count(key) > 0;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    const auto* v = Find<std::string>(key);
    return v ? *v : fallback;
}

int Preferences::GetInt(const std::string& key, int fallback) {
    const auto* v = Find<int>(key);
    return v ? *v : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) {
    const auto* v = Find<float>(key);
    return v ? *v : fallback;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    g_store.values[key] = value;
}
void Preferences::SetInt(const std::string& key, int value) {
    g_store.values[key] = value;
}
void Preferences::SetFloat(const std::string& key, float value) {
    g_store.values[key] = value;
}
void Preferences::DeleteKey(const std::string& key) {
    g_store.values.erase(key);
}
void Preferences::DeleteAll() {
    g_store.values.clear();
}

std::vector<std::string> Preferences::Keys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : g_store.values)
        keys.push_back(key);
    return keys;
}

namespace {
void (*g_savedHook)() = nullptr;
}

bool Preferences::Save() {
    const fs::path& file = g_store.file;
    if (file.empty()) return true;
    auto fail = [&](const std::string& step) {
        Log::Warning("preferences: cannot save " + file.string() + ": " + step + ": " +
                     std::strerror(errno));
        return false;
    };
    fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        errno = ec.value();
        return fail("cannot create " + folder.string());
    }
    // Write the new state beside the file, flush it to the disk, and only then put it in
    // place with one rename: the file is always either the old state or the new one.
    fs::path staging = WithSuffix(file, ".tmp");
    if (!WriteDurable(staging, Serialize(g_store.values))) {
        int saved = errno;
        ::unlink(staging.c_str());
        errno = saved;
        return fail("writing " + staging.string());
    }
    if (g_store.fileIsGood && !KeepBackup(file, BackupFile(file)))
        Log::Warning("preferences: cannot keep the previous copy of " + file.string() + ": " +
                     std::strerror(errno));
    if (::rename(staging.c_str(), file.c_str()) != 0) {
        int saved = errno;
        ::unlink(staging.c_str());
        errno = saved;
        return fail("replacing the file");
    }
    if (!SyncFolder(folder)) return fail("flushing the folder");
    g_store.fileIsGood = true;
    if (g_savedHook) g_savedHook();
    return true;
}

void Preferences::SetSavedHook(void (*hook)()) {
    g_savedHook = hook;
}

}  // namespace engine
