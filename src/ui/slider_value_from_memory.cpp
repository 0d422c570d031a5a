/*
 * On each enable, finds the slider on its own object if none is linked, then sets it from the
 * preferences.
 */
#include "ui/slider_value_from_memory.h"

#include "engine/component_registry.h"
#include "engine/preferences.h"
#include "engine/ui/slider.h"

DEWDROP_COMPONENT(SliderValueFromMemory)

void SliderValueFromMemory::OnEnable() {
    if (!slider) slider = engine::Ref<engine::Slider>(GetComponent<engine::Slider>());
    if (engine::Slider* s = slider.get()) s->SetValue(engine::Preferences::GetFloat(key, 0));
}
