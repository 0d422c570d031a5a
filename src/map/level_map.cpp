/*
 * Shows the level map as a vertical strip of sections, scrolls it by drag and coasting, and turns
 * short presses into level button clicks. Awake counts the sections into a table of running level
 * totals, which later ties level numbers to sections and places. Enabling the map builds the
 * section of the target level; from there Move shifts the camera and notifies the living sections,
 * and ShowNextLocation and ShowPreviuosLocation join further sections to their ends. Disabling
 * destroys the sections and gives the other cameras and field backgrounds their former state back.
 * Screen positions, drags and coasting speed are in pixels; Move converts them to world units.
 */
#include "map/level_map.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics2d.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"
#include "engine/render/layers.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "level/level.h"
#include "level/level_profile.h"
#include "map/level_button.h"
#include "progression/profile_assistant.h"
#include "session/session_assistant.h"
#include "ui/field_background.h"
#include "ui/localization_assistant.h"
#include "ui/ui_assistant.h"

using engine::Vector2;
using engine::Vector3;

DEWDROP_COMPONENT(LevelMap)

thread_local engine::SceneLocal<engine::Ref<LevelMap>> LevelMap::main;

namespace {
// A press and release count as a tap when they are this close in real time and in space
// (a share of the smaller screen side).
constexpr float kTapSeconds = 0.3f;
constexpr float kTapDistance = 0.05f;
// The closest the player may zoom in: camera half-height in world units.
constexpr float kClosestZoom = 3.5f;

int MapLayer() {
    return engine::LayerMask::NameToLayer("Map");
}
float ScreenWidth() {
    return static_cast<float>(engine::Screen::width());
}
float ScreenHeight() {
    return static_cast<float>(engine::Screen::height());
}
bool PointerOverInterface(int pointerId) {
    engine::EventSystem* events = engine::EventSystem::current();
    return events && events->IsPointerOverGameObject(pointerId);
}
// Without a loaded profile the player counts as being on level 1.
int32_t ProfileCurrentLevel() {
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    return keeper && keeper->local_profile ? keeper->local_profile->current_level : 1;
}
}  // namespace

void LevelMap::Awake() {
    main = this;
    const int layer = MapLayer();
    if (!content) {
        engine::GameObject* root = scene()->CreateGameObject("Map");
        root->layer = layer;
        content = root;
    }
    if (!mapCamera) {
        engine::GameObject* holder = scene()->CreateGameObject("MapCamera");
        holder->transform()->localPosition = {0, 0, -10};
        auto* camera = holder->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        camera->cullingMask = 1 << layer;
        mapCamera = camera;
    }
    resizeListener_ = UIAssistant::onScreenResize.AddListener([this] { OnScreenResized(); });
    lastWidth_ = engine::Screen::width();
    lastHeight_ = engine::Screen::height();
    UpdateMapParameters();
    // Turns spawnOffset from a share of the larger screen side into pixels, the unit IsVisible
    // compares. The field itself is overwritten, so a second run would scale it again.
    spawnOffset *= std::max(ScreenWidth(), ScreenHeight());
    CountSections();
    // Buttons are redrawn from the profile before any announcement, each time the level list page
    // is shown.
    pageListener_ = UIAssistant::onShowPage.AddListener([this](const std::string& page) {
        if (page != "LevelList") return;
        UpdateMap();
        ShowArrivals();
    });
    if (banner) banner->SetActive(false);
    if (comingSoon) {
        comingSoon->SetActive(false);
        // A tap anywhere on the panel closes it.
        if (engine::Button* close = comingSoon->GetComponent<engine::Button>())
            close->onClick.AddListener([this] { HideComingSoon(); });
    }

    // These hooks look up main at the time of the call instead of capturing this map, so a call
    // with no map alive gives an empty list or does nothing.
    SessionAssistant::links.locationLevelNumbers = [] {
        return main ? main->locationLevelNumber : std::vector<int32_t>{};
    };
    SessionAssistant::links.applyBackground = [](int32_t number) {
        if (main) main->ApplyBackground(number);
    };
    ProfileAssistant::links.updateMapParameters = [] {
        if (main) main->UpdateMapParameters();
    };
    ProfileAssistant::links.refreshMap = [] {
        if (main) main->Refresh();
    };
}

