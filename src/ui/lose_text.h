// The line of the lose page under its title: it cheers "so close" only when the player came
// close to the first star, and offers a plain retry otherwise (a level lost with no points
// at all is not close).
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

class LevelProfile;

class LoseText : public engine::Component {
  public:
    // Authored: the phrase keys of the two lines.
    std::string closeKey = "youlose_text";
    std::string farKey = "youlose_text_far";

    // A lost level counts as close when its score reached half of the first star's.
    static bool CameClose(const LevelProfile& level, int32_t score);

    // Picks the line for the level just lost and redraws the label beside it.
    void Refresh();
    void OnEnable() override { Refresh(); }

    template <typename V>
    void Fields(V& v) {
        v("closeKey", closeKey);
        v("farKey", farKey);
    }
    const char* typeName() const override { return "LoseText"; }
};
