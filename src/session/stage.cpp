/*
 * Holds Stage's links and page event per thread, so parallel levels stay separate.
 */
#include "session/stage.h"

thread_local engine::SceneLocal<Stage::Links> Stage::links;
thread_local engine::SceneLocal<engine::Event<std::string>> Stage::onPageShown;
