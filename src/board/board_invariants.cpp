/*
 * Tests the board's bookkeeping from both ends: the cells in Slot::all against the chips they
 * hold, the scene's chips against the cells they name, and the chips in two static sets against
 * their own flags. CheckBoard keeps no state and returns at the first contradiction, so its order
 * decides which message is given. SettleWatch does keep state, the time at which the present busy
 * spell began, so it has to be fed frame after frame. Checker joins the two and lets a CheckBoard
 * breach come first.
 */
#include "board/board_invariants.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "board/slot.h"
#include "chips/chip.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace BoardInvariants {

namespace {

std::string Where(const Slot* slot) {
    return fmt::format("[{}, {}]", slot->coord.x, slot->coord.y);
}

std::string Describe(const Chip* chip) {
    const Slot* slot = chip->slot.get();
    return fmt::format("chip \"{}\" (colour {}){}", chip->gameObject()->name, chip->id,
                       slot ? " of cell " + Where(slot) : std::string());
}

// Every chip a set names must be alive and carry the flag that put it there.
std::string CheckSet(const ChipSet& set, const char* setName, bool (Chip::*flag)() const,
                     bool expected) {
    for (Chip* chip : set.chips()) {
        // The destroyed test comes before the flag is read and before Describe, which reads the
        // chip's game object for its name.
        if (!chip->alive() || !chip->gameObject()->alive())
            return fmt::format("a destroyed chip is still in {}", setName);
        // `expected` is the flag value that membership implies: true of busy() for busyList, false
        // of gravity() for gravityBlockers.
        if ((chip->*flag)() != expected)
            return fmt::format("{} is in {} but its own flag says otherwise", Describe(chip),
                               setName);
    }
    return {};
}

}  // namespace

bool Enabled() {
#ifndef NDEBUG
    return true;
#else
    // An unset variable gives null, which must not reach strcmp. Just the exact text "1" switches
    // the checks on; "true" or "01" leaves them off.
    const char* value = std::getenv("DEWDROP_CHECK_BOARD");
    return value && std::strcmp(value, "1") == 0;
#endif
}

std::string CheckBoard(const engine::Scene& scene) {
    // Cells: each chip in one cell only, then each cell's chip pointing back at it.
    std::unordered_map<const Chip*, const Slot*> holder;
    for (const auto& [coord, ref] : Slot::all) {
        const Slot* slot = ref.get();
        const Chip* chip = slot ? slot->chip() : nullptr;
        if (!chip) continue;
        // emplace keeps the entry already there, so on a repeat `it->second` is the first cell
        // found with this chip and `slot` the second. This pass runs before the back-pointer pass,
        // which would also trip over such a chip but could name just one wrong link.
        auto [it, fresh] = holder.emplace(chip, slot);
        if (!fresh)
            return fmt::format("{} is held by the cells {} and {}", Describe(chip),
                               Where(it->second), Where(slot));
    }
    for (const auto& [coord, ref] : Slot::all) {
        const Slot* slot = ref.get();
        const Chip* chip = slot ? slot->chip() : nullptr;
        if (!chip) continue;
        const Slot* own = chip->slot.get();
        if (own != slot)
            return fmt::format("cell {} holds a chip whose cell is {}", Where(slot),
                               own ? Where(own) : std::string("none"));
    }
    // Chips: a chip that names a cell must be that cell's chip.
    for (const Chip* chip : scene.FindObjectsOfType<Chip>()) {
        const Slot* own = chip->slot.get();
        // A chip on no cell has no link to compare, and one being destroyed may still name a cell
        // that has already let go of it.
        if (!own || chip->destroying) continue;
        if (own->chip() != chip)
            return fmt::format("{} names its cell, but the cell holds {}", Describe(chip),
                               own->chip() ? Describe(own->chip()) : std::string("no chip"));
    }
    if (auto breach = CheckSet(Chip::busyList, "busyList", &Chip::busy, true); !breach.empty())
        return breach;
    return CheckSet(Chip::gravityBlockers, "gravityBlockers", &Chip::gravity, false);
}

std::string SettleWatch::Frame(float now) {
    if (Chip::busyList.empty()) {
        busySince_ = -1;
        return {};
    }
    // -1 stands for "not busy", so the start time is taken on the first busy frame alone and kept
    // until busyList is empty again.
    if (busySince_ < 0) busySince_ = now;
    // With a limit of 120 and a spell begun at 10, the frame at 130 still passes and the next
    // later one reports. The start is kept, so the report repeats on each call while the board
    // stays busy.
    if (now - busySince_ <= limit_) return {};
    std::string names;
    int shown = 0;
    for (const Chip* chip : Chip::busyList.chips()) {
        // At most three chips are described: with five busy, the text has three of them and ",
        // ...", while the count still says 5.
        if (shown++ == 3) {
            names += ", ...";
            break;
        }
        names += (names.empty() ? "" : ", ") + Describe(chip);
    }
    return fmt::format("the board has been busy for {:.0f} s without settling ({} busy: {})",
                       now - busySince_, Chip::busyList.size(), names);
}

std::string Checker::Frame(const engine::Scene& scene, float now) {
    std::string breach = CheckBoard(scene);
    // On a frame with a board breach the watch is not fed, so its start time stays as it was.
    if (breach.empty()) breach = settle_.Frame(now);
    return breach;
}

}  // namespace BoardInvariants
