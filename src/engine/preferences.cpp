#include "engine/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/field_reader.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int kFormat = 2;
// Parse reads this back with %31s, so it must hold no spaces and at most 31 characters.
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
// Each thread has its own store: what one thread opens or sets is not seen by another.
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

// Goes through the text one sequence at a time: the lead byte gives the number of continuation
// bytes and the first bits, and each continuation byte adds six more. For E2 82 AC, extra is 2 and
// cp goes 0x2, 0x82, 0x20AC. Empty text is valid.
bool IsValidUtf8(std::string_view s) {
    // Indexed by extra: the smallest code point that needs that many continuation bytes. C0 80
    // decodes to 0, which is below 0x80, and is refused.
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
        // i + extra is the index of the sequence's last byte, so text that ends in mid-sequence is
        // refused before the loop could read past the end.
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

// dump() throws on a string that is not valid UTF-8, so such text becomes an object: the single
// byte ff gives {"hex":"ff"}. Valid text that merely looks like that stays a JSON string, so
// DecodeText can tell the two apart.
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

// Reverses EncodeText. An odd number of digits, a character that is not hex or a second member in
// the object gives nothing, not partial text.
std::optional<std::string> DecodeText(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (!j.is_object() || j.size() != 1 || !j.contains("hex") || !j["hex"].is_string())
        return std::nullopt;
    const std::string hex = j["hex"].get<std::string>();
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        // Checking ptr as well as ec catches a pair such as 4g, where from_chars succeeds on the 4
        // and stops one character early.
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
    // 2^103 is half the step between floats at the top of the range. The shortest text of the
    // largest float, 3.4028235e38, is a double slightly above that float; casting a double beyond
    // the float range is undefined, so it is clamped instead.
    if (std::fabs(d) < kMax + std::ldexp(1.0, 103))
        return static_cast<float>(std::copysign(kMax, d));
    return std::nullopt;
}

// The shortest text that reads back as exactly this float.
std::string FloatText(float f) {
    // JSON has no numbers for these, so they go out as quoted strings that ReadFloat knows. NaN
    // must leave here also because it would never pass the comparison below.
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

// The JSON library keeps non-negative numbers as unsigned, and those above INT64_MAX would not fit
// the int64_t read below, so they are tested separately. A number written as 3.0 counts as a float
// there and gives nothing.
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

// One entry as a line: the checksum of its JSON text in hex, a space, the JSON text.
std::string EntryJson(const std::string& key, const Value& value) {
    std::string k = EncodeText(key).dump();
    if (auto* s = std::get_if<std::string>(&value))
        return "[\"s\"," + k + "," + EncodeText(*s).dump() + "]";
    if (auto* i = std::get_if<int>(&value)) return "[\"i\"," + k + "," + std::to_string(*i) + "]";
    return "[\"f\"," + k + "," + FloatText(std::get<float>(value)) + "]";
}

std::string EntryLine(const std::string& json) {
    char sum[24];
    std::snprintf(sum, sizeof sum, "%016llx ", static_cast<unsigned long long>(Checksum(json)));
    return sum + json + "\n";
}

// Format 2: a header line with the format and the number of entries, then one line per
// entry, each with its own checksum. A damaged byte costs only the entry it lies in.
// The header names the format and the number of entries, and carries its own checksum, so
// a damaged count is never taken for lines cut off the end.
std::string HeaderText(size_t entries) {
    std::string text =
        std::string(kMagic) + " " + std::to_string(kFormat) + " " + std::to_string(entries);
    char sum[24];
    std::snprintf(sum, sizeof sum, " %016llx", static_cast<unsigned long long>(Checksum(text)));
    return text + sum;
}

std::string Serialize(const Values& values) {
    std::string out = HeaderText(values.size()) + "\n";
    for (const auto& [key, value] : values)
        out += EntryLine(EntryJson(key, value));
    return out;
}

// The key and value of one entry's JSON text; none when it is not an entry.
std::optional<std::pair<std::string, Value>> DecodeEntry(std::string_view text) {
    if (JsonTooDeepAt(text)) return std::nullopt;
    Json e = Json::parse(text, nullptr, false);
    if (!e.is_array() || e.size() != 3 || !e[0].is_string()) return std::nullopt;
    auto key = DecodeText(e[1]);
    if (!key) return std::nullopt;
    const std::string type = e[0].get<std::string>();
    if (type == "s") {
        if (auto text = DecodeText(e[2])) return std::pair{*key, Value(*text)};
    } else if (type == "i") {
        if (auto i = ReadInt(e[2])) return std::pair{*key, Value(*i)};
    } else if (type == "f") {
        if (auto f = ReadFloat(e[2])) return std::pair{*key, Value(*f)};
    }
    return std::nullopt;
}

// A format-2 entry line whose checksum holds.
std::optional<std::pair<std::string, Value>> CheckedLine(std::string_view line) {
    if (line.size() < 18 || line[16] != ' ') return std::nullopt;
    // Written in lower case; any other spelling is damage.
    for (size_t i = 0; i < 16; ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i])) && (line[i] < 'a' || line[i] > 'f'))
            return std::nullopt;
    uint64_t sum = 0;
    auto r = std::from_chars(line.data(), line.data() + 16, sum, 16);
    if (r.ec != std::errc() || r.ptr != line.data() + 16) return std::nullopt;
    std::string_view json = line.substr(17);
    if (Checksum(json) != sum) return std::nullopt;
    return DecodeEntry(json);
}

