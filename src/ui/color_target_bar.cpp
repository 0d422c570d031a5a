/*
 * Shows the session's remaining count for each chip colour. OnEnable decides whether the bar
 * serves the level's goal, and Update refreshes counters and items only while it does. LayOut
 * comes last because it places just the items Update left active.
 */
#include "ui/color_target_bar.h"

#include <algorithm>
#include <string>

#include "engine/component_registry.h"
#include "engine/ui/rect_transform.h"
#include "level/level_profile.h"
#include "session/session_state.h"

DEWDROP_COMPONENT(ColorTargetBar)

void ColorTargetBar::OnEnable() {
    if (modeMask.empty()) return;
    const LevelProfile* level = LevelProfile::main.get();
    // With a goal list but no level loaded, the bar counts as not serving and hides its items.
    active = level && std::find(modeMask.begin(), modeMask.end(), level->target) != modeMask.end();
    if (active) return;
    for (auto& item : items)
        if (item) item->SetActive(false);
}

void ColorTargetBar::Update() {
    const SessionAssistant* session = SessionAssistant::main.get();
    if (!active || !session) return;
    // The lists may differ in length, so each index is checked again below.
    const size_t n = std::min<size_t>(colorCount, std::max(items.size(), counters.size()));
    for (size_t i = 0; i < n; ++i) {
        const int32_t count = session->countOfEachTargetCount[i];
        if (i < counters.size() && counters[i]) counters[i]->text = std::to_string(count);
        if (i < items.size() && items[i]) items[i]->SetActive(count > 0);
    }
    if (spacing > 0) LayOut();
}

void ColorTargetBar::LayOut() const {
    std::vector<engine::RectTransform*> shown;
    float total = 0;
    for (const auto& item : items)
        if (item && item->activeSelf())
            if (auto* r = item->GetComponent<engine::RectTransform>()) {
                shown.push_back(r);
                total += r->rect().width;
            }
    if (shown.empty()) return;
    total += spacing * static_cast<float>(shown.size() - 1);
    // Two items 40 wide with spacing 10 total 90, so x starts at -45; with centred pivots they
    // land at -25 and 25.
    float x = -total * 0.5f;
    for (engine::RectTransform* r : shown) {
        const float w = r->rect().width;
        r->anchoredPosition.x = x + w * r->pivot.x;
        x += w + spacing;
    }
}
