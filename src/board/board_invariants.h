// Consistency checks of the board that the soak and debug runs make once per frame. They
// look for states that no rule of the game can produce and that would later show as a
// frozen or broken level: a chip held by two cells, a cell whose chip names another cell,
// a chip counted as busy or as holding gravity that is gone or disagrees with its own flag,
// and a board that stays busy for so long that it will never settle.
//
// A breach is reported as one line of text naming the cell or chip; an empty string means
// the board is sound.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace BoardInvariants {

// Whether the headless runs check the board after every frame: always in debug builds,
// and in other builds when the environment variable DEWDROP_CHECK_BOARD is set to 1.
bool Enabled();

// Checks the cells of the current board and the chips of `scene` (chips on no cell, such
// as ones being destroyed, are skipped). The first breach found, or empty.
std::string CheckBoard(const engine::Scene& scene);

// Watches that a busy board settles again: the board has been busy without a break for
// longer than `limitSeconds` of game time.
class SettleWatch {
  public:
    explicit SettleWatch(float limitSeconds = 120) : limit_(limitSeconds) {}
    // Called once per frame with the game clock; the breach once the board has been busy
    // for too long, else empty.
    std::string Frame(float now);

  private:
    float limit_;
    float busySince_ = -1;
};

// Both checks in one: what the headless runs call after each frame.
class Checker {
  public:
    explicit Checker(float settleSeconds = 120) : settle_(settleSeconds) {}
    std::string Frame(const engine::Scene& scene, float now);

  private:
    SettleWatch settle_;
};

}  // namespace BoardInvariants