std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// What a file held: its sound entries, and how much of it was damaged.
struct Parsed {
    Values values;
    int badEntries = 0;     // entries known to be lost (lines that failed, lines cut off)
    bool badFrame = false;  // the header, a line break or a blank line was damaged
    bool trusted =
        true;  // the entries read are known good (false: an old file that failed its sum)
    std::string problem;  // why the file is not whole

    bool whole() const { return badEntries == 0 && !badFrame && trusted; }
};

// Format 1, the file of earlier versions: one checksum over a JSON list of entries, one
// per line. When the sum fails, every line that still reads is kept, but none of them is
// trusted over a good backup.
Parsed ParseFormat1(std::string_view header, std::string_view body) {
    Parsed p;
    unsigned long long sum = 0;
    size_t size = 0;
    std::string h(header);
    char magic[32] = {};
    int format = 0;
    bool sumOk = std::sscanf(h.c_str(), "%31s %d %llx %zu", magic, &format, &sum, &size) == 4 &&
                 body.size() == size && Checksum(body) == sum;
    p.trusted = sumOk;
    for (std::string_view line : Lines(body)) {
        if (line == "[" || line == "]") continue;
        if (!line.empty() && line.back() == ',') line.remove_suffix(1);
        if (auto entry = DecodeEntry(line))
            p.values[entry->first] = entry->second;
        else
            ++p.badEntries;
    }
    if (!sumOk)
        p.problem = body.size() != size ? "cut short or overlong" : "checksum does not match";
    else if (p.badEntries)
        p.problem = "malformed entries";
    return p;
}

// A format-2 line that failed its sum may be two entries whose line break was damaged:
// try every split into two lines that both hold.
bool SplitTwo(std::string_view line, Values& values) {
    for (size_t at = 18; at + 18 <= line.size(); ++at) {
        if (line[at + 16] != ' ') continue;
        auto second = CheckedLine(line.substr(at));
        if (!second) continue;
        auto first = CheckedLine(line.substr(0, at - 1));
        if (!first) continue;
        values[first->first] = first->second;
        values[second->first] = second->second;
        return true;
    }
    return false;
}

Parsed ParseFormat2(std::string_view header, std::string_view body) {
    Parsed p;
    size_t expected = 0;
    std::string h(header);
    char magic[32] = {};
    int format = 0;
    bool headerOk = std::sscanf(h.c_str(), "%31s %d %zu", magic, &format, &expected) == 3 &&
                    h == HeaderText(expected);
    p.badFrame = !headerOk;
    size_t read = 0;
    // A damaged line break after the header glues the first entry to it.
    if (!headerOk)
        for (size_t at = 0; at + 18 <= header.size(); ++at)
            if (header[at + 16] == ' ')
                if (auto entry = CheckedLine(header.substr(at))) {
                    p.values[entry->first] = entry->second;
                    ++read;
                    break;
                }
    for (std::string_view line : Lines(body)) {
        if (auto entry = CheckedLine(line)) {
            p.values[entry->first] = entry->second;
            ++read;
        } else if (SplitTwo(line, p.values)) {
            read += 2;
            p.badFrame = true;  // the line break between two entries
        } else if (line.empty()) {
            p.badFrame = true;
        } else {
            ++p.badEntries;
        }
    }
    // Lines cut off the end of the file (or appended to it).
    if (headerOk && read + p.badEntries != expected) {
        p.badFrame = true;
        if (expected > read + p.badEntries) p.badEntries += int(expected - read - p.badEntries);
    }
    if (p.badEntries)
        p.problem = std::to_string(p.badEntries) +
                    (p.badEntries == 1 ? " entry does not read" : " entries do not read");
    else if (p.badFrame)
        p.problem = headerOk ? "damaged line breaks" : "damaged header";
    return p;
}

