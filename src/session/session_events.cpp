#include "session/session_events.h"

#include "engine/scene_state.h"

SessionEvents& SessionEvents::main() {
    // Its listeners watch the game from outside (the trace writer, tests): they last the
    // run, whatever scenes it goes through.
    thread_local engine::RunLocal<SessionEvents> events;
    return events;
}
