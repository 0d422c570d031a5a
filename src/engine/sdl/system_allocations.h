// The system libraries that SDL opens for a window and a sound device (the desktop bus,
// the display's drivers) keep some memory for the life of the process, and some are
// unloaded before the leak checker of sanitizer builds looks. What they allocate while a
// device opens is theirs, not the game's: it is kept out of the leak report, so the
// report stays about the game's own memory.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEWDROP_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DEWDROP_LEAK_CHECKER 1
#endif

#ifdef DEWDROP_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::sdl {

class SystemAllocations {
  public:
#ifdef DEWDROP_LEAK_CHECKER
    SystemAllocations() {
        __lsan_disable();
    }
    ~SystemAllocations() {
        __lsan_enable();
    }
#else
    SystemAllocations() {}
    ~SystemAllocations() {}  // a scope, used for its extent only
#endif
    SystemAllocations(const SystemAllocations&) = delete;
    SystemAllocations& operator=(const SystemAllocations&) = delete;
};

}  // namespace engine::sdl
