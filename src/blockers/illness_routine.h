// The weed's spreading over a level: after every move in which no weed was destroyed, once
// the board has settled, one weed grows. Growth that finds no free cell is saved up and
// happens after a later move. The session starts it when a level starts:
//
//     StartRoutine(IllnessRoutine(this));
#pragma once

#include "engine/object.h"
#include "engine/routine.h"

class SessionAssistant;

engine::Routine IllnessRoutine(engine::Ref<SessionAssistant> session);
