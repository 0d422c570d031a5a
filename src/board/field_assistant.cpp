/*
 * Builds a playable board from the current level profile, starts the session on it and later
 * supplies new chips for its cells. LevelStart drives a start: it switches the session off, waits
 * for CreateField and switches the session on again. CreateField works in a fixed order of cells,
 * walls, wall pictures and boosters, spread over many frames, so its routines check again after a
 * wait that the objects they use still exist. Slot::folder is the parent of the cells, and
 * clearing it also tells a running construction to stop. Chips made during play go through
 * CreateChip, which needs a registered cell and a content assistant.
 */
#include "board/field_assistant.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "blockers/crush.h"
#include "blockers/iblock.h"
#include "blockers/jam.h"
#include "blockers/jelly.h"
#include "board/content_assistant.h"
#include "board/slot_generator.h"
#include "board/slot_gravity.h"
#include "board/slot_marks.h"
#include "board/slot_teleport.h"
#include "boosters/su_booster_button.h"
#include "chips/chip.h"
#include "core/pair.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "level/level.h"
#include "level/level_profile.h"
#include "level/project_parameters.h"
#include "progression/item_counter.h"
#include "progression/profile_assistant.h"
#include "session/session_state.h"
#include "session/stage.h"

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::Vector3;
using Tamsel::Utils::Pair;
using Tamsel::Utils::Utils;

DEWDROP_COMPONENT(FieldAssistant)

thread_local engine::SceneLocal<FieldAssistant::Links> FieldAssistant::links;

namespace {

// Distance from a cell's centre to the middle of its edge, where a wall picture stands.
constexpr float kWallOffset = 0.353f;
// Where the game camera looks from once the level starts.
const Vector3 kCameraPlace(0, 20, -10);

// Without project parameters in the scene, the default value of the parameter data is used, so
// positions can still be worked out.
float SlotOffset() {
    return ProjectParameters::main ? ProjectParameters::main->slot_offset
                                   : ProjectParametersData().slot_offset;
}

const SessionAssistant::ChipInfo* FindChipInfo(const std::string& name) {
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session) return nullptr;
    for (const auto& info : session->chipInfos)
        if (info.name == name) return &info;
    return nullptr;
}

// The template key of a chip kind: the content name, with the colour name when the kind is
// coloured.
std::string ChipKey(const SessionAssistant::ChipInfo& info, int id) {
    if (!info.color) return info.contentName;
    // The colour is clamped to the table: id 7 takes entry 5 and id -1 takes entry 0.
    return info.contentName + Chip::chipTypes[std::clamp(id, 0, 5)];
}

std::string CellName(const std::string& prefix, int2 c) {
    return prefix + std::to_string(c.x) + "x" + std::to_string(c.y);
}

}  // namespace

void FieldAssistant::Awake() {
    main = this;
    // The start-up boosters the player equipped come onto every new board.
    links.generateStartBoosters = [] { SUBoosterButton::Generate(Slot::folder.get()); };
    // A new player's first run goes straight into level 1.
    ProfileAssistant::links.startFirstLevel = [] {
        // Both the level table and main are looked up when the hook is called, not now, so levels
        // may be loaded after this component wakes.
        auto first = Level::all.find(1);
        if (first == Level::all.end() || !FieldAssistant::main) return;
        LevelProfile::main = first->second;
        FieldAssistant::main->StartLevel();
    };
}

void FieldAssistant::OnDestroy() {
    // Clears the hook, so a first run is no longer sent to this board once the component is gone.
    ProfileAssistant::links.startFirstLevel = nullptr;
}

// --- level start ---------------------------------------------------------------------------

void FieldAssistant::StartLevel() {
    StartRoutine(LevelStart());
}

