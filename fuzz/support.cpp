/*
 * Gives the fuzz targets a scratch folder, a way to stop on a broken property, and a two-way text
 * form of the preference store. Writing walks the keys of the open store, finds each value's type
 * by probing the getters, and escapes keys and texts so that one value stays on one line. Reading
 * splits such lines at their first two tabs and undoes the escapes. The scratch path is the one
 * piece of state kept here: it is set on first use and cleared from disk by an exit handler.
 */
#include "support.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/preferences.h"

namespace fuzz {

namespace fs = std::filesystem;
using engine::Preferences;

void Quiet() {
    engine::Log::SetEcho(false);
}

namespace {
// Empty until Scratch() has made the folder, so the exit handler has nothing to remove before
// then.
fs::path g_scratch;
void RemoveScratch() {
    // With an error code a failed removal is ignored; an exception leaving an exit handler would
    // end the process.
    std::error_code ec;
    if (!g_scratch.empty()) fs::remove_all(g_scratch, ec);
}
}  // namespace

// The first call makes the folder and later calls return the same path. A failure to make it ends
// the run through Fail.
const fs::path& Scratch() {
    if (!g_scratch.empty()) return g_scratch;
    std::string base =
        fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    std::string pattern = base + "/dewdrop-fuzz-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer that
    // ends in a zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) Fail("cannot make a scratch folder under " + base);
    g_scratch = name.data();
    std::atexit(RemoveScratch);
    return g_scratch;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "\n==== property failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string Text(const uint8_t* data, size_t size) {
    // The length is passed on, so zero bytes inside the input are kept.
    return std::string(reinterpret_cast<const char*>(data), size);
}

// --- the store as lines -------------------------------------------------------------------

namespace {

// The loop variable is unsigned so that bytes from 0x80 up compare as large values and give hex
// indexes from 0 to 15. A carriage return becomes \x0d. Doubling the backslash lets Unescape tell
// a written backslash from the start of an escape.
std::string Escape(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7f)
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        else
            out += static_cast<char>(c);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An escape that is not one of ours stands for itself.
std::string Unescape(std::string_view s) {
    // A backslash at the very end, or before an unknown letter, is copied alone and the next
    // character is then read as usual: \q stays \q. \xHH needs both digits, so \x4 at the end
    // stays as it is, while \x41 gives 4 * 16 + 1 = 65, the letter A.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char e = s[i + 1];
        if (e == '\\' || e == 't' || e == 'n') {
            out += e == 't' ? '\t' : e == 'n' ? '\n' : '\\';
            ++i;
        } else if (e == 'x' && i + 3 < s.size() && HexDigit(s[i + 2]) >= 0 &&
                   HexDigit(s[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Which type the store holds under a key: a getter answers only for its own type, so a
// value that two different fallbacks cannot change is of that type.
char TypeOf(const std::string& key) {
    // For an integer 0 the text getter returns "a" and then "b", which differ, while both integer
    // reads give 0, so the answer is 'i'. The key must exist: a missing one would fall through to
    // 'f'.
    if (Preferences::GetString(key, "a") == Preferences::GetString(key, "b")) return 's';
    if (Preferences::GetInt(key, 0) == Preferences::GetInt(key, 1)) return 'i';
    return 'f';
}

std::string FloatText(float f) {
    if (std::isnan(f)) return "nan";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(f));
    return buf;
}

}  // namespace

std::string StoreLines() {
    std::string out;
    for (const std::string& key : Preferences::Keys()) {
        char type = TypeOf(key);
        out += type;
        out += '\t' + Escape(key) + '\t';
        if (type == 's')
            out += Escape(Preferences::GetString(key));
        else if (type == 'i')
            out += std::to_string(Preferences::GetInt(key));
        else
            out += FloatText(Preferences::GetFloat(key));
        out += '\n';
    }
    return out;
}

// Values are set on top of what the store already holds; nothing is cleared first.
void SetStoreFromLines(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // Moves on before any check, so a skipped line cannot hold up the loop. A last line
        // without a line break is still read.
        start = end + 1;
        size_t tab1 = line.find('\t');
        // The type must be exactly one character. The key may be empty, and tabs after the second
        // belong to the value.
        if (tab1 != 1) continue;
        size_t tab2 = line.find('\t', 2);
        if (tab2 == std::string_view::npos) continue;
        std::string key = Unescape(line.substr(2, tab2 - 2));
        // Copied into a string because strtoull and strtof need a zero byte at the end, which a
        // view into the text does not have.
        std::string value(line.substr(tab2 + 1));
        switch (line[0]) {
            case 's':
                Preferences::SetString(key, Unescape(value));
                break;
            case 'i':
                // strtoull also takes a minus sign and wraps: "-1" becomes 2^64 - 1, whose low 32
                // bits are -1 again. "4294967297" becomes 1.
                Preferences::SetInt(key, static_cast<int>(static_cast<uint32_t>(
                                             std::strtoull(value.c_str(), nullptr, 10))));
                break;
            case 'f':
                Preferences::SetFloat(key, std::strtof(value.c_str(), nullptr));
                break;
            default:
                break;
        }
    }
}

}  // namespace fuzz
