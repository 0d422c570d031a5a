// The level map: a tall meadow picture built from authored sections stacked bottom to top,
// seen through its own camera on the object layer "Map". Only the sections near the screen
// exist; the player drags and flings it up and down, pinches or scrolls to zoom, and taps a
// level button to open that level. It lives while the map's page is up.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/map_location.h"

class LevelMap : public engine::Component {
  public:
    static thread_local engine::SceneLocal<engine::Ref<LevelMap>> main;

    // Authored.
    float mapSize = 1024;  // the map's width in pixels, at 100 pixels per world unit
    engine::Ref<engine::Camera> mapCamera;
    // Sections live within this margin around the screen: authored as a share of the larger
    // screen side, kept in pixels once the map is made.
    float spawnOffset = 0.1f;
    engine::Ref<engine::GameObject> content;  // parent of the sections
    float friction = 10;                      // fling speed lost per second, pixels per frame
    // Template keys of the sections, bottom first; a key may stand several times. When the
    // game has more levels than these sections have places, the list repeats from its start.
    std::vector<std::string> locations;
    // A banner that names a section when the player first reaches it (its text label shows
    // the section's title), and the panel that says more levels are coming once the last
    // level is won. Both are optional and start hidden.
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::Text> bannerTitle;
    float bannerSeconds = 3;
    engine::Ref<engine::GameObject> comingSoon;

    // Preferences: the highest section whose banner was shown, and the last level number
    // the "more levels coming" panel was shown for (so new levels bring it back later).
    static constexpr const char* sectionSeenKey = "MapSectionSeen";
    static constexpr const char* comingSoonKey = "MapComingSoonFor";

    std::map<int32_t, engine::Ref<MapLocation>> locationsList;  // the sections that exist
    // Levels held by all sections below each section, one entry per section of the map.
    std::vector<int32_t> locationLevelNumber;
    engine::Vector2 inertion;  // fling speed, pixels per frame
    bool drag = false;
    std::array<engine::Vector2, 2> lastPosition{};
    engine::Vector3 clickInfo;               // where the press began (x, y) and its real time (z)
    std::map<int, engine::Vector2> touches;  // each finger's position a frame ago
    float camSizeMin = 0, camSizeMax = 0;

    // Zoom limits for the current screen; the camera shows the whole width.
    void UpdateMapParameters();
    // Redraws every button (lock, stars, pulse) from the profile.
    void UpdateMap();
    // Builds the map afresh around the target level, when it is up.
    void Refresh();
    // Scrolls by a screen-space delta in pixels, kept within the map's ends and width.
    void Move(engine::Vector2 delta);
    void Zoom(float z);
    void AddLocation(MapLocation* location);
    void RemoveLocation(MapLocation* location);
    // -1, 0 or 1: the point is above, within or below the screen and its margin.
    int IsVisible(const engine::Transform* node) const;
    // The neighbour above (below) a section, made when it does not exist yet; none past the
    // ends of the map.
    MapLocation* ShowNextLocation(MapLocation* location);
    MapLocation* ShowPreviuosLocation(MapLocation* location);

    void OnBeginDrag();
    void OnEndDrag();
    void MobileNavigation();
    void DesktopNatiovation();
    void Nativation();

    // Sections on the map, and the template key of one of them.
    int32_t SectionCount() const { return static_cast<int32_t>(locationLevelNumber.size()); }
    const std::string& TemplateOf(int32_t index) const;
    // Levels in all sections below section `number`.
    int32_t LevelsBelow(int32_t number) const;
    // The section that holds a level: the last one with fewer levels below it than the
    // level's number, else the first.
    int32_t LocationOf(int32_t level) const;
    // The field view shows the background of section `number` from now on.
    void ApplyBackground(int32_t number) const;
    // The section whose banner is due (the player's current level lies in a section past
    // the ones already announced), or -1.
    int32_t SectionToAnnounce() const;
    // Whether the last level is won and its "more levels coming" panel not shown yet.
    bool ComingSoonDue() const;
    // Shows what is due, at most one of the two: the panel first, else the banner.
    void ShowArrivals();
    void HideComingSoon();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    LevelMap() = default;
    LevelMap(const LevelMap& o)
        : Component(o),
          mapSize(o.mapSize),
          mapCamera(o.mapCamera),
          spawnOffset(o.spawnOffset),
          content(o.content),
          friction(o.friction),
          locations(o.locations),
          banner(o.banner),
          bannerTitle(o.bannerTitle),
          bannerSeconds(o.bannerSeconds),
          comingSoon(o.comingSoon) {}

    template <typename V>
    void Fields(V& v) {
        v("mapSize", mapSize);
        v("mapCamera", mapCamera);
        v("spawnOffset", spawnOffset);
        v("content", content);
        v("friction", friction);
        v("locations", locations);
        v("banner", banner);
        v("bannerTitle", bannerTitle);
        v("bannerSeconds", bannerSeconds);
        v("comingSoon", comingSoon);
    }
    const char* typeName() const override { return "LevelMap"; }

  private:
    bool Mobile() const;
    void CountSections();
    float ScreenY(const engine::Transform* node) const;
    MapLocation* MakeLocation(int32_t index);
    void BuildStartLocation();
    void ClearSections();
    // After the screen changes size the map is built again around the target level, so
    // that it stays in view in either orientation.
    void OnScreenResized();
    // While the map is up it covers the screen: the cameras behind it stop clearing and the
    // field background stops drawing, so that the map shows under the interface.
    void CoverScene(bool cover);

    struct Covered {
        engine::Ref<engine::Camera> camera;
        engine::CameraClearFlags clearFlags = engine::CameraClearFlags::SolidColor;
    };
    std::vector<Covered> covered_;
    std::vector<engine::Ref<engine::Image>> hiddenBackgrounds_;
    int resizeListener_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    float bannerUntil_ = 0;  // real time at which the banner goes
    int pageListener_ = 0;
};