void LevelMap::OnDestroy() {
    UIAssistant::onScreenResize.RemoveListener(resizeListener_);
    UIAssistant::onShowPage.RemoveListener(pageListener_);
    // When another living map has become main, the hooks serve that one and must stay; they are
    // cleared only if main is this map or empty.
    if (main.get() != this && main) return;
    SessionAssistant::links.locationLevelNumbers = nullptr;
    SessionAssistant::links.applyBackground = nullptr;
    ProfileAssistant::links.updateMapParameters = nullptr;
    ProfileAssistant::links.refreshMap = nullptr;
}

// Sets the widest zoom, at which the map's width of mapSize / 100 world units just fills the
// screen's width. With mapSize 1080 on a 1080 x 1920 screen the half-height is 1080 * 1920 * 0.5 /
// (1080 * 100) = 9.6, which makes the view 10.8 units wide. Any zoom the player had chosen is
// reset.
void LevelMap::UpdateMapParameters() {
    engine::Camera* camera = mapCamera.get();
    if (!camera || ScreenWidth() <= 0) return;
    camSizeMax = mapSize * ScreenHeight() * 0.5f / (ScreenWidth() * 100);
    // On a wide screen the widest view can be closer than kClosestZoom; taking the smaller value
    // keeps the range valid for the clamp in Zoom, and zooming then has no effect.
    camSizeMin = std::min(kClosestZoom, camSizeMax);
    camera->orthographicSize = camSizeMax;
}

void LevelMap::OnEnable() {
    main = this;
    if (content) content->SetActive(true);
    if (mapCamera) mapCamera->gameObject()->SetActive(true);
    CoverScene(true);
    // The camera size must be set before BuildStartLocation, whose Move converts pixels by it.
    // Sections that already exist are left where they are.
    UpdateMapParameters();
    if (!content || content->transform()->childCount() > 0) return;
    BuildStartLocation();
}

// Builds one section around the selected level, or around the player's current level when none is
// selected, and centres the camera on it vertically.
void LevelMap::BuildStartLocation() {
    if (locations.empty()) return;
    const int32_t target = LevelProfile::main ? LevelProfile::main->level : ProfileCurrentLevel();
    const int32_t number = LocationOf(target);
    MapLocation* start = MakeLocation(number);
    if (!start) return;
    start->transform()->localPosition = Vector3::zero();
    engine::Camera* camera = mapCamera.get();
    if (!camera) return;
    // The map opens on the target level's place (the middle of its section when the place
    // is missing).
    Vector3 focus = start->transform()->position();
    const engine::Transform* bottom = start->Bottom();
    const engine::Transform* top = start->Top();
    if (bottom && top) focus = (bottom->position() + top->position()) * 0.5f;
    if (const engine::Transform* places = start->transform()->Find("Buttons")) {
        // The children of "Buttons" are taken in level order. If 10 levels lie below this section,
        // level 13 is place 13 - 10 - 1 = 2, the third child.
        const int place = target - LevelsBelow(number) - 1;
        if (place >= 0 && place < places->childCount()) focus = places->GetChild(place)->position();
    }
    Vector3 at = camera->transform()->position();
    at.y = focus.y;
    camera->transform()->SetPosition(at);
    // Settled at once, so that the first picture already shows the map's end and the
    // neighbouring sections.
    Move(Vector2{});
}

// Destroys the sections at once, not at the end of the frame: OnEnable builds a start section only
// when content has no children, and Refresh disables and enables the map in one go. The children
// are gathered first because destroying them changes the list being walked.
void LevelMap::ClearSections() {
    if (content) {
        std::vector<engine::GameObject*> sections;
        for (engine::Transform* child : content->transform()->children())
            sections.push_back(child->gameObject());
        for (engine::GameObject* section : sections)
            engine::DestroyImmediate(section);
    }
    locationsList.clear();
}

