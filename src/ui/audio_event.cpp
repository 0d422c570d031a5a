/*
 * Registers the "SoundShot" message on waking and hands its string to AudioAssistant::Shot; an
 * argument of another type is ignored.
 */
#include "ui/audio_event.h"

#include <any>

#include "engine/component_registry.h"
#include "ui/audio_assistant.h"

DEWDROP_COMPONENT(AudioEvent)

void AudioEvent::SoundShot(const std::string& clip) {
    AudioAssistant::Shot(clip);
}

void AudioEvent::Awake() {
    RegisterMessage("SoundShot", [this](const std::any& argument) {
        if (auto* name = std::any_cast<std::string>(&argument)) SoundShot(*name);
    });
}
