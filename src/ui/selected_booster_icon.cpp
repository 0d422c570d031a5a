/*
 * Turns the current booster choice into a sprite by looking it up in two parallel lists. Each
 * enabling repeats the lookup, first by the localized name and then by item id, and a choice that
 * matches neither leaves the picture as it was.
 */
#include "ui/selected_booster_icon.h"

#include <algorithm>

#include "boosters/booster_button.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/ui/image.h"
#include "ui/dina_label.h"

DEWDROP_COMPONENT(SelectedBoosterIcon)

void SelectedBoosterIcon::Awake() {
    image = engine::Ref<engine::Image>(GetComponent<engine::Image>());
}

void SelectedBoosterIcon::Refresh() {
    if (!DinaLabel::initialized) DinaLabel::Initialize();
    auto word = DinaLabel::words.find("BoosterSelectedName");
    const std::string name = word != DinaLabel::words.end() ? word->second() : std::string();
    engine::Log::Info("Refresh " + name);
    auto at = std::find(names.begin(), names.end(), name);
    // Without a store catalogue a booster has no display name yet: its item id stands in.
    if (at == names.end() || name.empty())
        at = std::find(names.begin(), names.end(), BoosterButton::boosterSelectedId);
    if (at == names.end()) return;
    const size_t i = static_cast<size_t>(at - names.begin());
    // The position in names picks the icon: a match at 2 takes icons[2]. If icons holds only two
    // entries, the sprite stays unchanged.
    if (i < icons.size() && image) image->sprite = icons[i];
}
