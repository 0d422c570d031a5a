// `dewdrop edit`: the level editor in a window. The board is painted with the mouse in the
// game's own pictures, the side panel holds the level's fields, problems show as the level
// check reports them and as marked cells, the level is played as the game plays it, and the
// bot calibrates it in the background while the editor stays in use.
#pragma once

#include <string>

namespace editor {

struct EditorSettings {
    std::string file;                 // the level file edited (or written, with a new board)
    int level = 0;                    // a shipped level by number
    int newWidth = 0, newHeight = 0;  // a new board
    std::string lang;                 // "English" or "Russian"
    int width = 1120, height = 800;
    int runs = 200;       // calibration runs
    double target = 0.8;  // the win rate a calibration proposes for
    std::string binary;   // the game's program, for play-tests and calibrations
    std::string shotDir;  // F12 saves a picture of the window there (tests)
};

// 0 when the editor was closed; 1 without a display or when the level cannot be opened.
int RunEditor(const EditorSettings& settings);

}  // namespace editor
