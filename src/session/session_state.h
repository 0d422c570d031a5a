// The session header under its first name; the class lives in session_assistant.h.
#pragma once

#include "session/session_assistant.h"
