/*
 * Lets the map grow and shrink around the screen one section at a time. On start a section
 * registers with the map, checks its edges and then fills its places with level buttons. The edge
 * check either destroys the section or asks the map for the neighbour beyond a visible edge. Level
 * numbers are worked out from the section's number, so that has to be set before Start runs.
 */
#include "map/map_location.h"

#include "board/content_assistant.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "level/level.h"
#include "map/level_button.h"
#include "map/level_map.h"
#include "ui/field_background.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(MapLocation)

void MapLocation::Start() {
    LevelMap* map = LevelMap::main.get();
    if (map) map->AddLocation(this);
    OnPositionChanged();
    CreateButtons();
}

int MapLocation::GetLevelCount() const {
    engine::Transform* buttons = transform()->Find("Buttons");
    return buttons ? buttons->childCount() : 0;
}

// Reads the prototype's tree without making a copy. Only a "Buttons" node directly under the root
// counts, and an unknown key gives 0.
int MapLocation::GetLevelCount(const std::string& templateKey) {
    const engine::Prototype* prototype = engine::Templates::GetPrototype(templateKey);
    if (!prototype) return 0;
    for (const engine::PrototypeNode& child : prototype->root.children)
        if (child.name == "Buttons") return static_cast<int>(child.children.size());
    return 0;
}

void MapLocation::CreateButtons() {
    engine::Transform* buttons = transform()->Find("Buttons");
    if (!buttons) {
        engine::Log::Error("I can't find Buttons folder");
        return;
    }
    const LevelMap* map = LevelMap::main.get();
    ContentAssistant* content = ContentAssistant::main.get();
    if (!map || !content) return;
    const int below = map->LevelsBelow(number);
    const int count = std::min(GetLevelCount(), buttons->childCount());
    for (int i = 0; i < count; ++i) {
        // With 20 levels in the sections below, the third place (i = 2) gets level 23.
        const int32_t level = below + 1 + i;
        // The first number the registry lacks ends the filling, so a gap in the numbering would
        // leave the later places empty.
        if (!Level::all.count(level)) break;
        engine::GameObject* copy = content->GetItem("LevelButton");
        if (!copy) return;
        copy->transform()->SetParent(buttons->GetChild(i), false);
        copy->transform()->localPosition = engine::Vector3::zero();
        if (LevelButton* button = copy->GetComponent<LevelButton>()) {
            button->level = level;
            button->Initialize();
        }
    }
}

void MapLocation::ApplyBackground() {
    // Set before the signal, so that a listener reading it finds the new sprite.
    FieldBackground::background = background;
    UIAssistant::onScreenResize.Invoke();
}

void MapLocation::OnPositionChanged() {
    LevelMap* map = LevelMap::main.get();
    if (!map) return;
    const int p = map->IsVisible(Bottom());
    const int n = map->IsVisible(Top());
    // Edges on opposite sides (1 and -1) mean the section spans the whole screen, so it stays.
    if (p == n && p != 0) {
        map->RemoveLocation(this);
        engine::Destroy(gameObject());
        return;
    }
    if (n == 0 && !nextLocation) nextLocation = map->ShowNextLocation(this);
    if (p == 0 && !previousLocation) previousLocation = map->ShowPreviuosLocation(this);
}