void LevelMap::OnScreenResized() {
    UpdateMapParameters();
    // The same notice also asks for a redraw of the field background; only a real change
    // of the screen moves the map.
    const int width = engine::Screen::width(), height = engine::Screen::height();
    // ApplyBackground raises this notice too, with the size unchanged, and must not throw away the
    // player's scroll position.
    if (width == lastWidth_ && height == lastHeight_) return;
    lastWidth_ = width;
    lastHeight_ = height;
    // A disabled map has no sections to rebuild; OnEnable builds them for the new size.
    if (!isActiveAndEnabled() || !content) return;
    // The camera's height was set for the old screen: a landscape screen shows a much
    // shorter stretch of the map, so the view is centred on the target level again.
    ClearSections();
    drag = false;
    inertion = Vector2{};
    BuildStartLocation();
}

void LevelMap::OnDisable() {
    if (banner) banner->SetActive(false);
    ClearSections();
    drag = false;
    inertion = Vector2{};
    CoverScene(false);
    if (content) content->SetActive(false);
    if (mapCamera) mapCamera->gameObject()->SetActive(false);
}

// While the map is shown, cameras drawn after it stop clearing, so that they draw over the map
// instead of wiping it, and enabled field backgrounds are hidden. Uncovering restores what was
// recorded, skipping objects destroyed meanwhile. The map layer removed from other cameras' masks
// is not given back.
void LevelMap::CoverScene(bool cover) {
    if (!cover) {
        for (Covered& c : covered_)
            if (c.camera) c.camera->clearFlags = c.clearFlags;
        for (auto& image : hiddenBackgrounds_)
            if (image) image->SetEnabled(true);
        covered_.clear();
        hiddenBackgrounds_.clear();
        return;
    }
    // Covering twice would record the already changed clear flags as the originals, and uncovering
    // could not restore the real ones.
    if (!covered_.empty() || !hiddenBackgrounds_.empty()) return;
    engine::Camera* own = mapCamera.get();
    const int layer = MapLayer();
    for (engine::Camera* camera : scene()->FindObjectsOfType<engine::Camera>()) {
        if (camera == own) continue;
        // The map is drawn by its own camera only.
        if (layer >= 0) camera->cullingMask &= ~(1 << layer);
        if (own && camera->depth <= own->depth) continue;
        covered_.push_back({camera, camera->clearFlags});
        camera->clearFlags = engine::CameraClearFlags::Nothing;
    }
    for (FieldBackground* background : scene()->FindObjectsOfType<FieldBackground>()) {
        engine::Image* image = background->image.get();
        // Images that are already off are not recorded, so uncovering does not switch them on.
        if (!image || !image->enabled()) continue;
        image->SetEnabled(false);
        hiddenBackgrounds_.push_back(image);
    }
}

// Rebuilds the map around the target level by passing through OnDisable and OnEnable. A closed map
// stays closed.
void LevelMap::Refresh() {
    if (!isActiveAndEnabled()) return;
    SetEnabled(false);
    SetEnabled(true);
}

void LevelMap::UpdateMap() {
    if (!content) return;
    for (LevelButton* button : content->GetComponentsInChildren<LevelButton>(true))
        button->Initialize();
}

// Fills locationLevelNumber with the number of levels below each section. Templates of 10 and 15
// levels with a last level of 40 give 0, 10, 25, 35: the second round starts at 25 and stops once
// 50 places cover 40 levels. It reads Level::all as it is when Awake runs, so levels registered
// later add no sections.
void LevelMap::CountSections() {
    locationLevelNumber.clear();
    if (locations.empty()) return;
    int32_t perRound = 0;
    for (const std::string& key : locations)
        perRound += MapLocation::GetLevelCount(key);
    // The authored sections, then the same sections again as long as levels are left
    // without a place.
    const int32_t lastLevel = Level::all.empty() ? 0 : Level::all.rbegin()->first;
    int32_t below = 0;
    // The perRound test prevents an endless loop when the templates hold no levels at all.
    for (size_t i = 0; i < locations.size() || (perRound > 0 && below < lastLevel); ++i) {
        locationLevelNumber.push_back(below);
        below += MapLocation::GetLevelCount(TemplateOf(static_cast<int32_t>(i)));
    }
}

