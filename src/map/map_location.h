// One section of the level map: a stretch of the meadow path with places for its level
// buttons, the points where the sections below and above attach, and the background the
// levels of this section are played on. Sections come and go as the map scrolls.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"

class MapLocation : public engine::Component {
  public:
    // Top edge: the section above attaches here.
    engine::Ref<engine::GameObject> nextLocationConnector;
    // Bottom edge: the section below attaches here (the section's origin).
    engine::Ref<engine::GameObject> previousLocationConnector;
    int32_t number = 0;  // position in the map's list of sections
    engine::Ref<MapLocation> nextLocation;
    engine::Ref<MapLocation> previousLocation;
    std::string background;  // sprite behind the board for this section's levels
    std::string title;       // phrase key of the section's name, shown when a player arrives

    // The connectors' transforms, or null when one is not set.
    engine::Transform* Top() const {
        return nextLocationConnector ? nextLocationConnector->transform() : nullptr;
    }
    engine::Transform* Bottom() const {
        return previousLocationConnector ? previousLocationConnector->transform() : nullptr;
    }

    // A level button from the content registry on each place of the child "Buttons", for
    // as many levels as the registry has.
    void CreateButtons();
    // The number of button places.
    int GetLevelCount() const;
    // The same for a section template that has not been copied.
    static int GetLevelCount(const std::string& templateKey);
    // The field view shows this section's background from now on.
    void ApplyBackground();
    // Leaves when both edges lie beyond one side of the screen's kept band; otherwise
    // brings in the neighbour whose edge has come into the band.
    void OnPositionChanged();

    void Start() override;

    template <typename V>
    void Fields(V& v) {
        v("nextLocationConnector", nextLocationConnector);
        v("previousLocationConnector", previousLocationConnector);
        v("number", number);
        v("background", background);
        v("title", title);
    }
    const char* typeName() const override { return "MapLocation"; }
};