// The values of a file's bytes, with what was damaged.
Parsed Parse(const std::string& bytes) {
    size_t eol = bytes.find('\n');
    std::string_view all(bytes);
    std::string_view header = all.substr(0, eol == std::string::npos ? all.size() : eol);
    std::string_view body = eol == std::string::npos ? std::string_view() : all.substr(eol + 1);
    if (header.starts_with(std::string(kMagic) + " 1 ")) {
        Parsed old = ParseFormat1(header, body);
        if (old.trusted) return old;
        // A damaged format number may hide a file of the current format.
        Parsed current = ParseFormat2(header, body);
        return current.values.size() > old.values.size() ? current : old;
    }
    Parsed p = ParseFormat2(header, body);
    // Nothing of the file reads as entries of either format.
    if (p.values.empty() && !p.whole()) {
        if (bytes.empty())
            p.problem = "empty";
        else if (!header.starts_with(kMagic))
            p.problem = "not a preference file";
        p.badEntries = std::max(p.badEntries, 1);
    }
    return p;
}

// --- files -------------------------------------------------------------------------------

// A preference file holds a few kilobytes; anything much larger is not one.
constexpr size_t kMaxStoreBytes = 4u << 20;

struct ReadResult {
    bool missing = false;
    bool regular = true;  // a regular file (a damaged one may be kept aside)
    std::optional<Parsed> parsed;
    std::string problem;

    bool whole() const { return parsed && parsed->whole(); }
    bool hasValues() const { return parsed && !parsed->values.empty(); }
};

ReadResult ReadStore(const fs::path& path) {
    ReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // No file, or no folder for it (a path through a plain file): nothing saved yet.
        result.missing = errno == ENOENT || errno == ENOTDIR;
        result.problem = std::strerror(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > kMaxStoreBytes) {
        result.regular = S_ISREG(st.st_mode);
        result.problem = !result.regular
                             ? "not a regular file"
                             : "larger than " + std::to_string(kMaxStoreBytes >> 20) + " MiB";
        ::close(fd);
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
        if (bytes.size() > kMaxStoreBytes) {
            result.problem = "larger than " + std::to_string(kMaxStoreBytes >> 20) + " MiB";
            ::close(fd);
            return result;
        }
    }
    ::close(fd);
    result.parsed = Parse(bytes);
    if (!result.parsed->whole()) result.problem = result.parsed->problem;
    return result;
}

// write may take fewer bytes than offered, so the view shrinks by what was accepted until nothing
// is left. A call interrupted by a signal is repeated.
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
    // close may overwrite errno, so the cause of a failed write or flush is kept across it. A
    // close that fails after a good flush also counts as failure and leaves its own errno.
    int saved = errno;
    if (::close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

// A rename changes the folder, not the file, so it can be lost in a power cut until the folder
// itself is flushed. An empty path means the current folder, as when the store is a bare file
// name.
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
    // link refuses a name that already exists, so a leftover staging name is removed first. For
    // the same reason the link is not made under the backup's name directly; the final rename
    // replaces an older backup in one step.
    fs::path staging = WithSuffix(backup, ".tmp");
    ::unlink(staging.c_str());
    if (::link(file.c_str(), staging.c_str()) != 0) {
        if (errno == ENOENT) return true;  // nothing saved yet
        // A file system without hard links: copy the bytes instead.
        std::error_code ec;
        fs::copy_file(file, staging, fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
        // The copied bytes must reach the disk before the rename discards the older backup.
        int fd = ::open(staging.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            if (fd >= 0) ::close(fd);
            return false;
        }
        ::close(fd);
    }
    return ::rename(staging.c_str(), backup.c_str()) == 0;
}

// The backups move one generation on and the current file becomes the newest.
bool RotateBackups(const fs::path& file) {
    std::vector<fs::path> generations = Preferences::BackupFiles(file);
    for (size_t i = generations.size() - 1; i > 0; --i)
        if (::rename(generations[i - 1].c_str(), generations[i].c_str()) != 0 && errno != ENOENT)
            return false;
    return KeepBackup(file, generations.front());
}

// Null means either no such key or a value of another type, which is why the getters give the
// fallback for both. The pointer leads into g_store, so use it before that entry changes.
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

// A relative XDG_DATA_HOME and an empty HOME are passed over; with neither usable, the folder lies
// under the current directory.
fs::path Preferences::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / "dewdrop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "dewdrop";
    return fs::current_path() / ".dewdrop";
}