// Sections beyond the authored ones reuse the templates in turn: with two templates, section 3
// takes template 3 % 2 = 1. `locations` must not be empty and the index must not be negative.
const std::string& LevelMap::TemplateOf(int32_t index) const {
    return locations[static_cast<size_t>(index) % locations.size()];
}

int32_t LevelMap::LevelsBelow(int32_t number) const {
    if (number < 0 || number >= static_cast<int32_t>(locationLevelNumber.size())) return 0;
    return locationLevelNumber[number];
}

// Finds the last section with fewer levels below it than `level`. With totals 0, 10, 25, level 10
// belongs to section 0 and level 11 to section 1. Levels past the end fall into the last section,
// and numbers below 1 into the first.
int32_t LevelMap::LocationOf(int32_t level) const {
    int32_t found = 0;
    for (size_t i = 0; i < locationLevelNumber.size(); ++i)
        if (locationLevelNumber[i] < level) found = static_cast<int32_t>(i);
    return found;
}

void LevelMap::ApplyBackground(int32_t number) const {
    if (number < 0 || number >= SectionCount()) return;
    // Read from the template, so the background can be applied without the section being built on
    // the map.
    const MapLocation* section = engine::Templates::GetComponent<MapLocation>(TemplateOf(number));
    if (!section) return;
    FieldBackground::background = section->background;
    UIAssistant::onScreenResize.Invoke();
}

// Gives the player's section if it lies beyond the last one announced, otherwise -1. The first
// section is not announced.
int32_t LevelMap::SectionToAnnounce() const {
    const int32_t section = LocationOf(ProfileCurrentLevel());
    if (section <= 0 || section >= SectionCount()) return -1;
    return engine::Preferences::GetInt(sectionSeenKey, 0) < section ? section : -1;
}

// Due once the highest level has a score and the panel has not been shown for that level number.
// If it was shown for level 40 and levels up to 60 are added, it becomes due again after level 60
// is scored.
bool LevelMap::ComingSoonDue() const {
    if (Level::all.empty()) return false;
    const int32_t last = Level::all.rbegin()->first;
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    if (!keeper || !keeper->local_profile || keeper->local_profile->GetScore(last) <= 0)
        return false;
    return engine::Preferences::GetInt(comingSoonKey, 0) < last;
}

// Shows at most one announcement per call, the coming soon panel before the section banner, and
// stores it as seen at once so that it does not repeat.
void LevelMap::ShowArrivals() {
    if (comingSoon && ComingSoonDue()) {
        engine::Preferences::SetInt(comingSoonKey, Level::all.rbegin()->first);
        // The last section is announced with it, so the banner does not follow later.
        engine::Preferences::SetInt(
            sectionSeenKey,
            std::max(engine::Preferences::GetInt(sectionSeenKey, 0), SectionCount() - 1));
        comingSoon->SetActive(true);
        return;
    }
    const int32_t section = SectionToAnnounce();
    // Without a banner object nothing is stored, so the section stays due.
    if (!banner || section < 0) return;
    engine::Preferences::SetInt(sectionSeenKey, section);
    const MapLocation* look = engine::Templates::GetComponent<MapLocation>(TemplateOf(section));
    if (bannerTitle && look && !look->title.empty())
        bannerTitle->text = LocalizationAssistant::Phrase(look->title);
    banner->SetActive(true);
    // Unscaled time lets the banner expire in Update even while game time is stopped or slowed.
    bannerUntil_ = engine::Time::unscaledTime + bannerSeconds;
}

void LevelMap::HideComingSoon() {
    if (comingSoon) comingSoon->SetActive(false);
}

void LevelMap::AddLocation(MapLocation* location) {
    if (location) locationsList[location->number] = location;
}

void LevelMap::RemoveLocation(MapLocation* location) {
    if (!location) return;
    auto found = locationsList.find(location->number);
    // The entry may already belong to a newer section with the same number; only the section's own
    // entry is erased.
    if (found != locationsList.end() && found->second.get() == location) locationsList.erase(found);
}