Routine FieldAssistant::LevelStart() {
    Stage::ShowPage("Loading");
    while (Stage::Busy())
        co_await NextFrame();

    // The life is taken before construction begins, and nothing later in this routine gives it
    // back, even when it ends early.
    if (ProfileAssistant* profiles = ProfileAssistant::main.get();
        profiles && profiles->local_profile) {
        (*profiles->local_profile)["life"] -= 1;
        ItemCounter::RefreshAll();
    }

    // The session stays disabled while cells and chips appear over many frames, and is enabled
    // only after CreateField has finished.
    if (SessionAssistant* session = SessionAssistant::main.get()) session->SetEnabled(false);
    SessionAssistant::Reset();
    co_await CreateField();

    // Fetched again rather than kept from above, because many frames have passed and either object
    // may have gone meanwhile.
    SessionAssistant* session = SessionAssistant::main.get();
    const LevelProfile* profile = LevelProfile::main.get();
    if (!session || !profile) co_return;
    session->SetEnabled(true);
    session->eventCount += 1;
    session->StartSession(profile->target, profile->limitation);
    if (links.placeGameCamera) links.placeGameCamera(kCameraPlace);
}

// --- board construction --------------------------------------------------------------------

Routine FieldAssistant::CreateField() {
    // The old board goes first. Without a current profile the routine then ends with no board at
    // all.
    RemoveField();
    if (!LevelProfile::main) co_return;
    // This local clone also keeps the level number at hand for the check at the end, even if
    // LevelProfile::main changes during the waits.
    std::shared_ptr<LevelProfile> profile = LevelProfile::main->GetClone();
    field = std::make_shared<Field>(*profile);

    // The folder must exist before the first cell: CreateCell parents cells to it, and CreateCells
    // stops when it is missing.
    GameObject* folder = scene()->CreateGameObject("Slots");
    Slot::folder = folder;
    Slot::all.clear();

    co_await CreateCells();
    // Runs once the cells are registered in Slot::all, and before the walls are set on them.
    Slot::Initialize();
    for (auto& [coord, ref] : Slot::all)
        if (Slot* s = ref.get())
            if (auto* marks = s->GetComponent<SlotMarks>()) marks->Show();

    // The walls have to be set before the pictures, which are placed where a cell has no neighbour
    // on a side.
    co_await CreateWalls();
    co_await CreateWallPictures();

    SlotGravity::Reshading();
    co_await NextFrame();

    if (links.generateStartBoosters) links.generateStartBoosters();
    // LevelStart waits for this routine, so the session starts only after this pause.
    co_await engine::Seconds(2);

    if (profile->level == 1) {
        DebugLog("1", "");
        if (OnIntro) OnIntro->SetActive(true);
    }
}

Routine FieldAssistant::CreateCells() {
    // The settings are walked from a copy of the list: a board removed while it is being
    // built must not pull the list from under this routine.
    std::shared_ptr<Field> building = field;
    for (const SlotSettings& settings : building->slots) {
        co_await NextFrame();
        // RemoveField clears the folder at once, so a board torn down during the wait receives no
        // further cells.
        if (!Slot::folder) co_return;
        CreateCell(settings);
    }
}

