// The field assistant turns the current level profile into a playable board and tears it
// down again: the start of a level, the board construction one cell per frame, and the
// piece factory that puts new chips into cells for generators, matches, mixes and boosters.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/field.h"
#include "board/slot.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"
#include "engine/ui/text.h"

class Chip;

class FieldAssistant : public engine::Component {
  public:
    // Where the board reaches parts of the game that plug in around it. Each does nothing
    // while it is empty.
    struct Links {
        // Places the game camera once the level starts.
        std::function<void(engine::Vector3)> placeGameCamera;
        // Releases the start-up boosters chosen for this level onto the new board.
        std::function<void()> generateStartBoosters;
        // One debug-console line: name, category, value.
        std::function<void(const std::string&, const std::string&, const std::string&)> debugLog;
    };
    static thread_local engine::SceneLocal<Links> links;

    // The field assistant of this thread's scene.
    static inline thread_local engine::SceneLocal<engine::Ref<FieldAssistant>> main;

    // Shown at the start of level 1.
    engine::Ref<engine::GameObject> OnIntro;
    // The description of the last board built.
    std::shared_ptr<Field> field;
    // The spin-wheel page's normal object and the one used after level 1, and the two
    // close buttons of its reward panel.
    engine::Ref<engine::GameObject> WheelWin;
    engine::Ref<engine::GameObject> WheelWin2;
    engine::Ref<engine::GameObject> RewardClose;
    engine::Ref<engine::GameObject> RewardClose2;
    // The label that shows the sugar-drop count.
    engine::Ref<engine::Text> SugarRecord;

    void Awake() override;
    void OnDestroy() override;

    // Takes a life, resets the session, builds the board and starts the session.
    void StartLevel();
    // Builds the board of LevelProfile::main; ends when the board is complete.
    engine::Routine CreateField();
    // Destroys the whole board: cells, chips, blockers, jelly, jam and wall pictures.
    void RemoveField();

    // The piece factory. Each puts the new chip into the cell at `coord` (at the old chip's
    // place when the cell holds one, which is detached, not destroyed) and returns it, or
    // none when there is nothing to make it from.
    Chip* GetNewSimpleChip(int2 coord, engine::Vector3 position);
    Chip* GetNewSimpleChip(int2 coord, engine::Vector3 position, int id);
    Chip* GetSugarChip(int2 coord, engine::Vector3 position);
    Chip* GetNewStone(int2 coord, engine::Vector3 position);
    // A chip of the kind named `powerup`, in colour `id` (clamped to 0 … 5) when the kind is
    // coloured; none for an unknown kind.
    Chip* GetNewBomb(int2 coord, const std::string& powerup, engine::Vector3 position, int id);
    // Replaces the chip of a cell by a new chip of that kind, keeping its colour. When the
    // factory cannot make that kind, the old chip stays and the answer is none.
    Chip* AddPowerup(int2 coord, const std::string& powerup);
    // The same at a resting plain chip chosen at random.
    Chip* AddPowerup(const std::string& powerup);

    void CloseIntro();
    void SpinWheelLevel();
    void SpinWheelOff();

    // Hits of blockers and jelly by matches, bombs, mixes and boosters; they go to the
    // blockers.
    void BlockCrush(int2 coord, bool radius, bool force);
    void JellyCrush(int2 coord);

    const char* typeName() const override { return "FieldAssistant"; }
    template <typename V>
    void Fields(V& v) {
        v("OnIntro", OnIntro);
        v("WheelWin", WheelWin);
        v("WheelWin2", WheelWin2);
        v("RewardClose", RewardClose);
        v("RewardClose2", RewardClose2);
        v("SugarRecord", SugarRecord);
    }

  private:
    engine::Routine LevelStart();
    // Steps of the board construction.
    engine::Routine CreateCells();
    engine::Routine CreateWalls();
    engine::Routine CreateWallPictures();
    void CreateCell(const SlotSettings& settings);
    void PlaceBlock(Slot* slot, const SlotSettings& settings);
    void PlaceJelly(Slot* slot, const SlotSettings& settings);
    static void LayJam(Slot* slot, const std::string& type);
    void PlaceFirstChip(Slot* slot, const SlotSettings& settings);
    // A copy of a template placed in a cell: at its centre and named.
    engine::GameObject* CreateInCell(const std::string& key, Slot* slot, const std::string& name);
    // A chip of a template put into a cell (see the factory above).
    Chip* CreateChip(int2 coord, const std::string& key, const std::string& name,
                     engine::Vector3 position);
    engine::Vector3 CellPosition(int2 coord) const;
    void DebugLog(const std::string& name, const std::string& value);
};
