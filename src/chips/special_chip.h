// Small steps the special chips (the bombs, the rainbow heart, the ladybird) all take: their
// sounds, the session's event number that keeps a new bomb from going off in the event that
// made it, shock waves, the jam they carry from cell to cell, the effect objects of their
// mixes and the mix messages a partner sends them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "board/slot.h"
#include "chips/chip_logic.h"
#include "engine/math.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace special_chip {

// Plays a chip sound through Chip::onSoundShot; silent while nothing listens.
void Shot(const std::string& name);

// The session's event number (0 without a session). A special chip notes it when it is
// made; every step of a move that may set chips off raises it.
int32_t EventCount();
// Opens a new event, so that the chips made before it may go off.
void RaiseEvent();

// Set off in the very event that made it (the match that created it), a special chip
// stays: the hit is cancelled and true is returned.
bool StaysAtBirth(Chip& chip, int32_t birth);

// Holds a bomb for its mix: nothing else may set it off while the mix runs, and the mix
// opens an event of its own.
void HoldForMix(Chip& chip);

// A shock wave that pushes the chips around `center` (nothing without the animations).
void Explode(engine::Vector3 center, float radius, float force);

// The jam type of a cell, and jam of a type laid on a cell.
std::string CellJam(Slot* slot);
void LayJam(Slot* slot, const std::string& type);

// The content item `key`, hung under the board at `position` with its animation started;
// none when the content has no such item.
engine::GameObject* StartEffect(const std::string& key, engine::Vector3 position);

// Whether the coordinate lies within the level's rectangle (false without a level). Arms
// that run past the board stop once every one of them is outside it.
bool InsideLevel(int2 coord);

// Whether `chip` is already in `stack`.
bool Listed(const ChipList& stack, const Chip* chip);

// Registers on `kind` the mix message `message`, whose argument is the partner chip
// (a Chip*); anything else arrives as no partner.
void RegisterMix(engine::Component& kind, std::string message, std::function<void(Chip*)> mix);

}  // namespace special_chip
