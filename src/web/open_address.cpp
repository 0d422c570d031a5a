// The desktop device opens an address (a privacy page, a store link) by starting the
// system's opener with the address as its one argument, after checking the address's
// scheme. A browser starts no programs: there the same call opens the address in a new
// tab, without giving that tab a handle on the game's page.
#include <emscripten.h>
#include <spawn.h>

#include <cerrno>

EM_JS(int, OpenInNewTab, (const char* url), {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
});

extern "C" int posix_spawnp(pid_t* pid, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const argv[], char* const[]) {
    if (!argv || !argv[0] || !argv[1]) return EINVAL;
    OpenInNewTab(argv[1]);
    if (pid) *pid = 0;
    return 0;
}