void FieldAssistant::CreateCell(const SlotSettings& settings) {
    ContentAssistant* content = ContentAssistant::main.get();
    if (!content) return;
    int2 c = settings.position;
    GameObject* o = content->GetItem("SlotEmpty", CellPosition(c));
    if (!o) return;
    o->name = CellName("Slot_", c);
    o->transform()->SetParent(Slot::folder->transform(), true);
    Slot* slot = o->GetComponent<Slot>();
    if (!slot) return;
    slot->coord = c;
    // Registration makes the cell reachable through Slot::GetSlot, which the walls and the chip
    // factory depend on.
    Slot::all.Set(c, slot);

    if (settings.generator) o->AddComponent<SlotGenerator>();
    if (SlotTeleport* teleport = slot->slotTeleport.get()) {
        // int2::Null means that the cell leads nowhere. Its teleport component is then removed,
        // and the slot's reference is reset first so that it does not point to a destroyed
        // component.
        if (settings.teleport != int2::Null) {
            teleport->target_postion = settings.teleport;
        } else {
            slot->slotTeleport.Reset();
            scene()->DestroyImmediate(teleport);
        }
    }
    if (slot->slotGravity) slot->slotGravity->gravityDirection = settings.gravity;

    // Sugar exits, jelly and jam are laid only when the level's target asks for them; a
    // jelly_level in a level with another target has no effect.
    FieldTarget target = LevelProfile::main ? LevelProfile::main->target : FieldTarget::None;
    if (target == FieldTarget::SugarDrop && settings.HasTag("SugarDrop")) {
        DebugLog("SugarOn", "");
        slot->sugarDropSlot = true;
        if (GameObject* exit = CreateInCell("SugarDrop", slot, "SugarDrop"))
            exit->transform()->localRotation = Utils::SideToAngle(settings.gravity) + 90;
    }
    // The block is placed before the chip because the test below reads slot->block. If the block
    // cannot be made, the cell counts as free and may get its chip.
    if (!settings.block_type.empty()) PlaceBlock(slot, settings);
    if (target == FieldTarget::Jelly && settings.jelly_level > 0) PlaceJelly(slot, settings);
    if (target == FieldTarget::Jam) LayJam(slot, settings.jam);
    if (!settings.chip.empty() && (!slot->block || slot->block->CanItContainChip()))
        PlaceFirstChip(slot, settings);
}

// The level's own jam goes on the board.
void FieldAssistant::LayJam(Slot* slot, const std::string& type) {
    Jam::JamIt(slot, type);
}

void FieldAssistant::PlaceBlock(Slot* slot, const SlotSettings& settings) {
    GameObject* o = CreateInCell(settings.block_type, slot,
                                 CellName(settings.block_type + "_", settings.position));
    if (!o) return;
    IBlock* block = o->GetComponent<IBlock>();
    if (!block) return;
    // Both links and the level are set before Initialize, so the block finds its cell and its
    // layers in place when it sets itself up.
    slot->block = block;
    block->slot = slot;
    block->level = settings.block_level;
    block->Initialize();
}

void FieldAssistant::PlaceJelly(Slot* slot, const SlotSettings& settings) {
    // A jelly_level of 1 picks the single-layer template, and 2 or more picks the other one. The
    // number of layers comes from the chosen template.
    const char* key = settings.jelly_level == 1 ? "SingleLayerJelly" : "Jelly";
    GameObject* o = CreateInCell(key, slot, CellName("Jelly_", settings.position));
    if (o) slot->jelly = o->GetComponent<Jelly>();
}

void FieldAssistant::PlaceFirstChip(Slot* slot, const SlotSettings& settings) {
    const SessionAssistant::ChipInfo* info = FindChipInfo(settings.chip);
    // A chip name the session does not know leaves the cell empty instead of stopping the
    // construction.
    if (!info) return;
    std::string key = ChipKey(*info, settings.color_id);
    GameObject* o = CreateInCell(key, slot, key);
    if (!o) return;
    if (Chip* chip = o->GetComponent<Chip>()) slot->SetChip(chip);
}

Routine FieldAssistant::CreateWalls() {
    std::shared_ptr<Field> building = field;
    for (int2 c : building->wall_vertical) {
        co_await NextFrame();
        // Wall entries whose coordinate has no cell are passed over, though they still take up
        // their frame.
        if (Slot* s = Slot::GetSlot(c)) s->SetWall(Side::Left);
    }
    for (int2 c : building->wall_horizontal) {
        co_await NextFrame();
        if (Slot* s = Slot::GetSlot(c)) s->SetWall(Side::Bottom);
    }
}

