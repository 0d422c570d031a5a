/*
 * Gives each thread its own listener lists, created empty on first use.
 */
#include "session/session_events.h"

SessionEvents& SessionEvents::main() {
    thread_local SessionEvents events;
    return events;
}
