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
        co_await Utils::WaitFor([session, lastMove] { return session && session->swapEvent > lastMove; },
                                0.1f);
        if (!session) co_return;
        lastMove = session->swapEvent;
        co_await Utils::WaitFor([session] { return session && session->CanIWait(); }, 0.1f);
        if (!session) co_return;

        if (Weed::lastWeedCrush < session->swapEvent) {
            Weed::seed += session->swapEvent - Weed::lastWeedCrush;
            Weed::lastWeedCrush = session->swapEvent;
        }
        Weed::Grow();
    }
}