float LevelMap::ScreenY(const engine::Transform* node) const {
    const engine::Camera* camera = mapCamera.get();
    if (!camera || !node) return 0;
    return camera->WorldToScreenPoint(node->position()).y;
}

// Tells where a node lies relative to the screen widened by spawnOffset pixels at both ends: 1
// below, -1 above, 0 within or when it can't be told. With an offset of 480 on a screen 1920 high,
// y = -500 gives 1 and y = 2400 gives -1.
int LevelMap::IsVisible(const engine::Transform* node) const {
    if (!node || !mapCamera) return 0;
    const float y = ScreenY(node);
    if (y < -spawnOffset) return 1;
    if (y >= ScreenHeight() + spawnOffset) return -1;
    return 0;
}

// Creates and registers a section but leaves its position to the caller. The number must be set
// before AddLocation, which uses it as the key. A template without a MapLocation leaves no copy
// behind.
MapLocation* LevelMap::MakeLocation(int32_t index) {
    if (!content || index < 0 || index >= SectionCount()) return nullptr;
    engine::GameObject* copy =
        engine::Templates::Instantiate(TemplateOf(index), content->transform());
    if (!copy) return nullptr;
    MapLocation* location = copy->GetComponent<MapLocation>();
    if (!location) {
        engine::DestroyImmediate(copy);
        return nullptr;
    }
    copy->transform()->localScale = Vector3::one();
    location->number = index;
    // Known at once, so that a neighbour asking in the same frame finds it.
    AddLocation(location);
    return location;
}

// Returns the section above, creating it if needed with its origin on this section's top joint.
// One that already exists is returned without being moved.
MapLocation* LevelMap::ShowNextLocation(MapLocation* location) {
    if (!location) return nullptr;
    const int32_t index = location->number + 1;
    if (index >= SectionCount()) return nullptr;
    auto found = locationsList.find(index);
    if (found != locationsList.end() && found->second) return found->second.get();
    MapLocation* next = MakeLocation(index);
    if (!next) return nullptr;
    const engine::Transform* joint = location->Top();
    next->transform()->SetPosition(joint ? joint->position() : location->transform()->position());
    return next;
}

MapLocation* LevelMap::ShowPreviuosLocation(MapLocation* location) {
    if (!location) return nullptr;
    const int32_t index = location->number - 1;
    if (index < 0) return nullptr;
    auto found = locationsList.find(index);
    if (found != locationsList.end() && found->second) return found->second.get();
    MapLocation* previous = MakeLocation(index);
    if (!previous) return nullptr;
    const engine::Transform* joint = location->Bottom();
    const Vector3 at = joint ? joint->position() : location->transform()->position();
    previous->transform()->SetPosition(at);
    // The new section must meet the joint with its top, not its origin, so it is placed there
    // first and then shifted by the gap. With the joint at y = 0 and its top then at 12, it moves
    // down by 12.
    if (const engine::Transform* own = previous->Top())
        previous->transform()->SetPosition(previous->transform()->position() + at -
                                           own->position());
    return previous;
}

