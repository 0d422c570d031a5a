// The desktop device: the language of the player's locale, and addresses opened in the
// player's browser by the desktop's opener program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "engine/log.h"
#include "engine/platform/desktop.h"

extern char** environ;

namespace engine {

namespace {

// The cast to unsigned char matters because tolower is undefined for negative values, which bytes
// above 0x7F become where char is signed.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Chinese has a script-specific name where the locale says which script the region uses.
std::string ChineseOf(const std::string& rest) {
    // A script named in the rest wins over the region, because it is searched for first and at any
    // position. "TW.UTF-8" gives ChineseTraditional through its region, while "TW@hans" gives
    // ChineseSimplified.
    std::string r = Lower(rest);
    if (r.find("hant") != std::string::npos) return "ChineseTraditional";
    if (r.find("hans") != std::string::npos) return "ChineseSimplified";
    if (r.starts_with("tw") || r.starts_with("hk") || r.starts_with("mo"))
        return "ChineseTraditional";
    if (r.starts_with("cn") || r.starts_with("sg")) return "ChineseSimplified";
    return "Chinese";
}

}  // namespace

std::string LanguageFromLocale(const std::string& locale) {
    static const std::unordered_map<std::string, const char*> kNames = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
        {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
        {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
        {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
        {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
        {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
        {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
        {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
        {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
        {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
        {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
    };
    // language[_territory][.codeset][@modifier], also written with "-" as in "pt-BR".
    size_t end = locale.find_first_of("_-.@");
    // Without a separator, end is npos and substr takes the whole name. "ru_RU.UTF-8" is cut at 2,
    // giving "ru" and Russian; "C.UTF-8" gives "c", which the table lacks, so it falls back to
    // English.
    std::string code = Lower(locale.substr(0, end));
    if (code == "zh") return ChineseOf(end == std::string::npos ? "" : locale.substr(end + 1));
    auto it = kNames.find(code);
    return it == kNames.end() ? "English" : it->second;
}

std::string LocaleFromEnvironment() {
    // A variable that is set but empty counts as unset: with LC_ALL="" and LANG="de_DE" the result
    // is "de_DE".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "";
}

bool IsOpenableURL(const std::string& url) {
    if (url.empty() || url.size() > 4096) return false;
    // Read as unsigned, bytes from 0x80 up pass this test; as signed chars they would be negative
    // and be refused as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = Lower(url.substr(0, colon));
    std::string rest = url.substr(colon + 1);
    if (scheme == "mailto") return !rest.empty();
    if (scheme != "http" && scheme != "https") return false;
    // Requires a host to begin right after the slashes: a rest of just "//" is too short, and
    // "///path" fails on its third character.
    return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/';
}

DesktopDevice::DesktopDevice(std::string opener) : opener_(std::move(opener)) {}

// One pass that doesn't block: openers still running are left to themselves, so closing the game
// doesn't wait for them.
DesktopDevice::~DesktopDevice() {
    ReapOpeners();
}

std::string DesktopDevice::SystemLanguage() {
    return LanguageFromLocale(LocaleFromEnvironment());
}

bool DesktopDevice::Open(const std::string& url) {
    // Finished openers are collected at the next Open, so they don't pile up as zombie processes
    // during a long session.
    ReapOpeners();
    if (!IsOpenableURL(url)) {
        Log::Warning("not opening the address \"" + url +
                     "\": only web and mail addresses are opened");
        return false;
    }
    // The address is the opener's single argument; no shell ever sees it.
    posix_spawn_file_actions_t actions;
    // The opener gets /dev/null for its standard streams, so it can't read the game's terminal
    // input or mix its output into the game's.
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable char pointers, so both strings are copied into locals that outlive the
    // spawn call.
    std::string program = opener_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH for a program name without a slash. It returns the error number
    // instead of setting errno, and 0 means only that the process was started, not that the
    // address was shown.
    int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("cannot open the address \"" + url + "\": " + program + ": " +
                     std::strerror(error));
        return false;
    }
    openers_.push_back(pid);
    return true;
}

void DesktopDevice::ReapOpeners() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // waitpid with WNOHANG returns 0 while the child runs, which keeps the entry. The entry
        // goes once the child is collected, or when ECHILD says there is no such child left to
        // wait for.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void DesktopDevice::WaitForOpeners() {
    for (pid_t pid : openers_) {
        int status = 0;
        // A signal can interrupt the blocking wait, so EINTR retries; another error, such as
        // ECHILD, ends the wait for this pid.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    openers_.clear();
}

}  // namespace engine
