#include "ui/button_sound.h"

#include "engine/component_registry.h"
#include "engine/ui/button.h"
#include "ui/audio_assistant.h"

DEWDROP_COMPONENT(ButtonSound)

void ButtonSound::Start() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    // The click sound now comes from here; the button's own would only repeat it.
    button->clickSound.clear();
    button->onClick.AddListener([] { AudioAssistant::Shot(sound); });
}