Routine FieldAssistant::CreateWallPictures() {
    // Each wall between two cells, and each edge of the board, gets one picture.
    std::unordered_set<Pair<int2>> drawn;
    // The loop below waits between pictures, so it walks a copy of the references. Changes to
    // Slot::all in the meantime cannot upset the iteration, and a destroyed cell shows up as an
    // empty reference.
    std::vector<engine::Ref<Slot>> cells;
    for (auto& [coord, ref] : Slot::all)
        cells.push_back(ref);
    for (auto& ref : cells) {
        for (Side side : Utils::straightSides) {
            Slot* s = ref.get();
            if (!s || (*s)[side]) continue;
            // The wall is named by the two coordinates it separates, so cells (2, 3) and (3, 3)
            // both arrive at the same entry. At the edge of the board the second coordinate has no
            // cell, which does no harm here.
            Pair<int2> wall(s->coord, s->coord + side);
            if (drawn.count(wall)) continue;
            co_await NextFrame();
            // The cell may have been destroyed during the wait, so the earlier pointer must not be
            // used again.
            s = ref.get();
            if (!s) break;
            int2 d = Utils::SideOffset(side);
            GameObject* o =
                ContentAssistant::main ? ContentAssistant::main->GetItem("Wall") : nullptr;
            if (o) {
                o->name = std::string("Wall_") + Tamsel::Utils::SideName(side);
                o->transform()->SetParent(s->transform(), false);
                // For an offset of (0, -1) the picture stands at (0, -0.353) within the cell and
                // is turned by 90 degrees; for (1, 0) it stands at (0.353, 0) unturned.
                o->transform()->localPosition = Vector3(d.x * kWallOffset, d.y * kWallOffset, 0);
                if (d.y != 0) o->transform()->localRotation = 90;
            }
            // Noted even when no picture could be made, so the cell on the other side does not try
            // again.
            drawn.insert(wall);
        }
    }
}

void FieldAssistant::RemoveField() {
    // The cells are children of the folder and their contents are children of the cells, so
    // destroying this one object takes the whole board away.
    if (GameObject* folder = Slot::folder.get()) engine::Destroy(folder);
    Slot::folder.Reset();
}

// Centres the board on the origin. With a width of 9 and a spacing of s, column 0 lies at -4s,
// column 4 at 0 and column 8 at 4s. Without a field the size counts as 1 by 1, which puts cell (0,
// 0) at the origin.
Vector3 FieldAssistant::CellPosition(int2 c) const {
    float s = SlotOffset();
    int width = field ? field->width : 1;
    int height = field ? field->height : 1;
    return Vector3(c.x * s - (width - 1) * s / 2, c.y * s - (height - 1) * s / 2, 0);
}

// The copy is made at the cell's position before it is attached, and it is named only once it
// exists. Callers get null when the template is missing and must check for it.
GameObject* FieldAssistant::CreateInCell(const std::string& key, Slot* slot,
                                         const std::string& name) {
    ContentAssistant* content = ContentAssistant::main.get();
    GameObject* o = content ? content->GetItem(key, slot->transform()->position()) : nullptr;
    if (!o) return nullptr;
    o->name = name;
    o->transform()->SetParent(slot->transform(), true);
    return o;
}

// --- piece factory -------------------------------------------------------------------------

Chip* FieldAssistant::CreateChip(int2 coord, const std::string& key, const std::string& name,
                                 Vector3 position) {
    Slot* slot = Slot::GetSlot(coord);
    ContentAssistant* content = ContentAssistant::main.get();
    if (!slot || !content) return nullptr;
    // The new chip takes over the place of the old one, which may still be on its way to the cell,
    // so the position passed in counts only for an empty cell.
    if (Chip* old = slot->chip()) position = old->transform()->position();
    GameObject* o = content->GetItem(key, position);
    if (!o) return nullptr;
    o->name = name;
    Chip* chip = o->GetComponent<Chip>();
    if (!chip) {
        // A template without a Chip component is of no use here. The copy belongs to this method,
        // so it is destroyed before giving up, and the old chip has not been touched.
        engine::Destroy(o);
        return nullptr;
    }
    slot->SetChip(chip);
    return chip;
}

