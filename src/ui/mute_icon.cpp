/*
 * Picks the sprite from the effects volume or the music's mute flag, depending on `sound`; without
 * an audio assistant the music counts as playing.
 */
#include "ui/mute_icon.h"

#include "engine/component_registry.h"
#include "engine/ui/image.h"
#include "ui/audio_assistant.h"

DEWDROP_COMPONENT(MuteIcon)

void MuteIcon::UpdateIcon() {
    if (!image) image = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    engine::Image* i = image.get();
    if (!i) return;
    AudioAssistant* audio = AudioAssistant::main.get();
    const bool silent = sound ? AudioAssistant::sfxVolume() <= 0 : audio && audio->mute;
    i->sprite = silent ? off : on;
}