namespace {

thread_local Preferences::LoadReport g_report;
thread_local bool g_lastSaveFailed = false;

// "20270103-223012": when a damaged file was put aside, in UTC.
std::string StampNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// Keeps the damaged file's bytes under "<file>.damaged-<time>", so nothing the player had
// is destroyed by the next save; the file itself stays until that save replaces it.
fs::path KeepAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".damaged-" + StampNow();
    for (int n = 2; fs::exists(aside) && n < 100; ++n) {
        aside = file;
        aside += ".damaged-" + StampNow() + "-" + std::to_string(n);
    }
    if (::link(file.c_str(), aside.c_str()) == 0) return aside;
    std::error_code ec;
    if (fs::copy_file(file, aside, ec)) return aside;
    return {};
}

}  // namespace

std::vector<fs::path> Preferences::BackupFiles(const fs::path& file) {
    std::vector<fs::path> list = {BackupFile(file)};
    for (int generation = 2; generation <= kBackupGenerations; ++generation)
        list.push_back(WithSuffix(file, (".bak." + std::to_string(generation)).c_str()));
    return list;
}

const Preferences::LoadReport& Preferences::lastLoad() {
    return g_report;
}

bool Preferences::lastSaveFailed() {
    return g_lastSaveFailed;
}

void Preferences::Open(const fs::path& file) {
    g_store = Store{};
    g_store.file = file;
    g_report = LoadReport{};
    g_lastSaveFailed = false;
    ReadResult main = ReadStore(file);
    if (main.whole()) {
        g_store.values = std::move(main.parsed->values);
        g_store.fileIsGood = true;
        return;
    }
    std::vector<fs::path> backups = BackupFiles(file);
    std::vector<ReadResult> copies;
    copies.reserve(backups.size());
    for (const fs::path& backup : backups)
        copies.push_back(ReadStore(backup));
    bool anyCopy = std::any_of(copies.begin(), copies.end(), [](auto& c) { return !c.missing; });
    if (main.missing && !anyCopy) return;  // a fresh start

    // The sound entries of the file stand; what it lost comes from the newest copies, up to
    // the newest one that is whole. Entries of an old file that failed its checksum are
    // used only for keys no copy knows.
    Values values;
    const bool trusted = main.parsed && main.parsed->trusted;
    if (trusted) values = main.parsed->values;
    int restored = 0;
    std::string usedCopy;
    for (size_t i = 0; i < copies.size(); ++i) {
        if (!copies[i].parsed) continue;
        for (const auto& [key, value] : copies[i].parsed->values)
            if (values.emplace(key, value).second) ++restored;
        if (usedCopy.empty() && !copies[i].parsed->values.empty()) usedCopy = backups[i].string();
        if (copies[i].whole()) break;
    }
    if (main.parsed && !trusted)
        for (const auto& [key, value] : main.parsed->values)
            values.emplace(key, value);
    g_store.values = std::move(values);

    int lostEntries = main.parsed ? main.parsed->badEntries : (main.missing ? 0 : 1);
    if (main.parsed && !trusted) lostEntries = std::max(lostEntries, 1);
    g_report.restored = restored;
    g_report.lost = std::max(0, lostEntries - restored);
    if (main.missing && restored == 0) g_report.lost = 1;
    g_report.state = g_report.lost > 0 ? LoadReport::State::Lost : LoadReport::State::Repaired;
    if (!main.missing && main.regular) g_report.keptAside = KeepAside(file);

    std::string what = main.missing
                           ? "preferences: " + file.string() + " is missing"
                           : "preferences: " + file.string() + " is damaged (" + main.problem + ")";
    if (!g_report.keptAside.empty()) what += "; kept as " + g_report.keptAside.string();
    if (restored > 0)
        what += "; " + std::to_string(restored) + (restored == 1 ? " entry" : " entries") +
                " taken from the previous copy " + usedCopy;
    else if (!anyCopy)
        what += " and there is no previous copy";
    else if (usedCopy.empty())
        what += " and the previous copies are damaged too";
    if (g_report.lost > 0)
        what += g_store.values.empty()
                    ? "; starting with empty preferences"
                    : "; " + std::to_string(g_report.lost) +
                          (g_report.lost == 1 ? " entry is" : " entries are") + " lost";
    g_report.detail = what;
    Log::Warning(what);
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
        g_lastSaveFailed = true;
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
    if (g_store.fileIsGood && !RotateBackups(file))
        Log::Warning("preferences: cannot keep the previous copy of " + file.string() + ": " +
                     std::strerror(errno));
    if (::rename(staging.c_str(), file.c_str()) != 0) {
        int saved = errno;
        ::unlink(staging.c_str());
        errno = saved;
        return fail("replacing the file");
    }
    g_store.fileIsGood = true;
    if (!SyncFolder(folder)) return fail("flushing the folder");
    g_lastSaveFailed = false;
    if (g_savedHook) g_savedHook();
    return true;
}

void Preferences::SetSavedHook(void (*hook)()) {
    g_savedHook = hook;
}

}  // namespace engine