Chip* FieldAssistant::GetNewSimpleChip(int2 coord, Vector3 position) {
    int colors = field ? field->colorCount : 6;
    // The upper bound is exclusive: with colorCount at 4, r is 0 to 3, and the session's mask
    // turns it into the colour shown in this play. A count of 0 is raised to 1, which keeps the
    // range from being empty.
    int r = engine::Random::Range(0, std::clamp(colors, 1, 6));
    int id = SessionAssistant::main ? SessionAssistant::main->colorMask[r] : r;
    return GetNewSimpleChip(coord, position, id);
}

Chip* FieldAssistant::GetNewSimpleChip(int2 coord, Vector3 position, int id) {
    const std::string& colour = Chip::chipTypes[std::clamp(id, 0, 5)];
    return CreateChip(coord, "SimpleChip" + colour, "Chip_" + colour, position);
}

Chip* FieldAssistant::GetSugarChip(int2 coord, Vector3 position) {
    return CreateChip(coord, "Sugar", "Sugar", position);
}

Chip* FieldAssistant::GetNewStone(int2 coord, Vector3 position) {
    return CreateChip(coord, "Stone", "Stone", position);
}

Chip* FieldAssistant::GetNewBomb(int2 coord, const std::string& powerup, Vector3 position, int id) {
    const SessionAssistant::ChipInfo* info = FindChipInfo(powerup);
    // An unknown kind ends the call before anything in the cell has changed.
    if (!info) return nullptr;
    std::string key = ChipKey(*info, std::clamp(id, 0, 5));
    return CreateChip(coord, key, key, position);
}

Chip* FieldAssistant::AddPowerup(int2 coord, const std::string& powerup) {
    Slot* slot = Slot::GetSlot(coord);
    if (!slot) return nullptr;
    Chip* old = slot->chip();
    // An empty cell has no colour to keep, so one of the six is drawn without regard to the
    // level's colour count.
    int id = old ? old->id : engine::Random::Range(0, 6);
    // The new chip is made first: a kind the factory cannot make leaves the old chip where
    // it is. Making it detaches the old chip, which then goes at once, without effect.
    Chip* made = GetNewBomb(slot->coord, powerup, slot->transform()->position(), id);
    if (!made) return nullptr;
    // CreateChip put the new chip where the old one was, so it is moved to the centre of the cell.
    made->transform()->SetPosition(slot->transform()->position());
    if (old) scene()->DestroyImmediate(old->gameObject());
    return made;
}

Chip* FieldAssistant::AddPowerup(const std::string& powerup) {
    std::vector<Chip*> resting;
    // Only plain chips that are not busy qualify, so a moving chip or an existing powerup is not
    // replaced.
    for (Chip* chip : scene()->FindObjectsOfType<Chip>())
        if (chip->chipType == "SimpleChip" && !chip->busy()) resting.push_back(chip);
    if (resting.empty()) return nullptr;
    Chip* chosen = Utils::GetRandom(resting);
    if (!chosen->slot) return nullptr;
    // The choice is handed on by coordinate, so the other overload does the replacement and keeps
    // the chip's colour.
    return AddPowerup(chosen->slot->coord, powerup);
}

// --- interface objects -----------------------------------------------------------------------

void FieldAssistant::CloseIntro() {
    if (OnIntro) OnIntro->SetActive(false);
}

void FieldAssistant::SpinWheelLevel() {
    if (RewardClose2) RewardClose2->SetActive(true);
    if (RewardClose) RewardClose->SetActive(false);
}

void FieldAssistant::SpinWheelOff() {
    if (RewardClose2) RewardClose2->SetActive(false);
    if (RewardClose) RewardClose->SetActive(true);
}

// --- blockers ----------------------------------------------------------------------------

void FieldAssistant::BlockCrush(int2 coord, bool radius, bool force) {
    ::BlockCrush(coord, radius, force);
}

void FieldAssistant::JellyCrush(int2 coord) {
    ::JellyCrush(coord);
}

void FieldAssistant::DebugLog(const std::string& name, const std::string& value) {
    // Messages carry the category "Field" and are dropped while no console is connected.
    if (links.debugLog) links.debugLog(name, "Field", value);
}
