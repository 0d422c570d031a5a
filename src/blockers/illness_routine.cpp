#include "blockers/illness_routine.h"

#include "blockers/weed.h"
#include "core/utils.h"
#include "session/session_state.h"

using Tamsel::Utils::Utils;

engine::Routine IllnessRoutine(engine::Ref<SessionAssistant> session) {
    if (!session) co_return;
    Weed::lastWeedCrush = session->swapEvent;
    Weed::seed = 0;
    int32_t lastMove = session->swapEvent;
    co_await engine::Seconds(1);

    while (session && Weed::Count() > 0) {
        // The waits are made before they are awaited: g++ 12 destroys temporaries of a
        // co_await expression twice when they hold captures such as a Ref.
        engine::Routine moved = Utils::WaitFor(
            [session, lastMove] { return session && session->swapEvent > lastMove; }, 0.1f);
        co_await moved;
        if (!session) co_return;
        lastMove = session->swapEvent;
        engine::Routine quiet =
            Utils::WaitFor([session] { return session && session->CanIWait(); }, 0.1f);
        co_await quiet;
        if (!session) co_return;

        if (Weed::lastWeedCrush < session->swapEvent) {
            Weed::seed += session->swapEvent - Weed::lastWeedCrush;
            Weed::lastWeedCrush = session->swapEvent;
        }
        Weed::Grow();
    }
}