// Scrolls by a pixel offset, positive y moving the map up the screen, while keeping its ends from
// entering the view. An end is checked only while its section exists.
void LevelMap::Move(Vector2 delta) {
    engine::Camera* camera = mapCamera.get();
    if (!camera || ScreenHeight() <= 0) return;
    const float height = ScreenHeight();
    auto first = locationsList.find(0);
    if (first != locationsList.end() && first->second) {
        const float y0 = ScreenY(first->second->Bottom());
        // The map's lower end may not rise above the screen's lower edge. At y0 = -30 a delta of
        // 50 would put it at 20, so the delta is cut to 30 and coasting stops.
        if (y0 + delta.y >= 0) {
            inertion = Vector2{};
            delta.y = -y0;
        }
    }
    auto last = locationsList.find(SectionCount() - 1);
    if (last != locationsList.end() && last->second) {
        const float y1 = ScreenY(last->second->Top());
        // The same for the upper end. This check runs second, so a map shorter than the screen
        // ends up aligned to the top edge.
        if (y1 + delta.y <= height) {
            inertion = Vector2{};
            delta.y = height - y1;
        }
    }
    const float size = camera->orthographicSize;
    Vector3 at = camera->transform()->position();
    // The screen's height spans 2 * size world units: at size 9.6 and 1920 pixels, a drag of 100
    // pixels moves the camera by 1 unit, opposite to the drag.
    at.x -= delta.x * 2 * size / height;
    at.y -= delta.y * 2 * size / height;
    // Sideways room is half the map's width minus half the view's. With mapSize 1080 and the
    // camera at half of camSizeMax it is 5.4 - 2.7 = 2.7 units; at the widest zoom it is 0 and x
    // stays centred.
    const float reach = camSizeMax > 0 ? (camSizeMax - size) * mapSize / (camSizeMax * 200) : 0;
    at.x = std::clamp(at.x, -std::max(reach, 0.0f), std::max(reach, 0.0f));
    camera->transform()->SetPosition(at);
    // AddLocation and RemoveLocation change locationsList, so the sections are notified from a
    // copy; the references let the loop skip one destroyed along the way.
    std::vector<engine::Ref<MapLocation>> existing;
    for (auto& [number, location] : locationsList)
        existing.push_back(location);
    for (auto& location : existing)
        if (location) location->OnPositionChanged();
}

// `z` is a rate in world units of half-height per second; positive values widen the view. The
// camera's x is fitted to the new size at the next Move.
void LevelMap::Zoom(float z) {
    engine::Camera* camera = mapCamera.get();
    if (!camera) return;
    camera->orthographicSize = std::clamp(
        camera->orthographicSize + engine::Time::unscaledDeltaTime * z, camSizeMin, camSizeMax);
}

void LevelMap::Update() {
    if (banner && banner->activeSelf() && engine::Time::unscaledTime >= bannerUntil_)
        banner->SetActive(false);
    Nativation();
    if (drag) return;
    // Runs even at zero speed, so the map's ends and its sections are still checked while nothing
    // moves.
    Move(inertion);
    const float speed = inertion.magnitude();
    const float slower = speed - friction * engine::Time::unscaledDeltaTime;
    // Friction shortens the per-frame step but keeps its direction: a speed of 20 with friction
    // 100 and a frame of 0.02 s becomes 18, a factor of 0.9. At or below zero the map stops, which
    // also avoids dividing by a zero speed.
    inertion = slower > 0 ? inertion * (slower / speed) : Vector2{};
}

bool LevelMap::Mobile() const {
    return engine::Platform::device().PlatformName() != "Desktop";
}

void LevelMap::Nativation() {
    if (Mobile())
        MobileNavigation();
    else
        DesktopNatiovation();
}

// Scrolls by the average movement of the fingers on the screen and zooms by the first two. With no
// touches left, a running drag ends.
void LevelMap::MobileNavigation() {
    const auto& now = engine::Input::touches();
    if (now.empty()) {
        if (drag) OnEndDrag();
        return;
    }
    if (!drag) {
        OnBeginDrag();
        // A touch over the interface starts no drag, but the attempt is repeated each frame while
        // a finger is down.
        if (!drag) return;
    }
    Vector2 delta;
    for (const engine::Touch& t : now) {
        auto before = touches.find(t.fingerId);
        // A finger without an earlier position adds no movement yet still counts in the average,
        // so the map does not jump when it lands: 10 pixels from one finger and a new second one
        // give 5.
        if (before != touches.end()) delta = delta + (t.position - before->second);
    }
    delta = delta / static_cast<float>(now.size());
    touches.clear();
    for (const engine::Touch& t : now)
        touches[t.fingerId] = t.position;
    const engine::Touch& first = now[0];
    // On the lifting frame the last movement and position are kept: the first feeds the coasting,
    // the second is the tap's end point in OnEndDrag.
    if (first.phase != engine::TouchPhase::Ended && first.phase != engine::TouchPhase::Canceled) {
        inertion = delta;
        lastPosition[0] = first.position;
        Move(inertion);
    }
    if (now.size() < 2) return;
    const engine::Touch& second = now[1];
    const float d0 = Vector2::Distance(first.position - first.deltaPosition,
                                       second.position - second.deltaPosition);
    const float d1 = Vector2::Distance(first.position, second.position);
    // Fingers moving apart make d1 larger than d0, so the rate is negative and the view closes in.
    // From 200 to 220 pixels the share is -0.1, scaled by the current camera size.
    if (d0 > 0 && d0 != d1 && mapCamera) Zoom((d0 - d1) / d0 * mapCamera->orthographicSize * 200);
}

