// One cell of the board while a level is played: its coordinate, its links to the eight
// neighbours (walls cut them), the chip it holds and the obstacles in or under it.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/int2.h"
#include "core/side.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"

using Tamsel::Utils::int2;
using Tamsel::Utils::Side;

class Chip;
class Jelly;
class Jam;
class IBlock;
class Slot;
class SlotGravity;
class SlotTeleport;

// A value per direction, with "no entry" kept apart from an entry that holds nothing.
template <typename T>
class SideMap {
  public:
    bool contains(Side side) const { return has_[Index(side)]; }
    void Add(Side side, T value) {
        values_[Index(side)] = std::move(value);
        has_[Index(side)] = true;
    }
    T& operator[](Side side) {
        assert(contains(side) && "no entry for this direction");
        return values_[Index(side)];
    }
    const T& operator[](Side side) const {
        assert(contains(side) && "no entry for this direction");
        return values_[Index(side)];
    }
    void clear() { *this = SideMap(); }

  private:
    static size_t Index(Side side) {
        auto i = static_cast<size_t>(side);
        assert(i < 9 && "not a direction");
        return i;
    }
    std::array<T, 9> values_{};
    std::array<bool, 9> has_{};
};

// The slots of the board by coordinate, in the order they were registered.
class SlotRegistry {
  public:
    using Entry = std::pair<int2, engine::Ref<Slot>>;

    // The slot registered at `coord`, or none (also when it has been destroyed).
    Slot* Find(int2 coord) const;
    bool contains(int2 coord) const { return Position(coord) >= 0; }
    // Registers or replaces the slot at `coord`; a replaced entry keeps its place.
    void Set(int2 coord, Slot* slot);
    void clear();
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  private:
    // Match search looks cells up by coordinate hundreds of times per move search, so the
    // coordinates a board uses are found by index in a window; others go through a map.
    static constexpr int kWindowMin = -8;
    static constexpr int kWindowSize = 32;
    static bool InWindow(int2 c) {
        return c.x >= kWindowMin && c.x < kWindowMin + kWindowSize && c.y >= kWindowMin &&
               c.y < kWindowMin + kWindowSize;
    }
    static size_t WindowCell(int2 c) {
        return static_cast<size_t>((c.y - kWindowMin) * kWindowSize + (c.x - kWindowMin));
    }
    // The entry index of `coord`, or -1.
    long Position(int2 coord) const;

    std::vector<Entry> entries_;
    std::vector<int32_t> window_;  // entry index + 1 per window cell; 0 for none
    std::unordered_map<int2, size_t> index_;
};

class Slot : public engine::Component {
  public:
    // The block and the chip come first and side by side: gravity and move search read
    // both for every cell every frame, and one memory line then serves the two.
    engine::Ref<IBlock> block;

  private:
    // A plain pointer, read for every cell every frame. The chip keeps it right: the chip
    // of a cell always names that cell, and a chip that is destroyed takes itself out of
    // the cell it names as it goes (ChipGone).
    Chip* chip_ = nullptr;

  public:
    bool generator = false;
    bool teleportTarget = false;
    engine::Ref<Jelly> jelly;
    engine::Ref<Jam> jam;
    int2 coord;
    SideMap<engine::Ref<Slot>> nearSlot;
    SideMap<bool> wallMask;
    engine::Ref<SlotGravity> slotGravity;
    engine::Ref<SlotTeleport> slotTeleport;
    bool sugarDropSlot = false;

    // Every slot of the current board; cleared when a new board is built, so between two
    // levels it still names the destroyed cells (they read as absent). One board per thread:
    // levels simulated in parallel each have their own.
    static thread_local engine::SceneLocal<SlotRegistry> all;
    // The object all cells of the current board hang under ("Slots").
    static thread_local engine::SceneLocal<engine::Ref<engine::GameObject>> folder;
    // Shows a number of points floating up from a place (the score bubble); colour id −1
    // for an uncoloured bubble. Does nothing until the score display sets it.
    static thread_local engine::SceneLocal<
        std::function<void(int score, engine::Transform* at, int colorId)>>
        onScoreBubble;

    static Slot* GetSlot(int2 position) { return all.Find(position); }
    static Slot* GetSlot(int x, int y, int /*z*/ = 0) { return all.Find({x, y}); }
    // Links the neighbours of every registered slot and tells each slot where its chips
    // come from; called once when all cells of a board exist.
    static void Initialize();

    int x() const { return coord.x; }
    int y() const { return coord.y; }

    // The linked neighbour in that direction, or none.
    Slot* operator[](Side side) const { return nearSlot[side].get(); }

    Chip* chip() const { return chip_; }
    // How many cells of this thread's boards hold no chip: cells whose object has woken and
    // is not destroyed. Gravity asks it every frame of every resting cell; while it is 0 the
    // board is full and no slide can find an empty cell to go to (a cell that never woke
    // has no gravity wired to it, and a cell without gravity takes no slide).
    static int emptyCells() { return emptyCells_; }
    // Puts a chip into this cell (none empties it). The chip leaves its previous cell, its
    // `slot` points back here and its object hangs under this cell, keeping its place in
    // the world so that it travels to the centre by itself.
    void SetChip(Chip* value);
    // Trades the chips of two cells for a moment, for move search: each cell's chip and
    // each chip's `slot` change, but no object is re-parented or moved. Trading again
    // leaves everything exactly as it was.
    static void TradeChips(Slot* a, Slot* b);

    void SetWall(Side side);
    // Adds scoreC · s points (rounded, halves to even) and shows them at the cell.
    void SetScore(float s);
    bool GetShadow() const;
    // Whether a chip is on its way down the line of cells that feeds this one.
    bool GetChipShadow() const;

    void Awake() override;
    void OnDestroy() override;
    ~Slot() override;
    const char* typeName() const override { return "Slot"; }

    // Everything on a slot is set by field construction; the template authors nothing.
    template <typename V>
    void Fields(V&) {}

  private:
    friend class Chip;
    // Called by a chip that is destroyed: the cell no longer holds it.
    void ChipGone(const Chip* chip) {
        if (chip_ == chip) PutChip(nullptr);
    }
    // Every change of the cell's chip pointer goes through here, which keeps the count of
    // empty cells: a counted cell adds itself while it is empty.
    void PutChip(Chip* chip) {
        if (counted_.on && !chip_ != !chip) emptyCells_ += chip ? -1 : 1;
        chip_ = chip;
    }
    // Counted in emptyCells while empty: from its Awake until its OnDestroy (or destructor).
    // Template prototypes never wake and so never count, and a copy starts uncounted until
    // it wakes itself.
    struct CountMark {
        bool on = false;
        CountMark() = default;
        CountMark(const CountMark&) {}
        CountMark& operator=(const CountMark&) { return *this; }
    };
    CountMark counted_;
    static thread_local engine::SceneLocal<int> emptyCells_;
    // Cuts the link in `side` both ways.
    void Unlink(Side side);
};