void LevelMap::DesktopNatiovation() {
    const Vector3 mouse = engine::Input::mousePosition();
    const Vector2 pointer{mouse.x, mouse.y};
    if (engine::Input::GetMouseButtonDown(0)) {
        lastPosition[0] = pointer;
        OnBeginDrag();
    }
    if (drag && engine::Input::GetMouseButton(0)) {
        // Measured anew each held frame, so a pointer at rest before release leaves no coasting,
        // while a moving one passes on its last step.
        inertion = pointer - lastPosition[0];
        Move(inertion);
        lastPosition[0] = pointer;
    }
    // A press that began over the interface started no drag and ends none.
    if (drag && !engine::Input::GetMouseButton(0)) OnEndDrag();
    const float scroll = engine::Input::mouseScrollDelta().y;
    if (scroll != 0) Zoom(scroll * 200);
}

// Starts a drag unless the press is over the interface, stops any coasting, and stores the start
// point and time in clickInfo as x, y and z for the tap test.
void LevelMap::OnBeginDrag() {
    const bool mobile = Mobile();
    const engine::Touch first = engine::Input::GetTouch(0);
    if (PointerOverInterface(mobile ? first.fingerId : -1)) return;
    drag = true;
    inertion = Vector2{};
    const Vector3 mouse = engine::Input::mousePosition();
    const Vector2 pointer = mobile ? first.position : Vector2{mouse.x, mouse.y};
    clickInfo = {pointer.x, pointer.y, engine::Time::unscaledTime};
    // Starting from the current positions makes the first frame's movement zero instead of a jump
    // from an earlier drag.
    touches.clear();
    for (const engine::Touch& t : engine::Input::touches())
        touches[t.fingerId] = t.position;
}

// Ends the drag and, if the press was short and ended near its start, clicks the level button
// under it. A failed test leaves the coasting speed as it was.
void LevelMap::OnEndDrag() {
    drag = false;
    const bool mobile = Mobile();
    if (!mobile && PointerOverInterface(-1)) return;
    if (engine::Time::unscaledTime - clickInfo.z > kTapSeconds) return;
    const Vector3 mouse = engine::Input::mousePosition();
    const Vector2 end = mobile ? lastPosition[0] : Vector2{mouse.x, mouse.y};
    const float side = std::min(ScreenWidth(), ScreenHeight());
    // On a 1080 x 1920 screen the limit is 0.05 * 1080 = 54 pixels between start and end; the path
    // between them does not count.
    if (side <= 0 || Vector2::Distance({clickInfo.x, clickInfo.y}, end) / side > kTapDistance)
        return;
    engine::Camera* camera = mapCamera.get();
    if (!camera) return;
    // A depth of 10 reaches the plane z = 0 from a camera at z = -10, where Awake puts the one it
    // creates.
    const Vector3 world = camera->ScreenToWorldPoint({end.x, end.y, 10});
    const int layer = MapLayer();
    for (engine::Collider2D* hit :
         engine::Physics2D::OverlapPointAll({world.x, world.y}, layer >= 0 ? 1 << layer : ~0)) {
        if (hit->gameObject()->tag != "LevelButton") continue;
        if (LevelButton* button = hit->gameObject()->GetComponentInParent<LevelButton>())
            button->OnClick();
        // The first collider with the button tag ends the search, so overlapping buttons give one
        // click at most.
        return;
    }
}
